// Runs bilgewind-tool on level sets written by the test and reads what it prints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/byte_stream.h"
#include "binary_runner.h"
#include "game/game_services.h"
#include "level_files/level_set_files.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "rules/board_fixture.h"

namespace {
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

int JsonInt(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\": ";
    const size_t at = json.find(tag);
    return at == std::string::npos ? -99999 : std::stoi(json.substr(at + tag.size()));
}

class LevelToolTest : public BoardTest {
  protected:
    // Writes the boards as one level set and returns its path.
    std::string WriteSet(const std::vector<std::vector<TPlace>>& boards,
                         const std::string& island = "Test Isle") {
        std::vector<std::unique_ptr<TLevel>> levels;
        std::vector<const TLevel*> pointers;
        for (const auto& board : boards) {
            auto level = std::make_unique<TLevel>(TGameServices::GetInstance());
            for (const TPlace& p : board) {
                level->SetTile(p.layer, p.x, p.y, p.id, p.key);
            }
            pointers.push_back(level.get());
            levels.push_back(std::move(level));
        }
        const std::string path = MakeTempDir("tool") + "/set.cbl";
        EXPECT_TRUE(WriteLevelSet(path, island, pointers));
        return path;
    }
};

TEST_F(LevelToolTest, PlayReproducesTheScoringExamples) {
    const std::string path = WriteSet({
        {{G, 0, 0, 0},
         {G, 8, 0, 0},
         {G, 9, 0, 0},
         {G, 0, 3, 2},
         {G, 9, 3, 2},
         {G, 0, 5, 4},
         {G, 9, 5, 4},
         {F, 9, 5, TTile::GOLDEN_FIELD},
         {G, 0, 7, 6},
         {G, 6, 7, 6},
         {G, 7, 7, 6},
         {G, 8, 7, 6},
         {G, 9, 7, 6}},
    });
    // Three in a row (225), then a 2-match at combo 1 (factor 4: 200) over nothing, then a
    // 2-match at combo 2 over a golden field (factor 6: 300 + 420), then 5 at combo 3.
    const TRun run = RunTool("level play \"" + path + "\" 0 0,0,R 0,3,R 0,5,R 0,7,R");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(JsonInt(run.out, "levelscore"), 225 + 200 + 300 + 420 + 5 * 25 * 4 * 5);
    EXPECT_EQ(JsonInt(run.out, "moves"), 4);
    EXPECT_EQ(JsonInt(run.out, "combo"), 4);
    EXPECT_EQ(JsonInt(run.out, "goldenFields"), 0);
    EXPECT_NE(run.out.find("\"completed\": true"), std::string::npos);
    EXPECT_NE(run.out.find("\"layers\": [[[-1, -1"), std::string::npos);
}

TEST_F(LevelToolTest, PlayCoversClicksItemsAndFloorMarkings) {
    const struct {
        const char* name;
        std::vector<TPlace> board;
        const char* moves;
        int score;
        const char* gameColumn0;  // the game layer's column 0 in the printed board
    } cases[] = {
        {"stopper",
         {{G, 0, 5, 0}, {G, 0, 8, TTile::STOPPER}},
         "0,5,D",
         6,
         "[-1, -1, -1, -1, -1, -1, -1, 0, -1, -1]"},
        {"blocked teleporter exit",
         {{G, 0, 2, 0},
          {F, 0, 4, TTile::TELEPORTER},
          {F, 5, 5, TTile::TELEPORTER},
          {G, 5, 6, TTile::WALL}},
         "0,2,D",
         0,
         "[0, -1, -1, -1, -1, -1, -1, -1, -1, -1]"},
        {"skull click",
         {{G, 0, 0, TTile::SKULL}, {G, 0, 1, 4}, {G, 1, 1, 4}},
         "0,0",
         3 * 12,  // the skull and both pieces, each blasted at half the tile score
         "[-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]"},
        {"hammer",
         {{G, 0, 9, TTile::HAMMER}, {G, 0, 3, 4}},
         "0,9>0,3",
         6,
         "[-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]"},
        // A piece from the right sets off the dynamite: three pieces above and one below go,
        // the lower arm stops at the wall and the piece beyond it stays.
        {"dynamite",
         {{G, 5, 5, 0},
          {G, 0, 5, TTile::DYNAMITE},
          {G, 0, 4, 2},
          {G, 0, 3, 4},
          {G, 0, 2, 6},
          {G, 0, 6, 8},
          {G, 0, 7, TTile::WALL},
          {G, 0, 8, 10}},
         "5,5,L",
         5 * 12,
         "[-1, -1, -1, -1, -1, -1, -1, 27, 10, -1]"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteSet({c.board});
        const TRun run = RunTool("level play \"" + path + "\" 0 '" + c.moves + "'");
        ASSERT_EQ(run.code, 0) << c.name << ": " << run.out;
        EXPECT_EQ(JsonInt(run.out, "levelscore"), c.score) << c.name;
        const size_t game = run.out.find("], [[") + 4;  // start of layer 1
        EXPECT_EQ(run.out.compare(game, std::string(c.gameColumn0).size(), c.gameColumn0), 0)
            << c.name << ": " << run.out;
    }
}

TEST_F(LevelToolTest, PlayReportsTheBoardInFileOrder) {
    const std::string path = WriteSet({{{G, 0, 0, 0},
                                        {C, 5, 0, TTile::COIN},
                                        {C, 1, 1, TTile::COIN},
                                        {F, 3, 0, TTile::DOWN_ARROW},
                                        {G, 3, 9, TTile::WALL}}});
    const TRun run = RunTool("level play \"" + path + "\" 0 0,0,R");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(JsonInt(run.out, "coinsLeft"), 2);
    EXPECT_NE(run.out.find("\"completed\": false"), std::string::npos);
    // Game layer, column 3: the piece turned down and stopped on the wall's top.
    EXPECT_NE(run.out.find("[-1, -1, -1, -1, -1, -1, -1, -1, 0, 27]"), std::string::npos)
        << run.out;
}

TEST_F(LevelToolTest, RefusedMovesEndWithCodeTwoAndNameTheMove) {
    const std::string path = WriteSet({{{G, 0, 0, 0}, {G, 1, 0, 2}, {G, 5, 5, TTile::WALL}}});
    const struct {
        const char* moves;
        const char* named;
    } cases[] = {{"0,0,R", "move 1 \"0,0,R\""},
                 {"0,0,D 0,1,U 9,9,L", "move 2 \"0,1,U\""},
                 {"5,5", "move 1 \"5,5\""},
                 {"4,4,X", "move 1 \"4,4,X\""}};
    for (const auto& c : cases) {
        const TRun run = RunTool("level play \"" + path + "\" 0 " + c.moves);
        EXPECT_EQ(run.code, 2) << c.moves;
        EXPECT_NE(run.out.find(c.named), std::string::npos) << run.out;
    }
}

TEST_F(LevelToolTest, UndoAndRestartGoBackToTheStart) {
    const std::string path = WriteSet({{{G, 0, 0, 0}, {G, 0, 5, 2}}});
    TRun run = RunTool("level play \"" + path + "\" 0 0,0,R undo");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"layers\": [[[-1, -1, -1, -1, -1, -1, -1, -1, -1, -1]"),
              std::string::npos);
    EXPECT_NE(run.out.find("[[0, -1, -1, -1, -1, 2, -1"), std::string::npos) << run.out;
    run = RunTool("level play \"" + path + "\" 0 0,0,R 0,5,R undo");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(JsonInt(run.out, "moves"), 3);  // an undo counts as a move
    EXPECT_NE(run.out.find("[-1, -1, -1, -1, -1, 2, -1"), std::string::npos) << run.out;
    run = RunTool("level play \"" + path + "\" 0 0,0,R restart");
    EXPECT_EQ(JsonInt(run.out, "moves"), 0);
}

TEST_F(LevelToolTest, InfoAndShowDescribeTheSet) {
    const std::string path =
        WriteSet({{{G, 0, 0, 0}, {G, 1, 0, 0}, {C, 2, 2, TTile::COIN}}, {{F, 9, 9, TTile::ICE}}},
                 "Isla \xe9");
    TRun run = RunTool("level info \"" + path + "\" --json");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out,
              "{\"island\": \"Isla \xc3\xa9\", \"levels\": 2, \"perLevel\": "
              "[{\"kinds\": {\"0\": 2, \"39\": 1}, \"parrot\": 0}, "
              "{\"kinds\": {\"41\": 1}, \"parrot\": 0}]}\n");
    run = RunTool("level info \"" + path + "\"");
    EXPECT_NE(run.out.find("Levels: 2"), std::string::npos) << run.out;
    run = RunTool("level show \"" + path + "\" 1");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("Layer 2 (specials)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  9  .  .  .  .  .  .  .  .  . 41"), std::string::npos) << run.out;
}

TEST_F(LevelToolTest, DamagedSetsAreNamedWithTheLevel) {
    const std::string path = WriteSet({{{G, 0, 0, 0}}, {{G, 0, 0, 1}}, {{G, 0, 0, 2}}});
    std::string bytes;
    ASSERT_TRUE(ReadFile(path, bytes));
    ASSERT_TRUE(WriteFileAtomic(path, bytes.substr(0, bytes.size() - 600)));
    TRun run = RunTool("level play \"" + path + "\" 2 0,0,R");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("damaged level set: level 2"), std::string::npos) << run.out;
    run = RunTool("level info \"" + path + "\" --json");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("damaged level set: level 2"), std::string::npos) << run.out;
    run = RunTool("level play \"" + path + "\" 0 0,0,R");  // the whole levels still play
    EXPECT_EQ(run.code, 0) << run.out;
    run = RunTool("level play \"" + path + ".none\" 0");
    EXPECT_EQ(run.code, 1);
}
// Source to set and back through the tool, a faulty source that writes nothing, the solver's
// JSON and a preview drawn with the game's art.
TEST_F(LevelToolTest, CompileDecompileSolveAndRender) {
    const std::string dir = MakeTempDir("source");
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        rows += "    ..........\n";
    }
    const std::string text =
        "island Source Isle\n\nlevel\npar 1\n    game\n    ..........\n"
        "    .a......a.\n" +
        rows;
    ASSERT_TRUE(WriteFileAtomic(dir + "/good.txt", text));
    TRun run = RunTool("level compile \"" + dir + "/good.txt\" -o \"" + dir + "/good.cbl\"");
    ASSERT_EQ(run.code, 0) << run.out;
    run = RunTool("level decompile \"" + dir + "/good.cbl\" -o \"" + dir + "/back.txt\"");
    ASSERT_EQ(run.code, 0) << run.out;
    run = RunTool("level compile \"" + dir + "/back.txt\" -o \"" + dir + "/back.cbl\"");
    ASSERT_EQ(run.code, 0) << run.out;
    std::string a, b;
    ASSERT_TRUE(ReadFile(dir + "/good.cbl", a));
    ASSERT_TRUE(ReadFile(dir + "/back.cbl", b));
    EXPECT_EQ(a, b);

    run = RunTool("level solve \"" + dir + "/good.cbl\" 0 --json");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out,
              "{\"result\": \"solved\", \"moves\": 1, \"solution\": [\"1,1,R\"], "
              "\"nodes\": 1}\n");
    run = RunTool("level solve \"" + dir + "/good.txt\"");  // a source: its par is checked
    EXPECT_EQ(run.code, 0) << run.out;

    std::string bad = text;
    bad.replace(bad.find(".a......a."), 10, ".a..Q...a.");
    ASSERT_TRUE(WriteFileAtomic(dir + "/bad.txt", bad));
    run = RunTool("level compile \"" + dir + "/bad.txt\" -o \"" + dir + "/bad.cbl\"");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("bad.txt:7:9: unknown symbol 'Q'"), std::string::npos) << run.out;
    EXPECT_FALSE(ReadFile(dir + "/bad.cbl", b));

    // An output that is the input under any name is refused, and the input stays whole.
    ASSERT_EQ(symlink((dir + "/good.cbl").c_str(), (dir + "/alias.cbl").c_str()), 0);
    ASSERT_TRUE(ReadFile(dir + "/good.txt", b));
    const struct {
        const char* command;
        std::string input, output;
    } own[] = {{"compile", dir + "/good.txt", dir + "/good.txt"},
               {"compile", dir + "/good.txt",
                dir + "/../" + std::filesystem::path(dir).filename().string() + "/good.txt"},
               {"decompile", dir + "/good.cbl", dir + "/good.cbl"},
               {"decompile", dir + "/good.cbl", dir + "/alias.cbl"}};
    for (const auto& c : own) {
        SCOPED_TRACE(c.output);
        std::string before, after;
        ASSERT_TRUE(ReadFile(c.input, before));
        run = RunTool(std::string("level ") + c.command + " " + ShellQuote(c.input) + " -o " +
                      ShellQuote(c.output));
        EXPECT_EQ(run.code, 2) << run.out;
        EXPECT_NE(run.out.find("is the input file itself"), std::string::npos) << run.out;
        ASSERT_TRUE(ReadFile(c.input, after));
        EXPECT_EQ(after, before);
    }

    run = RunTool("level render \"" + dir + "/good.cbl\" 0 -o \"" + dir + "/good.png\" --root \"" +
                  BILGEWIND_TEST_ROOT + "\"");
    ASSERT_EQ(run.code, 0) << run.out;
    TPixmap png;
    ASSERT_TRUE(LoadPng(dir + "/good.png", png));
    EXPECT_EQ(png.width, 404);
    EXPECT_EQ(png.height, 404);
}

// A source level's stored answer: the tests replay it and prove its par, the build only
// replays it, deep levels are proven on request, and level record writes pars and answers
// into the source without disturbing the rest.
TEST_F(LevelToolTest, StoredSolutionsAreReplayedProvenAndRecorded) {
    const std::string dir = MakeTempDir("stored");
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        rows += "    ..........\n";
    }
    const std::string board = "    game\n    ..........\n    .a......a.\n" + rows;
    const auto source = [&](const std::string& lines) {
        return "# the header stays\nisland Stored Isle\n\nlevel One slide\n" + lines + board;
    };
    struct Case {
        const char* name;
        std::string lines;
        std::string options;
        int code;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"proven", "par 1\nsolution 1,1,R\n", "", 0, "par 1 proven"},
        {"par off its answer", "par 2\nsolution 1,1,R\n", "", 1, "takes 1 moves, not the par of 2"},
        {"answer not shortest", "par 2\nsolution 1,1,L 0,1,R\n", "", 5, "the solver proves 1"},
        {"deep, replayed", "par 2\nsolution 1,1,L 0,1,R\ndeep\n", "", 0, "replayed in par 2"},
        {"deep, proven", "par 2\nsolution 1,1,L 0,1,R\ndeep\n", " --all", 5, "proves 1"},
        {"no answer", "par 1\n", "", 1, "no stored solution"},
        {"answer never completes", "par 1\nsolution 1,1,L\n", "", 1, "does not complete"},
        {"not a move", "par 1\nsolution 1,1,Q\n", "", 1, "not a move: '1,1,Q'"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/case.txt";
        ASSERT_TRUE(WriteFileAtomic(path, source(c.lines)));
        const TRun run = RunTool("level prove " + ShellQuote(path) + c.options);
        EXPECT_EQ(run.code, c.code) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << ": " << run.out;
    }

    // The build trusts a stored answer that replays: it writes its par without a search.
    ASSERT_TRUE(WriteFileAtomic(dir + "/deep.txt", source(cases[3].lines)));
    TRun run = RunTool("level pars " + ShellQuote(dir + "/deep.txt") + " -o " +
                       ShellQuote(dir + "/deep.par"));
    ASSERT_EQ(run.code, 0) << run.out;
    std::string pars;
    ASSERT_TRUE(ReadFile(dir + "/deep.par", pars));
    EXPECT_NE(pars.find("par 2 solution 1,1,L 0,1,R"), std::string::npos) << pars;

    ASSERT_TRUE(WriteFileAtomic(dir + "/new.txt", source("# a note on the level\n") + "\n" +
                                                      "level Second\npar 9\n" + board));
    run = RunTool("level record " + ShellQuote(dir + "/new.txt"));
    ASSERT_EQ(run.code, 0) << run.out;
    std::string recorded;
    ASSERT_TRUE(ReadFile(dir + "/new.txt", recorded));
    EXPECT_EQ(recorded, source("par 1\nsolution 1,1,R\n# a note on the level\n") +
                            "\nlevel Second\npar 1\nsolution 1,1,R\n" + board);
    EXPECT_EQ(RunTool("level prove " + ShellQuote(dir + "/new.txt")).code, 0);
}

// The designer's figures of two small levels: a lone pair (two of its eight first moves keep
// par, and they are the two shortest answers), and a pair that meets only round an arrow,
// with ice the answer never touches.
TEST_F(LevelToolTest, StatsDescribeEachLevel) {
    const std::string dir = MakeTempDir("stats");
    std::string rows;
    for (int i = 0; i < 8; ++i) {
        rows += "    ..........\n";
    }
    const std::string text =
        "island Stats Isle\n\nlevel\npar 1\n    game\n    ..........\n    .a......a.\n" + rows +
        "\nlevel\npar 1\n    game        floor\n"
        "    ..........  ..........\n"
        "    .a........  ........v.\n"
        "    ..........  ..........\n"
        "    ..........  ..........\n"
        "    ..........  ..........\n"
        "    ........a.  ..........\n"
        "    ..........  ..........\n"
        "    ..........  ..........\n"
        "    ..........  ....*.....\n"
        "    ..........  ..........\n";
    ASSERT_TRUE(WriteFileAtomic(dir + "/stats.txt", text));
    const TRun run = RunTool("level stats " + ShellQuote(dir + "/stats.txt") + " --json");
    ASSERT_EQ(run.code, 0) << run.out;
    const size_t split = run.out.find('\n');
    ASSERT_NE(split, std::string::npos);
    const std::string pair = run.out.substr(0, split);
    const std::string arrow = run.out.substr(split + 1);
    const struct {
        const std::string& json;
        const char* key;
        int value;
    } figures[] = {
        {pair, "level", 0},
        {pair, "par", 1},
        {pair, "recordedPar", 1},
        {pair, "pieces", 2},
        {pair, "kinds", 1},
        {pair, "shapes", 1},
        {pair, "firstMoves", 8},
        {pair, "firstMovesKeepingPar", 2},
        {pair, "firstSlides", 8},
        {pair, "firstSlidesKeepingPar", 2},
        {pair, "optimalSolutions", 2},
        {pair, "playouts", 1000},
        {arrow, "level", 1},
        {arrow, "par", 1},
    };
    for (const auto& f : figures) {
        EXPECT_EQ(JsonInt(f.json, f.key), f.value) << f.key << " in " << f.json;
    }
    EXPECT_NE(pair.find("\"features\": [], \"touched\": []"), std::string::npos) << pair;
    EXPECT_NE(arrow.find("\"features\": [\"arrows\", \"ice\"], \"touched\": [\"arrows\"]"),
              std::string::npos)
        << arrow;
    // A quarter of random first moves match at once; random play is seeded and repeatable.
    const int completed = JsonInt(pair, "playoutsCompleted");
    EXPECT_GT(completed, 150);
    EXPECT_LT(completed, 1000);
    EXPECT_EQ(RunTool("level stats " + ShellQuote(dir + "/stats.txt") + " --json").out, run.out);
    const TRun line = RunTool("level stats " + ShellQuote(dir + "/stats.txt") + " 1");
    EXPECT_EQ(line.code, 0);
    EXPECT_EQ(line.out.rfind("level 1: solved, par 1, 2 pieces", 0), 0u) << line.out;
}

// Shortest answers counted once per order of independent moves, and openings that leave the
// level unsolvable: two pairs in rows of their own (either pair first is one answer), a pair
// that meets only after a climb to the wall (order matters: nothing merges), and three of a
// kind where matching two first strands the third (each such opening is a tempting dead end).
TEST_F(LevelToolTest, StatsCountDistinctAnswersAndDeadEndOpenings) {
    const std::string dir = MakeTempDir("distinct");
    auto rows = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += "    ..........\n";
        }
        return text;
    };
    const std::string text = "island Order Isle\n\nlevel Two pairs\npar 2\n    game\n" + rows(1) +
                             "    .a......a.\n" + rows(3) + "    .b......b.\n" + rows(4) +
                             "\nlevel Climb first\npar 2\n    game\n    .....#....\n"
                             "    .a........\n" +
                             rows(2) + "    .....a....\n" + rows(5) +
                             "\nlevel Three of a kind\npar 5\n    game\n" + rows(1) +
                             "    .a.a....a.\n" + rows(8);
    ASSERT_TRUE(WriteFileAtomic(dir + "/order.txt", text));
    const TRun run =
        RunTool("level stats " + ShellQuote(dir + "/order.txt") + " --json --playouts 10");
    ASSERT_EQ(run.code, 0) << run.out;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u) << run.out;
    const struct {
        int level;
        int raw, distinct, deadEnds, tempting;
    } cases[] = {
        {0, 8, 4, 0, 0},
        {1, 2, 2, 0, 0},
        {2, 48, 16, 4, 4},
    };
    for (const auto& c : cases) {
        const std::string& json = lines[size_t(c.level)];
        EXPECT_EQ(JsonInt(json, "optimalSolutions"), c.raw) << json;
        EXPECT_EQ(JsonInt(json, "distinctSolutions"), c.distinct) << json;
        EXPECT_EQ(JsonInt(json, "openingsDeadEnd"), c.deadEnds) << json;
        EXPECT_EQ(JsonInt(json, "openingsTempting"), c.tempting) << json;
        EXPECT_EQ(JsonInt(json, "openingsUndecided"), 0) << json;
    }
    EXPECT_NE(
        lines[2].find("\"openingsDeadEndMoves\": [\"1,1,R\", \"3,1,L\", \"3,1,R\", \"8,1,L\"]"),
        std::string::npos)
        << lines[2];
    const TRun line = RunTool("level stats " + ShellQuote(dir + "/order.txt") + " 2 --playouts 10");
    EXPECT_NE(line.out.find("48 shortest answers (16 up to the order of independent moves), 4 "
                            "dead-end openings 1,1,R (tempting)"),
              std::string::npos)
        << line.out;
    // The stranded third piece is seen at once, without searching on from the opening.
    const TRun quick = RunTool("level stats " + ShellQuote(dir + "/order.txt") +
                               " 2 --json --playouts 10 --dead-end-nodes 1");
    EXPECT_EQ(JsonInt(quick.out, "openingsDeadEnd"), 4) << quick.out;
    EXPECT_EQ(JsonInt(quick.out, "openingsTempting"), 4) << quick.out;
}

// A climbed board is still one the solver proves at the par the generator wrote; the climb
// only keeps changes that do not shorten the answer.
TEST_F(LevelToolTest, GenerateWithClimbWritesAProvenPar) {
    const std::string dir = MakeTempDir("climb");
    const TRun run = RunTool(
        "level generate --seed 5 --count 1 --climb 16 --nodes 3000 --min-moves 4 --max-moves 6 > " +
        ShellQuote(dir + "/level.txt") + " 2> /dev/null");
    ASSERT_EQ(run.code, 0) << run.out;
    std::string level;
    ASSERT_TRUE(ReadFile(dir + "/level.txt", level));
    const size_t par = level.find("\npar ");
    ASSERT_NE(par, std::string::npos) << level;
    EXPECT_GE(std::stoi(level.substr(par + 5)), 4);
    ASSERT_TRUE(WriteFileAtomic(dir + "/island.txt", "island Climb Isle\n\n" + level));
    const TRun solve = RunTool("level solve " + ShellQuote(dir + "/island.txt"));
    EXPECT_EQ(solve.code, 0) << solve.out;
}

// Pruning takes away what does not matter and nothing else: a stray wall and an arrow go, the
// wall the only answer stops against stays, and so do coins, comments, the other levels, and
// a wall whose test ran out of budget.
TEST_F(LevelToolTest, PruneRemovesOnlyWhatDoesNotMatter) {
    const std::string dir = MakeTempDir("prune");
    // The grids of a level, the floor grid only when it holds something (as the writer does).
    const auto grids = [](const std::string& game, const std::string& floor) {
        const bool withFloor = floor.find_first_not_of('.') != std::string::npos;
        std::string text =
            withFloor ? "    game        floor       coins\n" : "    game        coins\n";
        for (size_t y = 0; y < 10; ++y) {
            text += "    " + game.substr(y * 10, 10) + "  " +
                    (withFloor ? floor.substr(y * 10, 10) + "  " : "") +
                    (y == 7 ? "..$......." : "..........") + "\n";
        }
        return text;
    };
    std::string rest =
        "\n# the next level\nlevel Untouched\npar 1\nsolution 1,1,R\n    game\n"
        "    ..........\n    .a......a.\n";
    for (int i = 0; i < 8; ++i) {
        rest += "    ..........\n";
    }
    const std::string head = "island Prune Isle\n\nlevel Stop at the wall\n";
    const std::string note = "# the designer's note stays\n";
    std::string game(100, '.'), floor(100, '.');
    game[1 * 10 + 1] = 'a';
    game[5 * 10 + 4] = 'a';  // climbs to the wall, into its partner's row: par 2, else 3
    game[0 * 10 + 4] = '#';
    game[8 * 10 + 8] = '#';  // stands in nobody's way
    floor[8 * 10 + 3] = '>';
    const std::string original = head + note + grids(game, floor) + rest;
    ASSERT_TRUE(WriteFileAtomic(dir + "/set.txt", original));

    TRun run = RunTool("level prune " + ShellQuote(dir + "/set.txt") + " 0");
    ASSERT_EQ(run.code, 0) << run.out;
    for (const char* says : {"wall at 4,0: matters (par 3 without it)", "wall at 8,8: removed",
                             "arrow at 3,8: removed", "2 elements removed, par 2"}) {
        EXPECT_NE(run.out.find(says), std::string::npos) << says << " in " << run.out;
    }
    std::string pruned;
    ASSERT_TRUE(ReadFile(dir + "/set.txt", pruned));
    std::string kept = game;
    kept[8 * 10 + 8] = '.';
    EXPECT_EQ(pruned, head + "par 2\nsolution 4,5,U 1,1,R\n" + note +
                          grids(kept, std::string(100, '.')) + rest);
    EXPECT_EQ(RunTool("level prove " + ShellQuote(dir + "/set.txt")).code, 0);

    // With a budget too small to settle the level without the wall, the wall is kept; a dry
    // run only reports.
    ASSERT_TRUE(WriteFileAtomic(dir + "/set.txt", original));
    run = RunTool("level prune " + ShellQuote(dir + "/set.txt") + " 0 --nodes 15 --dry-run");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("wall at 4,0: kept (no answer within the budget)"), std::string::npos)
        << run.out;
    ASSERT_TRUE(ReadFile(dir + "/set.txt", pruned));
    EXPECT_EQ(pruned, original);
}

// Mirrored generation keeps pieces in twins across the middle, through the climb too: only
// the third piece of a triple may stand alone.
TEST_F(LevelToolTest, GenerateMirrorsPieces) {
    const TRun run = RunTool(
        "level generate --mirror --seed 3 --count 2 --climb 12 --nodes 3000 --min-moves 2 "
        "--max-moves 6 --shapes 3 2> /dev/null");
    ASSERT_EQ(run.code, 0) << run.out;
    std::istringstream in(run.out);
    std::string line;
    int levels = 0;
    while (std::getline(in, line)) {
        if (line.find("game") == std::string::npos || line.find("..") != std::string::npos) {
            continue;
        }
        ++levels;
        std::vector<std::string> rows;
        for (int y = 0; y < 10 && std::getline(in, line); ++y) {
            rows.push_back(line.substr(4, 10));
        }
        ASSERT_EQ(rows.size(), 10u);
        std::map<char, int> alone;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const char c = rows[size_t(y)][size_t(x)];
                if (std::isalpha(static_cast<unsigned char>(c)) &&
                    rows[size_t(y)][size_t(9 - x)] != c) {
                    alone[c] += 1;
                }
            }
        }
        for (const auto& [kind, count] : alone) {
            EXPECT_LE(count, 1) << "'" << kind << "' in\n" << run.out;
        }
    }
    EXPECT_EQ(levels, 2) << run.out;
}

}  // namespace
