// The board's rules alone, headless: frames of a long slide through teleporters, and a
// 20-move game played the way bilgewind-tool plays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "bench_temp.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/score.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/board_services.h"
#include "rules/game.h"
#include "rules/item_delay.h"
#include "rules/level.h"
#include "rules/level_play.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// A tile that slides through a chain of teleporters and arrows and ends up where it started
// its loop, so every frame of the benchmark is a frame of a real slide.
void BuildLongSlide(TLevel& level) {
    level.Init(0, true, false);
    level.SetTile(G, 0, 0, 0);
    for (int x = 2; x < 10; x += 3) {
        level.SetTile(F, x, 0, TTile::TELEPORTER);
    }
    level.SetTile(F, 9, 9, TTile::TELEPORTER);
    level.SetTile(F, 5, 5, TTile::DOWN_ARROW);
    level.SetTile(F, 5, 8, TTile::LEFT_ARROW);
    level.SetTile(F, 1, 8, TTile::UP_ARROW);
    level.SetTile(F, 1, 2, TTile::RIGHT_ARROW);
}

void BM_BoardUpdateDuringSlide(benchmark::State& state) {
    TTile::Init();
    TLevel level(TGameServices::GetInstance());
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildLongSlide(level);
        level.StartMove(0, 0, TLevelStates::DIR_RIGHT);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            level.Update();
        }
        frames += 1000;
        if (level.IsSettled()) {
            state.SkipWithError("the slide came to rest early");
            break;
        }
        TGameEventSystem::Reset();
        TMessageSystem::Clear();
    }
    state.counters["board_updates_per_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardUpdateDuringSlide)->Unit(benchmark::kMicrosecond)->UseRealTime();

std::string WriteTwentyMoveSet() {
    TLevel level(TGameServices::GetInstance());
    // Nine rows of two equal pieces, each cleared by one sliding match, and a block in the
    // last row slid back and forth eleven times.
    level.SetTile(G, 0, 9, TTile::MOVABLE_BLOCK);
    for (int y = 0; y < 9; ++y) {
        level.SetTile(G, 0, y, (2 * y) % 24);
        level.SetTile(G, 9, y, (2 * y) % 24);
        level.SetTile(F, 4, y, y % 2 == 0 ? TTile::SPIKE_BASE : TTile::GOLDEN_FIELD);
    }
    const std::string path = BenchTempDir() + "/twenty.cbl";
    WriteLevelSet(path, "Bench", {&level});
    return path;
}

std::vector<std::string> TwentyMoves() {
    std::vector<std::string> moves;
    for (int y = 0; y < 9; ++y) {
        moves.push_back("0," + std::to_string(y) + ",R");
    }
    for (int i = 0; i < 11; ++i) {
        moves.push_back(i % 2 == 0 ? "0,9,R" : "9,9,L");
    }
    return moves;
}

// The play command's work inside one process: read the set, load the level, play and settle
// twenty moves, print the board.
void BM_LevelPlayTwentyMovesInProcess(benchmark::State& state) {
    const std::string path = WriteTwentyMoveSet();
    const std::vector<std::string> moves = TwentyMoves();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TLevelPlay play;
        std::string error;
        if (!OpenLevelPlay(play, path, 0, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (const std::string& move : moves) {
            std::string why;
            if (play.Play(move, why) != TLevelPlay::PLAY_OK) {
                state.SkipWithError(why.c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(play.ResultJson());
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters["ms_per_game"] =
        spent.count() / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_LevelPlayTwentyMovesInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same game through the tool binary: adds process start and dynamic linking.
void BM_LevelPlayTwentyMoves(benchmark::State& state) {
    const std::string path = WriteTwentyMoveSet();
    const std::string tool = BILGEWIND_TOOL_BINARY;
    std::string command = "\"" + tool + "\" level play \"" + path + "\" 0";
    for (const std::string& move : TwentyMoves()) {
        command += " " + move;
    }
    command += " > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("level play failed");
            break;
        }
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    state.counters["ms_per_game"] =
        spent.count() / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_LevelPlayTwentyMoves)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
