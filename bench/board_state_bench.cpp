// The board as a value, as a solver uses it: capture, restore and hash of a full board,
// and settled moves per second from a restored position on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/level.h"
#include "rules/silent_services.h"

namespace {
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// A mid-game board: 44 pieces of eight kinds, walls, a block, arrows, ice, golden fields,
// coins and a hint tile, with a good share of the cells still free to slide through.
void BuildMidGame(TLevel& level) {
    level.Init(0, true, false);
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            const int spot = (x * 7 + y * 3) % 10;
            if (spot < 4 || (x + y) % 9 == 0) {
                level.SetTile(G, x, y, (x * 3 + y * 5) % 8);
            } else if (spot == 5 && (x + y) % 4 == 0) {
                level.SetTile(G, x, y, TTile::WALL + (x % 5));
            }
        }
    }
    level.SetTile(G, 4, 4, TTile::MOVABLE_BLOCK);
    level.SetTile(G, 9, 9, TTile::HINT_TILE, "hintRows");
    level.SetTile(F, 2, 6, TTile::RIGHT_ARROW);
    level.SetTile(F, 7, 1, TTile::DOWN_ARROW);
    level.SetTile(F, 5, 8, TTile::GOLDEN_FIELD);
    level.SetTile(F, 1, 1, TTile::GOLDEN_FIELD);
    level.SetTile(F, 6, 6, TTile::ICE);
    for (int x = 0; x < TLevel::WIDTH; x += 3) {
        level.SetTile(C, x, 5, TTile::COIN);
    }
    level.InitCoinsCount();
    level.InitGoldenFieldsCount();
}

// Every slide the board allows from its position.
std::vector<TMove> LegalSlides(TLevel& level, const TBoardState& position) {
    std::vector<TMove> moves;
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            for (int direction : {TLevelStates::DIR_LEFT, TLevelStates::DIR_RIGHT,
                                  TLevelStates::DIR_UP, TLevelStates::DIR_DOWN}) {
                const TMove move = TMove::Slide(x, y, direction);
                level.RestoreState(position);
                if (level.StartMove(move) == TLevel::MOVE_STARTED) {
                    moves.push_back(move);
                }
            }
        }
    }
    level.RestoreState(position);
    return moves;
}

struct TSolverBoard {
    TSilentServices services;
    TLevel level{services};
    TBoardState start;

    TSolverBoard() {
        level.SetRecordsUndo(false);
        BuildMidGame(level);
        start = level.CaptureState();
    }
};

void BM_BoardCaptureState(benchmark::State& state) {
    TSolverBoard board;
    TBoardState captured;
    for (auto _ : state) {
        board.level.CaptureState(captured);
        benchmark::DoNotOptimize(captured.ids.data());
    }
}
BENCHMARK(BM_BoardCaptureState);

// Restoring alternates between two positions a move apart, so every restore changes cells.
void BM_BoardRestoreState(benchmark::State& state) {
    TSolverBoard board;
    const std::vector<TMove> moves = LegalSlides(board.level, board.start);
    board.level.StartMove(moves.front());
    board.level.RunUntilSettled();
    const TBoardState other = board.level.CaptureState();
    bool flip = false;
    for (auto _ : state) {
        board.level.RestoreState(flip ? other : board.start);
        flip = !flip;
    }
}
BENCHMARK(BM_BoardRestoreState);

void BM_BoardStateHash(benchmark::State& state) {
    TSolverBoard board;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.start.Hash());
    }
}
BENCHMARK(BM_BoardStateHash);

// A solver's inner step: restore a position, play one move until the board settles,
// capture the result and hash it.
void BM_BoardSettledMovesFromRestore(benchmark::State& state) {
    TSolverBoard board;
    const std::vector<TMove> moves = LegalSlides(board.level, board.start);
    if (moves.empty()) {
        state.SkipWithError("no legal move");
        return;
    }
    TBoardState after;
    size_t next = 0;
    for (auto _ : state) {
        board.level.RestoreState(board.start);
        board.level.StartMove(moves[next]);
        board.level.RunUntilSettled();
        board.level.CaptureState(after);
        benchmark::DoNotOptimize(after.Hash());
        next = (next + 1) % moves.size();
    }
    state.counters["moves"] = double(moves.size());
    state.counters["settled_moves_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Rated by CPU time: the goal is per core, and the machine may be shared.
BENCHMARK(BM_BoardSettledMovesFromRestore);
}  // namespace
