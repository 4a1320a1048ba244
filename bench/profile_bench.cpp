// Cost of writing and reading the profile file of a well-played installation: four profiles
// with both islands complete (45 and 30 levels).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "player/profile_file.h"
#include "player/user_profile.h"

namespace {

// Each of the four profiles gets 45 scored levels on the first island and 30 paid and scored
// levels on the second.
std::vector<std::unique_ptr<TUserProfile>> Profiles() {
    std::vector<std::unique_ptr<TUserProfile>> profiles;
    for (int p = 0; p < 4; ++p) {
        profiles.push_back(std::make_unique<TUserProfile>());
        for (int level = 0; level < 45; ++level) {
            profiles.back()->AddLevelScore("Dodezi Zizu Vuvido", level, 1000 + level, 30000, 20, 3,
                                           2);
        }
        for (int level = 0; level < 30; ++level) {
            profiles.back()->SetPayed("Rescue Nell Harlow", level, 10, 20);
            profiles.back()->AddLevelScore("Rescue Nell Harlow", level, 900, 40000, 25, 2, 5);
        }
    }
    return profiles;
}

void BM_WriteProfileFile(benchmark::State& state) {
    const auto profiles = Profiles();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = WriteProfileFile(0, profiles, {});
        // Only the size of the last file written is kept; it feeds the file_kb counter below.
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_kb"] = double(bytes) / 1024.0;
    // Reset runs after the loop, so the next benchmark starts from the state Reset sets.
    TUserProfile::Reset();
}
BENCHMARK(BM_WriteProfileFile)->Unit(benchmark::kMillisecond);

void BM_ReadProfileFile(benchmark::State& state) {
    // The file is written once, outside the loop, so only reading is timed.
    const std::string file = WriteProfileFile(0, Profiles(), {});
    for (auto _ : state) {
        TProfileFileContents contents;
        ReadProfileFile(file, contents);
        benchmark::DoNotOptimize(contents.profiles.data());
        // The clear and Reset calls sit inside the timed loop, so their cost is counted, and each
        // read starts from the same state.
        contents.profiles.clear();
        TUserProfile::Reset();
    }
}
BENCHMARK(BM_ReadProfileFile)->Unit(benchmark::kMillisecond);

}  // namespace
