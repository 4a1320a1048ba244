// Level sources: compile and decompile without loss, and faulty sources named by place.
#include <gtest/gtest.h>

#include "app/byte_stream.h"
#include "game/game_services.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/level_source.h"
#include "rules/tile.h"

namespace {
// The source holds two ten-by-ten levels. The first sets the game, floor and coins grids side by
// side and adds par, parrot and two hint keys. The second adds a stored solution and the deep
// mark.
const char* const kSource = R"(# a comment line
island Isle of Tests #1   # the name keeps its '#1'

level first
par 2
parrot
key 4,4 hintFirstMove
key floor 2,2 hintGoldenFields
    game        floor       coins
    ##########  ..........  ..........
    #aA..+m..#  ..........  ....$.....
    #..x.!...#  ..g.......  ..........
    #..TSPR..#  .>^v<.....  ..........
    #...?....#  ..@p*.....  ..........
    2345|....#  ..st......  ..........
    #bBcCdDeE#  ..........  $........$
    #fFgGhHiI#  ..........  ..........
    #jJkKlL..#  ..........  ..........
    ##########  ..........  ..........

level second
solution 1,1,R 2,2>3,3
deep
    game
    ..........
    .a......a.
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
    ..........
)";

// Parses the text as if it came from "test.txt". A failure becomes a test failure that shows the
// error's text, and the source is still returned so the later checks run.
TLevelSource Parse(const std::string& text) {
    TLevelSource source;
    TLevelSourceError error;
    EXPECT_TRUE(ParseLevelSource(text, "test.txt", source, error)) << error.Text();
    return source;
}

class LevelSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { TTile::Init(); }
};

TEST_F(LevelSourceTest, CompilesEveryKindAndDecompilesWithoutLoss) {
    const TLevelSource source = Parse(kSource);
    ASSERT_EQ(source.levels.size(), 2u);
    EXPECT_EQ(source.islandName, "Isle of Tests #1");
    const TLevelSourceLevel& first = source.levels[0];
    EXPECT_EQ(first.par, 2);
    EXPECT_TRUE(first.parrot);
    // Cells are indexed by layer, then column x, then row y. So [1][1] is the 'a' in the second
    // grid row, second column, and [2][1] is the 'A' beside it.
    EXPECT_EQ(first.cells[TLevel::LAYER_GAME][1][1], 0);
    EXPECT_EQ(first.cells[TLevel::LAYER_GAME][2][1], 1);
    // Column 0 of row 5 holds '2', which compiles to the kind right after TTile::WALL.
    EXPECT_EQ(first.cells[TLevel::LAYER_GAME][0][5], TTile::WALL + 1);
    // SPIKE_ACTIVATED has a symbol on the game layer ('|' here) and another on the floor layer
    // ('t' below), so a symbol is looked up per layer.
    EXPECT_EQ(first.cells[TLevel::LAYER_GAME][4][5], TTile::SPIKE_ACTIVATED);
    EXPECT_EQ(first.cells[TLevel::LAYER_SPECIALS][3][5], TTile::SPIKE_ACTIVATED);
    EXPECT_EQ(first.cells[TLevel::LAYER_COINS][9][6], TTile::COIN);

    // Every kind has its symbol on its own layer.
    for (int id = 0; id < TTile::NO_TILES; ++id) {
        // LevelSourceSymbol gives 0 when a kind has no symbol on a layer. Every kind id below
        // NO_TILES must have one on the layer TTile::LayerOfId assigns it.
        EXPECT_NE(LevelSourceSymbol(TTile::LayerOfId(id), id), 0) << "kind " << id;
    }

    const std::string bytes = CompileLevelSource(source);
    TLevelSetContents contents = ParseLevelSet(bytes);
    ASSERT_FALSE(contents.damaged);
    ASSERT_EQ(contents.levels.size(), 2u);
    // "key 4,4" puts its hint on the game-layer tile at 4,4, and "key floor 2,2" puts its hint on
    // the specials-layer tile at 2,2.
    EXPECT_EQ(contents.levels[0]->GetTile(TLevel::LAYER_GAME, 4, 4)->locaKey, "hintFirstMove");
    EXPECT_EQ(contents.levels[0]->GetTile(TLevel::LAYER_SPECIALS, 2, 2)->locaKey,
              "hintGoldenFields");

    // file -> text -> file gives the same bytes.
    TLevelSource back;
    // Only the island name and the levels are carried over. LevelToSource turns each compiled
    // level back into text form, and writing and reparsing that text must compile to identical
    // bytes.
    back.islandName = source.islandName;
    for (const auto& level : contents.levels) {
        TLevelSourceLevel text;
        std::string why;
        ASSERT_TRUE(LevelToSource(*level, text, why)) << why;
        back.levels.push_back(text);
    }
    const TLevelSource reparsed = Parse(WriteLevelSource(back));
    EXPECT_EQ(CompileLevelSource(reparsed), bytes);

    // The stored answer and the deep mark live only in the text, and survive writing it.
    const TLevelSourceLevel second = Parse(WriteLevelSource(source)).levels[1];
    EXPECT_EQ(second.solution, (std::vector<std::string>{"1,1,R", "2,2>3,3"}));
    EXPECT_TRUE(second.deep);
    // The first level has no deep line, so its flag stays false.
    EXPECT_FALSE(first.deep);
}

TEST_F(LevelSourceTest, AKindWithoutASymbolOnItsLayerCannotBeDecompiled) {
    TLevel level(TGameServices::GetInstance());
    // Kind 5 has no symbol on the specials layer.
    level.SetTile(TLevel::LAYER_SPECIALS, 3, 4, 5);  // a piece on the floor
    TLevelSourceLevel out;
    std::string why;
    EXPECT_FALSE(LevelToSource(level, out, why));
    // The failure text names the offending cell as "x,y".
    EXPECT_NE(why.find("3,4"), std::string::npos) << why;
}

TEST_F(LevelSourceTest, AByteOrderMarkAtTheStartIsNoPartOfTheSource) {
    const TLevelSource plain = Parse(kSource);
    // EF BB BF is the UTF-8 byte order mark. With it, both the parse and the compiled bytes must
    // match the unmarked source exactly.
    const TLevelSource marked = Parse("\xEF\xBB\xBF" + std::string(kSource));
    EXPECT_EQ(marked.islandName, plain.islandName);
    ASSERT_EQ(marked.levels.size(), plain.levels.size());
    EXPECT_EQ(CompileLevelSource(marked), CompileLevelSource(plain));
}

TEST_F(LevelSourceTest, FaultySourcesAreNamedByLineAndColumn) {
    // One indented row of ten empty cells. rows9 repeats it nine times, so head plus one edited
    // row plus rows9 makes a full ten-row game grid.
    const std::string grid = "    ..........\n";
    const std::string rows9 = [&] {
        std::string s;
        for (int i = 0; i < 9; ++i)
            s += grid;
        return s;
    }();
    const std::string head = "island X\nlevel\n    game\n";
    // Each case gives broken text, the 1-based line and column the error must point to, and a
    // fragment its message must contain. For example, in "    .a..Q...a." the Q sits at column 9,
    // after four spaces and four cells.
    const struct {
        std::string text;
        int line, column;
        const char* says;
    } cases[] = {
        {head + "    .a..Q...a.\n" + rows9, 4, 9, "unknown symbol 'Q'"},
        {head + "    .a......a\n" + rows9, 4, 5, "has 9 cells"},
        {head + "    .a......a.\n" + grid, 5, 1, "the grid has 2 rows"},
        {"island X\nlevel\n    floor\n    ..a.......\n" + rows9, 4, 7,
         "'a' is a game symbol; it cannot stand on the floor layer"},
        {head + grid + rows9, 2, 1, "no piece to match and no golden field"},
        {"level\n", 1, 1, "expected 'island NAME' first"},
        {head + "    .a......a.\n" + rows9 + "key 5,5 someHint\n", 14, 5, "empty cell"},
        {head + "    .a......a.\n" + rows9 + "par x\n", 14, 5, "par takes one number"},
        {head + "    .a......a.\n" + rows9 + "colour red\n", 14, 1, "unknown line"},
        {head + "    .a......a.\n" + rows9 + "solution\n", 14, 1, "solution takes one move"},
        {head + "    .a......a.\n" + rows9 + "solution 1,1,R 1,1,X\n", 14, 16, "not a move"},
        {head + "    .a......a.\n" + rows9 + "deep 3\n", 14, 6, "deep takes nothing"},
    };
    for (const auto& c : cases) {
        TLevelSource source;
        TLevelSourceError error;
        // The parse must fail, and the error must carry the file name passed here.
        EXPECT_FALSE(ParseLevelSource(c.text, "bad.txt", source, error)) << c.says;
        EXPECT_EQ(error.file, "bad.txt");
        EXPECT_EQ(error.line, c.line) << c.says << ": " << error.Text();
        EXPECT_EQ(error.column, c.column) << c.says << ": " << error.Text();
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.Text();
    }
}
}  // namespace
