// The quick test that a board can never be cleared: what it must see, what it must leave to
// the search, and that it never gives up on a board that can be cleared.
#include <gtest/gtest.h>

#include <random>

#include "rules/level.h"
#include "rules/level_source.h"
#include "rules/random_room.h"
#include "rules/silent_services.h"
#include "rules/tile.h"
#include "solver/level_solver.h"

namespace {
// Fixture that calls TTile::Init before each test and builds single-level boards from short text
// grids, with the game and floor layers given row by row.
class DeadEndTest : public ::testing::Test {
  protected:
    void SetUp() override { TTile::Init(); }

    // A level of the top rows given (the rest empty), game and floor side by side.
    static std::unique_ptr<TLevel> Board(const std::vector<std::string>& game,
                                         const std::vector<std::string>& floor, bool parrot) {
        // The source is a one-level island named T; the parrot line is written only when asked
        // for, ahead of the grid header.
        std::string text = "island T\nlevel\n";
        text += parrot ? "parrot\n" : "";
        text += "    game        floor\n";
        // Exactly ten rows are always written, so rows beyond either vector come out as all dots:
        // game {".a......a."} gives that row and then nine rows of ten dots.
        for (size_t row = 0; row < 10; ++row) {
            // An empty or short row is empty cells to its end.
            auto pad = [](std::string line) { return line + std::string(10 - line.size(), '.'); };
            const std::string g = pad(row < game.size() ? game[row] : "");
            const std::string f = pad(row < floor.size() ? floor[row] : "");
            // Each line is four spaces, the game row, two spaces and the floor row, which lines up
            // with the two columns named in the header.
            text += "    " + g + "  " + f + "\n";
        }
        TLevelSource source;
        TLevelSourceError error;
        // EXPECT is used because the helper returns a value. On a parse failure the error text is
        // printed and the test goes on.
        EXPECT_TRUE(ParseLevelSource(text, "case", source, error)) << error.Text();
        // Build is only called when the parse produced a level; otherwise nullptr is returned, and
        // the ASSERT_NE in the test stops on it with the case name.
        return source.levels.empty() ? nullptr : source.levels[0].Build();
    }
};

TEST_F(DeadEndTest, SeesPiecesThatCanNeverGoAndLeavesTheRestToTheSearch) {
    // Each case holds the game and floor rows, the parrot flag, and the exact answer
    // CanNeverBeCleared must give.
    const struct {
        const char* name;
        std::vector<std::string> game, floor;
        bool parrot;
        bool hopeless;
    } cases[] = {
        {"a pair", {".a......a."}, {}, false, false},
        {"a lone piece beside a pair", {".a......a.", "....b....."}, {}, false, true},
        {"two colours of one shape", {".a......A."}, {}, false, true},
        {"two colours and a paint pot", {".a......A."}, {"...p......"}, false, false},
        {"two colours and a brush", {".a......A.", "P........."}, {}, false, false},
        {"two colours and the parrot", {".a......A."}, {}, true, false},
        {"a pair walled apart",
         {".a..#...a.", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
          "....#.....", "....#.....", "....#.....", "....#....."},
         {},
         false,
         true},
        {"teleporters through the wall",
         {".a..#...a.", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
          "....#.....", "....#.....", "....#.....", "....#....."},
         {"", "..@.......", "", "", "", "", "", "", "", "......@..."},
         false,
         false},
        {"a risen spike shuts a corner", {"a|......a.", "|........."}, {}, false, true},
        {"a pair, one frozen", {".a......a."}, {".*........"}, false, true},
        {"a pair, one frozen, ice to stop on",
         {".a......a."},
         {".*........", "", "...*......"},
         false,
         false},
        {"a pair, both frozen", {".a......a."}, {".*......*."}, false, true},
        {"three, one frozen", {".a..a...a."}, {".*........"}, false, false},
        {"three, all frozen", {".a..a...a."}, {".*..*...*."}, false, true},
        {"a lone piece and a hammer", {".a......a.", "....b....T"}, {}, false, false},
        {"two lone pieces and a hammer", {".a........", "....b....T"}, {}, false, true},
        {"a pair walled apart and a hammer for the wall",
         {".a..#...a.", "....#.....", "....#.....", "....#.....", "....#.....", "....#.....",
          "....#.....", "....#.....", "....#.....", "....#...T."},
         {},
         false,
         false},
        {"a pair and two golden fields apart",
         {".a......a."},
         {"", "..g.......", "", "", "g"},
         false,
         true},
        {"a pair and two golden fields side by side",
         {".a......a."},
         {"", "..gg......"},
         false,
         false},
        {"three and three golden fields in a line",
         {".a..a...a."},
         {"", "...ggg...."},
         false,
         false},
        {"a pair, two golden fields apart and a stopper",
         {".a......a.", "S........."},
         {"", "..g.......", "", "", "g"},
         false,
         false},
        {"a wall on a golden field", {".a......a.", "....#....."}, {"", "....g....."}, false, true},
        {"a lone piece and a skull", {".a......a.", "....bx...."}, {}, false, false},
        {"a lone piece and dynamite", {".a......a.", "....b...!."}, {}, false, false},
    };
    for (const auto& c : cases) {
        const auto board = Board(c.game, c.floor, c.parrot);
        ASSERT_NE(board, nullptr) << c.name;
        // The quick test must agree both ways: true for each hopeless case, and false for each
        // case that only the search can decide or that can be cleared.
        EXPECT_EQ(board->CanNeverBeCleared(), c.hopeless) << c.name;
        // The search agrees: it proves nothing it has given up on solvable.
        if (c.hopeless) {
            // A plain search capped at 5000 nodes may stop at UNKNOWN, so it is only required not
            // to report SOLVED. The default search, with no cap set here, must prove UNSOLVABLE.
            TSolverOptions plain;
            plain.plain = true;
            plain.maxNodes = 5000;
            EXPECT_NE(SolveLevel(*board, plain).result, TSolverResult::SOLVED) << c.name;
            EXPECT_EQ(SolveLevel(*board).result, TSolverResult::UNSOLVABLE) << c.name;
        }
    }
}

// Small walled rooms with a wall stub, lone pieces, ice, recolouring, teleporters, spikes and
// items: whenever the test gives up on a start the plain search (which never uses it) does
// not clear it, and the pruned search keeps the plain search's verdict and fewest moves.
TEST_F(DeadEndTest, NeverGivesUpOnARoomThePlainSearchClears) {
    // The fixed seed makes the same 250 rooms on every run, so a board number in a failure message
    // can be reproduced.
    std::mt19937 random(527);
    // Both bounds are inclusive: pick(0, 1) yields 0 or 1, and pick(0, 9) == 0 holds one time in
    // ten.
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
    const int game[] = {TTile::HAMMER, TTile::BRUSH, TTile::STOPPER, TTile::WALL,
                        TTile::SPIKE_ACTIVATED};
    const int floor[] = {TTile::ICE,        TTile::ICE,        TTile::PAINT_POT,
                         TTile::TELEPORTER, TTile::SPIKE_BASE, TTile::RIGHT_ARROW};
    // Cell turns a layer and an x, y pair into an index into start.ids.
    auto cell = TRandomRoom::Cell;
    int hopeless = 0, compared = 0, solved = 0;
    for (int board = 0; board < 250; ++board) {
        TRandomRoom room(random, 2, 2, 6, 5);
        TBoardState& start = room.start;
        auto freeCell = [&](int layer) { return room.FreeCell(layer); };
        // A stub of wall that may cut the room in two.
        if (pick(0, 1) == 0) {
            // Half the rooms get a wall column at x 3, 4 or 5 over rows 2 to 5. Row 2 is walled
            // only on a second coin toss, so the stub may leave a gap and the room may or may not
            // be split.
            const int x = pick(3, 5);
            for (int y = 2; y <= 5; ++y) {
                if (y != 2 || pick(0, 1) == 0) {
                    start.ids[cell(TLevel::LAYER_GAME, x, y)] = TTile::WALL;
                }
            }
        }
        // One to three kinds, each with id 0 to 3 and placed one to three times. Two kinds can
        // draw the same id, so a piece can end up alone (count 1) or in a larger group.
        for (int kind = 0, kinds = pick(1, 3); kind < kinds; ++kind) {
            const int id = pick(0, 3);
            for (int n = 0, count = pick(1, 3); n < count; ++n) {
                const size_t at = freeCell(TLevel::LAYER_GAME);
                start.ids[at] = int8_t(id);
                // Under is the specials-layer cell at the same x and y as the piece just placed.
                const size_t under = cell(TLevel::LAYER_SPECIALS, TBoardState::XOf(int(at)),
                                          TBoardState::YOf(int(at)));
                // About one piece in five gets ice under it, but only when that floor cell is
                // still empty (negative id).
                if (pick(0, 4) == 0 && start.ids[under] < 0) {
                    start.ids[under] = TTile::ICE;
                }
            }
        }
        // Zero to two extra features, drawn from the game and floor lists above.
        for (int n = 0, features = pick(0, 2); n < features; ++n) {
            room.AddFeature(game, floor, 2);
        }
        start.parrot = pick(0, 9) == 0;
        TSilentServices services;
        TLevel level(services);
        // The quick test runs on a level restored from the same start state that both searches
        // receive.
        level.RestoreState(start);
        const bool given = level.CanNeverBeCleared();
        hopeless += given ? 1 : 0;
        TSolverOptions options;
        // A small budget on one thread, so either search may stop with UNKNOWN.
        options.maxNodes = 800;
        options.threads = 1;
        options.plain = true;
        const TSolverResult plain = SolveLevel(start, options);
        // This is the rule under test: a board the quick test gives up on must never be cleared by
        // the plain search. The plain result's Json is printed to help diagnose a failure.
        ASSERT_FALSE(given && plain.result == TSolverResult::SOLVED)
            << "board " << board << ": " << plain.Json();
        // Same budget and thread count, but with pruning on, which is the search that may use the
        // quick test.
        options.plain = false;
        const TSolverResult fast = SolveLevel(start, options);
        // A board is compared only when both searches reached a verdict; if either ran out of
        // budget, the board is skipped.
        if (fast.result == TSolverResult::UNKNOWN || plain.result == TSolverResult::UNKNOWN) {
            continue;
        }
        compared += 1;
        ASSERT_EQ(fast.result, plain.result) << "board " << board;
        if (plain.result == TSolverResult::SOLVED) {
            solved += 1;
            // Pruning must not lose the optimum: when both solve, the move counts must be equal.
            ASSERT_EQ(fast.moves, plain.moves) << "board " << board;
        }
    }
    // The rooms are a mix: many given up at once, many decided, a good share cleared.
    EXPECT_GE(hopeless, 80);
    // The floors keep the random mix meaningful. At least 100 of the 250 boards must be decided
    // and at least 40 solved, or the comparison proves little.
    EXPECT_GE(compared, 100);
    EXPECT_GE(solved, 40);
}

}  // namespace
