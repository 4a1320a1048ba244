// The solver on tiny boards whose optimum is known, and every shipped level's par.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/level.h"
#include "rules/level_play.h"
#include "rules/level_source.h"
#include "rules/random_room.h"
#include "rules/silent_services.h"
#include "rules/tile.h"
#include "solver/level_solver.h"
#include "test_support.h"

namespace {
struct TCase {
    const char* name;
    const char* grids;  // "game [floor]" header and ten rows
    int moves;          // -1: unsolvable, -2: unknown
    int actions;
};

const TCase kCases[] = {
    {"one slide", R"(    game
    ..........
    .a......a.
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........)",
     1, 1},
    // The only way round the wall is through the teleporters.
    {"teleporter", R"(    game        floor
    ....#.....  .......@..
    .b..#.....  ..........
    ....#.....  ..........
    ....#.....  ..........
    ....#.....  ..........
    ....#.....  .@........
    ....#.....  ..........
    ....#.....  ..........
    ....#.....  ..........
    ....#....b  ..........)",
     2, 2},
    // Nothing can meet the lone c: the hammer smashes it, and the hammer costs no move.
    {"hammer", R"(    game
    ..........
    .a......a.
    ..........
    ....c.....
    ..........
    ..........
    .T........
    ..........
    ..........
    ..........)",
     1, 2},
    // The skull blasts the three odd pieces; the click costs no move.
    {"skull", R"(    game
    ..........
    .bcd......
    .ex.......
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........)",
     0, 1},
    // The piece pushes the first monkey into the second: they match and the piece stays.
    {"monkey push", R"(    game
    ..........
    ..........
    ..........
    ..........
    a...m.m...
    ..........
    ..........
    ..........
    ..........
    ...a......)",
     2, 2},
    // Two pieces of different colours can never meet as equals.
    {"unsolvable", R"(    game
    ..........
    .a......A.
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........)",
     -1, 0},
    // The golden field in the walled pocket is reachable by the stopper alone: lifting the
    // stopper again must not take the field, so no match can ever clear it.
    {"stopper keeps the floor", R"(    game        floor
    ..........  ..........
    .a......a.  ..........
    ..........  ..........
    ..........  ..........
    .....#....  ..........
    ....#.#...  .....g....
    .....#....  ..........
    ..........  ..........
    ..........  ..........
    .S........  ..........)",
     -1, 0},
    // Matching the pair leaves the hint tile on the last golden field; opening it takes the
    // field, and the game must see that the level is complete.
    {"hint tile takes the last field", R"(    game        floor
    ..........  ..........
    .a......a.  ..........
    ..........  ..........
    ..........  ..........
    ..........  ..........
    ..........  ..........
    ..........  ..........
    ..?.......  ..g.......
    ..........  ..........
    ..........  ..........)",
     1, 2},
    // After the match the stopper still stands on the last golden field; the block that
    // slides into it blasts both, and the game must see that the level is complete.
    {"stopper blast takes the last field", R"(    game        floor
    ..........  ..........
    ..........  ..........
    ..........  ..........
    .+...S....  .....g....
    ..........  ..........
    ..........  ..........
    ..........  ..........
    .a......a.  ..........
    ..........  ..........
    ..........  ..........)",
     2, 2},
    // The pieces never meet as equals. A slide into the arrow ring ends where it comes back
    // round the same way, so every move settles and the search proves there is no answer.
    {"an arrow ring ends the slide", R"(    game        floor
    ..a.......  ..........
    ..........  ..........
    ..........  ..>..v....
    ..........  ..........
    ..........  ..........
    ..........  ..^..<....
    ..........  ..........
    ..........  ..........
    ..........  ..........
    ........A.  ..........)",
     -1, 0},
};

class LevelSolverTest : public ::testing::Test {
  protected:
    void SetUp() override { TTile::Init(); }

    static TLevelSource Source(const std::string& text) {
        TLevelSource source;
        TLevelSourceError error;
        EXPECT_TRUE(ParseLevelSource(text, "case", source, error)) << error.Text();
        return source;
    }

    // Replays the solution with the level tool's own player and checks the panel's count.
    static void Replay(const TLevelSource& source, size_t index, const TSolverResult& result) {
        const std::string path = MakeTempDir("solver") + "/set.cbl";
        ASSERT_TRUE(WriteFileAtomic(path, CompileLevelSource(source)));
        TLevelPlay play;
        std::string error;
        ASSERT_TRUE(OpenLevelPlay(play, path, int(index), error)) << error;
        for (const std::string& move : result.solution) {
            std::string why;
            ASSERT_EQ(play.Play(move, why), TLevelPlay::PLAY_OK) << move << ": " << why;
        }
        EXPECT_TRUE(play.Level().IsBoardClear());
        EXPECT_TRUE(play.Level().GetLevelCompleted());  // the game's own verdict
        EXPECT_EQ(play.Panel().moves, result.moves);
    }
};

TEST_F(LevelSolverTest, FindsTheKnownOptimumAndItReplays) {
    for (const TCase& c : kCases) {
        const TLevelSource source = Source(std::string("island T\nlevel\n") + c.grids + "\n");
        const auto board = source.levels[0].Build();
        const TSolverResult result = SolveLevel(*board);
        if (c.moves == -2) {
            EXPECT_EQ(result.result, TSolverResult::UNKNOWN) << c.name;
            continue;
        }
        if (c.moves < 0) {
            EXPECT_EQ(result.result, TSolverResult::UNSOLVABLE) << c.name;
            EXPECT_NE(result.Json().find("\"unsolvable\""), std::string::npos);
            EXPECT_EQ(result.Json().find("\"moves\""), std::string::npos);
            continue;
        }
        ASSERT_EQ(result.result, TSolverResult::SOLVED) << c.name;
        EXPECT_EQ(result.moves, c.moves) << c.name;
        EXPECT_EQ(int(result.solution.size()), c.actions) << c.name;
        Replay(source, 0, result);
    }
}

TEST_F(LevelSolverTest, ABudgetThatRunsOutSaysUnknown) {
    const TLevelSource source = Source(std::string("island T\nlevel\n") + kCases[1].grids + "\n");
    TSolverOptions options;
    options.maxNodes = 1;
    const TSolverResult result = SolveLevel(*source.levels[0].Build(), options);
    EXPECT_EQ(result.result, TSolverResult::UNKNOWN);
    EXPECT_EQ(result.Json(), "{\"result\": \"unknown\", \"nodes\": 1}");
}

// The hint engine's contract: from any settled position in play (a move made, an item
// used), on a worker thread from a captured position, and a budget or a cancel says UNKNOWN.
TEST_F(LevelSolverTest, SolvesFromAPositionInPlayOnAWorkerAndStopsWhenAsked) {
    for (const TCase* level : {&kCases[1], &kCases[2]}) {
        const TLevelSource source = Source(std::string("island T\nlevel\n") + level->grids + "\n");
        const TSolverResult fresh = SolveLevel(*source.levels[0].Build());
        ASSERT_EQ(fresh.result, TSolverResult::SOLVED) << level->name;
        const std::string path = MakeTempDir("solver") + "/set.cbl";
        ASSERT_TRUE(WriteFileAtomic(path, CompileLevelSource(source)));
        TLevelPlay play;
        std::string error, why;
        ASSERT_TRUE(OpenLevelPlay(play, path, 0, error)) << error;
        const std::string played = fresh.solution[0];
        ASSERT_EQ(play.Play(played, why), TLevelPlay::PLAY_OK) << played << ": " << why;
        const TBoardState position = play.Level().CaptureState();
        TSolverResult result;
        std::thread worker([&] { result = SolveLevel(position); });
        worker.join();
        ASSERT_EQ(result.result, TSolverResult::SOLVED) << played;
        EXPECT_EQ(result.moves, fresh.moves - (played.find('>') == std::string::npos ? 1 : 0));
        EXPECT_EQ(result.solution.size(), fresh.solution.size() - 1) << played;
        for (const std::string& move : result.solution) {
            ASSERT_EQ(play.Play(move, why), TLevelPlay::PLAY_OK) << move << ": " << why;
        }
        EXPECT_TRUE(play.Level().GetLevelCompleted()) << played;
    }
    // A position with nothing left that the game has not looked at yet: putting the hammer
    // back on its own cell (its only drop) runs the completion check.
    TBoardState unchecked;
    unchecked.ids.fill(-1);
    unchecked.ids[size_t(TBoardState::Cell(TLevel::LAYER_GAME, 1, 9))] = TTile::HAMMER;
    const TSolverResult putBack = SolveLevel(unchecked);
    ASSERT_EQ(putBack.result, TSolverResult::SOLVED);
    EXPECT_EQ(putBack.moves, 0);
    EXPECT_EQ(putBack.solution, std::vector<std::string>{"1,9>1,9"});

    const auto board =
        Source(std::string("island T\nlevel\n") + kCases[1].grids + "\n").levels[0].Build();
    std::atomic<bool> cancel{true};
    TSolverOptions cancelled;
    cancelled.cancel = &cancel;
    TSolverOptions noMemory;
    noMemory.maxMemoryBytes = 1;
    for (const TSolverOptions& options : {cancelled, noMemory}) {
        const TSolverResult result = SolveLevel(*board, options);
        EXPECT_EQ(result.result, TSolverResult::UNKNOWN);
        EXPECT_LE(result.nodes, 1);
    }
}

// The real search (lower bound, pruned item drops) against plain uniform-cost search over
// every action, on small random rooms with items, blasts and floor features: the same
// verdict and the same fewest moves, and every answer replays to the game's own completion.
TEST_F(LevelSolverTest, BoundAndPruningKeepTheOptimumOfPlainSearch) {
    std::mt19937 random(2026);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const int game[] = {TTile::STOPPER, TTile::HAMMER, TTile::SKULL,      TTile::DYNAMITE,
                        TTile::BRUSH,   TTile::WALL,   TTile::MONKEY_TILE};
    const int floor[] = {TTile::RIGHT_ARROW,  TTile::DOWN_ARROW, TTile::TELEPORTER, TTile::ICE,
                         TTile::GOLDEN_FIELD, TTile::PAINT_POT,  TTile::SPIKE_BASE};
    int compared = 0, solved = 0;
    for (int board = 0; board < 300; ++board) {
        // A room of 4 x 4 cells walled in; one to three kinds, each two or three times.
        TRandomRoom room(random, 2, 2, 5, 5);
        TBoardState& start = room.start;
        auto freeCell = [&](int layer) { return room.FreeCell(layer); };
        room.AddKinds(1, 3, 5, 2, 3);
        for (int n = 0, features = pick(1, 3); n < features; ++n) {
            room.AddFeature(game, floor, 2);
        }
        if (board % 3 == 0) {  // stoppers most of all: their drops are searched paired
            start.ids[freeCell(TLevel::LAYER_GAME)] = int8_t(TTile::STOPPER);
        }
        start.parrot = pick(0, 7) == 0;
        room.CountGoldenFields();
        TSolverOptions options;
        options.maxNodes = 600;
        options.maxMoves = 60;
        options.threads = 1;
        const TSolverResult fast = SolveLevel(start, options);
        options.plain = true;
        const TSolverResult plain = SolveLevel(start, options);
        if (fast.result == TSolverResult::UNKNOWN || plain.result == TSolverResult::UNKNOWN) {
            continue;
        }
        compared += 1;
        ASSERT_EQ(fast.result, plain.result) << "board " << board;
        if (plain.result != TSolverResult::SOLVED) {
            continue;
        }
        solved += 1;
        auto describe = [&] {
            std::string text = "board " + std::to_string(board) + ": plain " + plain.Json() +
                               ", fast " + fast.Json() + ", cells";
            for (int c = 0; c < TBoardState::CELLS; ++c) {
                if (start.ids[size_t(c)] >= 0 && start.ids[size_t(c)] != TTile::WALL) {
                    text += " " + std::to_string(c) + ":" + std::to_string(start.ids[size_t(c)]);
                }
            }
            return text + (start.parrot ? " parrot" : "");
        };
        ASSERT_EQ(fast.moves, plain.moves) << describe();
        TSilentServices services;
        TLevel level(services);
        level.RestoreState(start);
        for (const std::string& text : fast.solution) {
            TMove move;
            ASSERT_TRUE(TMove::Parse(text, move));
            ASSERT_EQ(level.StartMove(move), TLevel::MOVE_STARTED) << "board " << board << text;
            ASSERT_TRUE(level.RunUntilSettled());
        }
        EXPECT_TRUE(level.GetLevelCompleted()) << describe();
    }
    // Many boards are decided within the budget, and a good share of them solved.
    EXPECT_GE(compared, 90);
    EXPECT_GE(solved, 50);
}

// Every shipped level is solvable, its recorded par is the solver's optimum, and the way of
// its stored answer is never taken for a dead end.
TEST_F(LevelSolverTest, ShippedLevelsHaveTheSolversParAndReplay) {
    const std::filesystem::path dir =
        std::filesystem::path(BILGEWIND_SOURCE_DIR) / "content/levels";
    std::string english, german;
    ASSERT_TRUE(
        ReadFile(std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", english));
    ASSERT_TRUE(ReadFile(std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/deutsch.lang", german));
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        std::string text;
        ASSERT_TRUE(ReadFile(entry.path().string(), text));
        TLevelSource source;
        TLevelSourceError error;
        ASSERT_TRUE(ParseLevelSource(text, entry.path().string(), source, error)) << error.Text();
        for (size_t n = 0; n < source.levels.size(); ++n) {
            const TLevelSourceLevel& level = source.levels[n];
            const std::string where = entry.path().filename().string() + " level " +
                                      std::to_string(n) + " (line " + std::to_string(level.line) +
                                      ")";
            ASSERT_GT(level.par, 0) << where << " records no par";
            for (const auto& [cell, key] : level.keys) {  // every hint has its text
                EXPECT_NE(english.find("\n" + key + " = "), std::string::npos) << where << key;
                EXPECT_NE(german.find("\n" + key + " = "), std::string::npos) << where << key;
            }
            // A deep level's proof takes minutes (make prove-levels): replay its answer.
            TSolverResult result;
            if (level.deep) {
                result.result = TSolverResult::SOLVED;
                result.moves = level.par;
                result.solution = level.solution;
            } else {
                TSolverOptions options;
                options.maxNodes = 200000;
                options.maxSeconds = 600;
                result = SolveLevel(*level.Build(), options);
            }
            ASSERT_EQ(result.result, TSolverResult::SOLVED) << where;
            EXPECT_EQ(result.moves, level.par) << where;
            Replay(source, n, result);
            // No position on the way of the stored answer is taken for a dead end.
            const auto board = level.Build();
            for (const std::string& step : level.solution) {
                ASSERT_FALSE(board->CanNeverBeCleared()) << where << " before " << step;
                TMove move;
                ASSERT_TRUE(TMove::Parse(step, move)) << where << step;
                ASSERT_EQ(board->StartMove(move), TLevel::MOVE_STARTED) << where << step;
                ASSERT_TRUE(board->ResolveMove()) << where << step;
            }
            ++levels;
        }
    }
    EXPECT_GE(levels, 40);
}
}  // namespace
