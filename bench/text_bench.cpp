// Cost of the game fonts: loading the three sheets at start-up, and a frame with a screen
// full of text (a highscore table's worth) on the headless software path.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/sdl_platform.h"
#include "text/game_fonts.h"

namespace {

class TGameRootDir {
  public:
    TGameRootDir() {
        char buffer[4096];
        saved = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
        ok = chdir(BILGEWIND_TEST_ROOT) == 0;
    }
    ~TGameRootDir() { (void)chdir(saved.c_str()); }
    bool ok = false;

  private:
    std::string saved;
};

void BM_LoadGameFonts(benchmark::State& state) {
    TGameRootDir root;
    InstallSdlPlatform(true);
    for (auto _ : state) {
        TGameFonts::Shutdown();
        benchmark::DoNotOptimize(TGameFonts::GetInstance().small->font.get());
    }
    TGameFonts::Shutdown();
    ReleasePlatform();
    if (!root.ok) {
        state.SkipWithError("game root not found");
    }
}
BENCHMARK(BM_LoadGameFonts)->Unit(benchmark::kMillisecond);

void BM_TextScreenFrame(benchmark::State& state) {
    TGameRootDir root;
    TSdlPlatform& platform = InstallSdlPlatform(true);
    platform.OpenDisplay(800, 600, false);
    const TGameFonts& fonts = TGameFonts::GetInstance();
    const std::string line = "15. Kapit\xe4n Bilgewind ......... 123,456 points";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        platform.Cls();
        fonts.headline->Draw("Highscores", 400, 35, true);
        for (int i = 0; i < 15; ++i) {
            fonts.text->Draw(line, 40, 80 + float(i) * 30);
        }
        fonts.small->Draw("Press any key to continue", 400, 570, true);
        platform.Flip(false);
    }
    // A plain number: a rate counter would print this as a time in the wrong unit.
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters["ms_per_frame"] =
        spent.count() / double(std::max<int64_t>(state.iterations(), 1));
    TGameFonts::Shutdown();
    ReleasePlatform();
}
BENCHMARK(BM_TextScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
