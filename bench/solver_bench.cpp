// The solver: positions per second on a level that keeps it busy, and every shipped level
// solved to its optimum (the goal is all of them in well under a minute).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/level.h"
#include "game/level_solver.h"
#include "game/level_source.h"
#include "game/tile.h"
#include "platform/stream.h"

namespace {
TLevelSource ShippedSource(const std::string& file) {
    std::string text;
    TLevelSource source;
    TLevelSourceError error;
    const std::string path = std::string(BILGEWIND_SOURCE_DIR) + "/content/levels/" + file;
    if (!ReadFile(path, text) || !ParseLevelSource(text, path, source, error)) {
        return {};
    }
    return source;
}

// A level with no answer: the solver walks its space until the budget ends, every time.
void BM_SolverPositionsPerSecond(benchmark::State& state) {
    TTile::Init();
    TLevelSource source;
    TLevelSourceError error;
    ParseLevelSource(R"(island B
level
    game        floor
    ..........  ..........
    .a......A.  ....v.....
    ..........  ..........
    ...#......  ..........
    ......b...  .@........
    ..........  ..........
    ..c.....#.  ......@...
    ..........  ..^.......
    ....#.....  ..........
    ..........  ..........
)",
                     "bench", source, error);
    const auto board = source.levels[0].Build();
    TSolverOptions options;
    options.maxNodes = 50000;
    int64_t nodes = 0;
    for (auto _ : state) {
        const TSolverResult result = SolveLevel(*board, options);
        nodes += result.nodes;
        benchmark::DoNotOptimize(result.nodes);
    }
    state.counters["positions/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolverPositionsPerSecond)->Unit(benchmark::kMillisecond);

void BM_SolverAllShippedLevels(benchmark::State& state) {
    TTile::Init();
    const TLevelSource islands[] = {ShippedSource("default.txt"), ShippedSource("nellharlow.txt")};
    for (auto _ : state) {
        int solved = 0;
        for (const TLevelSource& island : islands) {
            for (const TLevelSourceLevel& level : island.levels) {
                solved += SolveLevel(*level.Build()).result == TSolverResult::SOLVED ? 1 : 0;
            }
        }
        state.counters["levels"] = solved;
    }
}
BENCHMARK(BM_SolverAllShippedLevels)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace
