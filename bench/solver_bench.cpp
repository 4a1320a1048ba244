// The solver: positions per second and bytes per position on a level that keeps it busy,
// every shipped level solved to its optimum (the goal is all of them within ten seconds),
// and the deep levels of bench/deep_levels.txt proven.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "rules/level.h"
#include "rules/level_source.h"
#include "rules/tile.h"
#include "solver/level_solver.h"
#include "solver/solver_board.h"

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
    double bytes = 0, seconds = 0;
    for (auto _ : state) {
        const TSolverResult result = SolveLevel(*board, options);
        nodes += result.nodes;
        seconds += result.seconds;
        bytes = result.bytesPerPosition;
        benchmark::DoNotOptimize(result.nodes);
    }
    // By the wall clock: the workers' time is not the benchmark thread's.
    state.counters["positions/s"] = double(nodes) / std::max(seconds, 1e-9);
    state.counters["bytes/position"] = bytes;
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

// The deep levels kept beside the benchmarks (par 10, 14 and 18): each proven from scratch.
// Goals on two cores: par 14 within a minute, par 18 within ten minutes and 4 GB.
void BM_SolverDeepLevel(benchmark::State& state) {
    TTile::Init();
    std::string text;
    TLevelSource source;
    TLevelSourceError error;
    const std::string path = std::string(BILGEWIND_SOURCE_DIR) + "/bench/deep_levels.txt";
    if (!ReadFile(path, text) || !ParseLevelSource(text, path, source, error) ||
        size_t(state.range(0)) >= source.levels.size()) {
        state.SkipWithError("bench/deep_levels.txt is missing or damaged");
        return;
    }
    const TLevelSourceLevel& level = source.levels[size_t(state.range(0))];
    const auto board = level.Build();
    TSolverOptions options;
    options.maxNodes = int64_t(1) << 40;
    options.maxSeconds = 1200;
    options.maxMemoryBytes = int64_t(4) << 30;
    TSolverResult result;
    for (auto _ : state) {
        result = SolveLevel(*board, options);
    }
    state.counters["par"] = level.par;
    state.counters["moves"] = result.result == TSolverResult::SOLVED ? result.moves : -1;
    state.counters["positions"] = double(result.positions);
    state.counters["positions/s"] = double(result.nodes) / std::max(result.seconds, 1e-9);
    state.counters["bytes/position"] = result.bytesPerPosition;
}
BENCHMARK(BM_SolverDeepLevel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);
}  // namespace

// The solver's inner step on one core: put a position on the solver's board from its key,
// play one action until it settles, take the key of the result. Every action of a busy
// position is played in turn: slides through arrows, teleporters, ice and golden fields, a
// stopper's drops, a skull and dynamite blasts. Arg 0 is that board; Arg 1 the same board
// with only plain slides (no blast, teleporter or item).
void BM_SolverSettledMoves(benchmark::State& state) {
    TTile::Init();
    TLevelSource source;
    TLevelSourceError error;
    const char* const busy = R"(island B
level
    game        floor
    ..a....b..  ..........
    .c..#...a.  ....v.....
    ....b.....  .@..g.....
    ...#..c...  ...*......
    a.....b...  .@.....<..
    ..!.......  ..........
    ..c..S..#.  ......@...
    .d........  ..^...g...
    ....#...x.  ......p...
    .b....d...  ..........
)";
    const char* const plain = R"(island B
level
    game        floor
    ..a....b..  ..........
    .c..#...a.  ....v.....
    ....b.....  ....g.....
    ...#..c...  ...*......
    a.....b...  .......<..
    ..........  ..........
    ..c.....#.  ..........
    .d........  ..^...g...
    ....#.....  ..........
    .b....d...  ..........
)";
    if (!ParseLevelSource(state.range(0) == 0 ? busy : plain, "bench", source, error)) {
        state.SkipWithError("the benchmark's board does not parse");
        return;
    }
    const auto level = source.levels[0].Build();
    const TBoardState start = level->CaptureState();
    TSolverBoard board(start, false);
    TSolverBoard::TKey root, child;
    board.Restore(root);
    std::vector<TMove> moves = board.Slides();
    for (const TMove& move : board.Others(nullptr)) {
        moves.push_back(move);
    }
    size_t next = 0;
    for (auto _ : state) {
        board.Restore(root);
        board.Play(moves[next]);
        board.Key(child);
        benchmark::DoNotOptimize(child.data());
        next = (next + 1) % moves.size();
    }
    state.counters["actions"] = double(moves.size());
    state.counters["settled_moves_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Rated by CPU time: the goal is per core, and the machine may be shared.
BENCHMARK(BM_SolverSettledMoves)->Arg(0)->Arg(1);
