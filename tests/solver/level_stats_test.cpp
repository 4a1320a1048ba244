// The count of shortest answers held against a slow count that walks every answer one by one
// and judges each by the rule itself, on many small rooms.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "rules/move.h"
#include "rules/random_room.h"
#include "rules/tile.h"
#include "solver/level_stats.h"
#include "solver/solver_board.h"

namespace {
// Every action sequence within the optimum that completes the level, walked one by one; an
// answer is distinct unless two neighbouring actions in it stand against the fixed order and
// can be played the other way round from where they stand to the same position.
class TAnswerWalk {
  public:
    TAnswerWalk(const TBoardState& start, const TSolverResult& optimum)
        : board(start, false), probe(start, false), moves(optimum.moves), actions(optimum.actions) {
        TSolverBoard::TKey root;
        board.Restore(root);
        board.Key(root);
        path.push_back(root);
        Walk(0, 0);
    }

    int64_t raw = 0, distinct = 0;

  private:
    static bool Before(const TMove& a, const TMove& b) {
        return std::tie(a.kind, a.x, a.y, a.direction, a.tx, a.ty) <
               std::tie(b.kind, b.x, b.y, b.direction, b.tx, b.ty);
    }

    void Walk(int usedMoves, int usedActions) {
        const TSolverBoard::TKey here = path.back();
        board.Restore(here);
        std::vector<TMove> all = board.Slides();
        const std::vector<TMove> others = board.Others(nullptr);
        all.insert(all.end(), others.begin(), others.end());
        for (const TMove& move : all) {
            const int stepMoves = usedMoves + (move.kind == TMove::SLIDE ? 1 : 0);
            if (stepMoves > moves || usedActions + 1 > actions) {
                continue;
            }
            board.Restore(here);
            if (board.Play(move) != TSolverBoard::PLAYED) {
                continue;
            }
            const bool complete = board.IsComplete();
            if (!complete && stepMoves + board.LowerBound() > moves) {
                continue;
            }
            TSolverBoard::TKey key;
            board.Key(key);
            path.push_back(key);
            played.push_back(move);
            if (complete) {
                raw += 1;
                distinct += InOrder() ? 1 : 0;
            } else {
                Walk(stepMoves, usedActions + 1);
            }
            path.pop_back();
            played.pop_back();
        }
    }

    bool InOrder() {
        for (size_t i = 0; i + 1 < played.size(); ++i) {
            if (!Before(played[i + 1], played[i])) {
                continue;
            }
            probe.Restore(path[i]);
            if (probe.Play(played[i + 1]) != TSolverBoard::PLAYED || probe.IsComplete() ||
                probe.Play(played[i]) != TSolverBoard::PLAYED) {
                continue;
            }
            TSolverBoard::TKey swapped;
            probe.Key(swapped);
            if (swapped == path[i + 2]) {
                return false;
            }
        }
        return true;
    }

    TSolverBoard board, probe;
    const int moves, actions;
    std::vector<TSolverBoard::TKey> path;  // the positions before and after each action
    std::vector<TMove> played;
};

TEST(LevelStatsTest, CountsEveryShortestAnswerAndEachOrderOfIndependentMovesOnce) {
    TTile::Init();
    std::mt19937 random(77);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const int game[] = {TTile::STOPPER, TTile::HAMMER, TTile::SKULL,       TTile::DYNAMITE,
                        TTile::BRUSH,   TTile::WALL,   TTile::MONKEY_TILE, TTile::MOVABLE_BLOCK};
    const int floor[] = {TTile::RIGHT_ARROW,  TTile::DOWN_ARROW, TTile::TELEPORTER, TTile::ICE,
                         TTile::GOLDEN_FIELD, TTile::PAINT_POT,  TTile::SPIKE_BASE};
    int compared = 0, reordered = 0;
    for (int board = 0; board < 150; ++board) {
        // A room of 4 x 5 cells walled in: two or three kinds in pairs and triples, so that
        // independent matches can be made in either order.
        TRandomRoom room(random, 2, 2, 5, 6);
        TBoardState& start = room.start;
        room.AddKinds(2, 3, 5, 2, 3);
        for (int n = 0, features = pick(0, 2); n < features; ++n) {
            room.AddFeature(game, floor, 3);
        }
        room.CountGoldenFields();
        TLevelStats stats;
        TSolverOptions solver;
        solver.maxNodes = 1000;
        solver.threads = 1;
        stats.solve = SolveLevel(start, solver);
        if (stats.solve.result != TSolverResult::SOLVED || stats.solve.moves > 6) {
            continue;
        }
        TLevelStatsOptions options;
        options.solutionCap = 1000000;  // no cap: the walk counts them all
        CountShortestAnswers(start, options, stats);
        if (stats.optimalSolutions > 200) {
            continue;  // too many for the walk
        }
        const TAnswerWalk walk(start, stats.solve);
        compared += 1;
        reordered += walk.distinct < walk.raw ? 1 : 0;
        EXPECT_EQ(stats.optimalSolutions, walk.raw) << "board " << board;
        EXPECT_EQ(stats.distinctSolutions, walk.distinct) << "board " << board;
        EXPECT_GE(walk.distinct, 1) << "board " << board;

        // With a cap the counts stop there, and say so.
        options.solutionCap = 3;
        CountShortestAnswers(start, options, stats);
        EXPECT_EQ(stats.optimalSolutions, std::min<int64_t>(walk.raw, 3)) << "board " << board;
        EXPECT_EQ(stats.optimalSolutionsCapped, walk.raw >= 3) << "board " << board;
        EXPECT_EQ(stats.distinctSolutions, std::min<int64_t>(walk.distinct, 3))
            << "board " << board;
        EXPECT_EQ(stats.distinctSolutionsCapped, walk.distinct >= 3) << "board " << board;
    }
    // Enough rooms are compared, and in many of them the order rule leaves answers out.
    EXPECT_GE(compared, 40);
    EXPECT_GE(reordered, 30);
}
}  // namespace
