/*
 * Checks the level record format and every reader of level-set files. TRecord and Header write raw
 * bytes in the layout the readers expect: a header with a length-prefixed island name and a level
 * count, then 300 cells per level, each either -1 or an id followed by a key length and the key,
 * and a trailing parrot byte. Boards round-trip through Save/Load and WriteLevelSet/ReadLevelSet,
 * levels load from the current set, and damaged bytes go to ParseLevelSet, GetLevelCount,
 * ReadLevelSet and InitAndLoad, which must agree on how many levels are readable and how damage is
 * reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/byte_stream.h"
#include "app/game_event.h"
#include "board_fixture.h"
#include "game/game_services.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "player/level_data.h"
#include "rules/game.h"
#include "rules/level_set_file.h"

namespace {
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// Raw level records, written by hand the way the format lays them out.
struct TRecord {
    // cells counts the cells written so far, so Finish knows how many empty cells are still needed
    // to reach 300.
    TByteStream bytes;
    int cells = 0;
    // Each empty cell is a single int of -1, with no key length after it.
    void Empty(int n = 1) {
        for (int i = 0; i < n; ++i, ++cells) {
            bytes.WriteInt(-1);
        }
    }
    // An occupied cell is its id, the key length as a 32-bit int and then the key bytes, so an
    // empty key still writes its zero length.
    void Tile(int id, const std::string& key = "") {
        bytes.WriteInt(id);
        bytes.WriteInt(int32_t(key.size()));
        bytes.WriteString(key);
        ++cells;
    }
    // Pads the record with empty cells up to 300, then writes the parrot byte; cells is counted
    // layer by layer, with y running fastest within each column.
    std::string Finish(bool parrot = false) {
        Empty(300 - cells);
        bytes.WriteByte(parrot ? 1 : 0);
        return bytes.Data();
    }
};

// The name's length as a 32-bit int, the name bytes, then the level count.
std::string Header(const std::string& name, int count) {
    TByteStream s;
    s.WriteInt(int32_t(name.size()));
    s.WriteString(name);
    s.WriteInt(count);
    return s.Data();
}

// Six tiles round-trip through Save and Load with their ids, keys, positions and the parrot flag.
// The saved record is 1 + 294 × 4 + 6 × 8 + 2 + 3 = 1230 bytes, and a board with no tiles saves
// 300 × 4 + 1 = 1201.
TEST_F(BoardTest, SaveThenLoadGivesTheSameIdsKeysAndParrot) {
    Build({{C, 2, 3, TTile::COIN},
           {G, 0, 0, 5},
           {G, 9, 9, TTile::HINT_TILE, "h1"},
           {G, 4, 4, TTile::WALL, "odd"},
           {F, 1, 2, TTile::TELEPORTER},
           {F, 4, 4, TTile::ICE}},
          true);
    TByteStream saved;
    level->Save(saved);
    TLevel loaded(TGameServices::GetInstance());
    loaded.World().editorMode = true;
    ASSERT_TRUE(loaded.Load(saved));
    // Load must consume exactly the bytes that Save wrote, with nothing left over.
    EXPECT_EQ(saved.Remaining(), 0u);
    EXPECT_TRUE(loaded.GetParrot());
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                ASSERT_EQ(loaded.GetId(layer, x, y), level->GetId(layer, x, y));
                if (const TTile* tile = loaded.GetTile(layer, x, y)) {
                    EXPECT_EQ(tile->locaKey, level->GetTile(layer, x, y)->locaKey);
                    EXPECT_EQ(tile->posX, x);
                    EXPECT_EQ(tile->posY, y);
                }
            }
        }
    }
    EXPECT_EQ(loaded.GetNoOfCoins(), 1);
    EXPECT_EQ(loaded.GetAllCoins(), 1);
    // Size: 1 byte plus 4 per empty cell and 8 plus the key per occupied cell.
    EXPECT_EQ(saved.Data().size(), size_t(1 + 294 * 4 + 6 * 8 + 2 + 3));
    TLevel empty(TGameServices::GetInstance());
    TByteStream emptyRecord;
    empty.Save(emptyRecord);
    EXPECT_EQ(emptyRecord.Data().size(), 1201u);
}

TEST_F(BoardTest, LoadResolvesHintTextsAndRaisesHintArrows) {
    TRecord record;
    // The game layer starts at cell 100, and inside a layer the cell index is x × 10 + y, so (3,4)
    // is cell 134.
    record.Empty(100 + 3 * 10 + 4);  // game layer, cell (3, 4)
    record.Tile(TTile::HINT_TILE, "hx");
    TByteStream stream(record.Finish());
    ASSERT_TRUE(level->Load(stream));
    const TTile* hint = level->GetTile(G, 3, 4);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->msg, "hx");
    TGameEvent* event = TGameEventSystem::PullEvent();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->id, TGameEvent::HINT_ARROW);
    auto* arrow = static_cast<TGameEventHintArrow*>(event);
    // The arrow for (3,4) is expected at X = 3 × 38 + 47 = 161 and Y = 4 × 38 + 122 = 274, shown
    // for 7000 and tied to the loaded hint tile.
    EXPECT_EQ(arrow->X, 3 * 38 + 47);
    EXPECT_EQ(arrow->Y, 4 * 38 + 122);
    EXPECT_EQ(arrow->duration, 7000);
    EXPECT_EQ(arrow->connectedTile, hint);
    level.reset();  // the event must not keep a dead tile
    EXPECT_EQ(arrow->connectedTile, nullptr);
}

// Three entries are written, one of them nullptr; all three read back, the third as a board with
// no tiles. The island name, which holds a non-ASCII byte, must come back byte for byte, and a
// missing file gives LEVEL_SET_CANNOT_OPEN.
TEST_F(BoardTest, WholeSetWriteAndReadRoundTrip) {
    const std::string dir = MakeTempDir("levelset");
    const std::string path = dir + "/set.cbl";
    Build({{G, 1, 1, 3}, {F, 2, 2, TTile::GOLDEN_FIELD}}, true);
    TLevel second(TGameServices::GetInstance());
    second.SetTile(G, 5, 5, TTile::SKULL, "k");
    ASSERT_TRUE(WriteLevelSet(path, "Isla \xe9", {level.get(), &second, nullptr}));
    TLevelSetContents contents;
    ASSERT_EQ(ReadLevelSet(path, contents), LEVEL_SET_OK);
    EXPECT_EQ(contents.islandName, "Isla \xe9");
    ASSERT_EQ(contents.levels.size(), 3u);
    EXPECT_EQ(contents.levels[0]->GetId(G, 1, 1), 3);
    EXPECT_TRUE(contents.levels[0]->GetParrot());
    EXPECT_EQ(contents.levels[1]->GetTile(G, 5, 5)->locaKey, "k");
    EXPECT_FALSE(contents.levels[1]->GetParrot());
    EXPECT_EQ(contents.levels[2]->GetId(G, 1, 1), -1);
    EXPECT_EQ(ReadLevelSet(dir + "/missing.cbl", contents), LEVEL_SET_CANNOT_OPEN);
}

TEST_F(BoardTest, BoardLoadsItsLevelFromTheCurrentSet) {
    const std::string path = MakeTempDir("levelset") + "/set.cbl";
    TRecord first;
    first.Tile(TTile::COIN);
    TRecord second;
    second.Empty(100);
    second.Tile(7, "abc");  // a key inside a skipped record moves the reader by its length
    // The first record has a coin in coin-layer cell 0; the second has id 7 with the key "abc" at
    // game-layer (0,0) and sets the parrot flag.
    const std::string bytes = Header("Nest", 2) + first.Finish() + second.Finish(true);
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    TGame::GetInstance().SetCurrentLevelset(path);
    level->SetLevelSet(ReadLevelSetToPlay(path));
    // Loading level 1 must skip the first record whole, so the coin layer stays empty and the tile
    // and parrot come from the second record, which also switches on the panel's parrot.
    ASSERT_TRUE(level->InitAndLoad(1, true, false));
    EXPECT_EQ(level->GetLevelCount(), 2);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), "Nest");
    EXPECT_EQ(level->GetId(G, 0, 0), 7);
    EXPECT_TRUE(level->GetParrot());
    EXPECT_TRUE(panel->renderParrot);
    EXPECT_EQ(level->GetId(C, 0, 0), -1);
    // Opening a level beyond the set ends the game.
    TGameEventSystem::Reset();
    // Level 2 is past the two levels in the set, so loading fails; the second event pulled must be
    // GAME_OVER with the reason ISLAND_DONE.
    EXPECT_FALSE(level->InitAndLoad(2, true, false));
    ASSERT_NE(TGameEventSystem::PullEvent(), nullptr);
    const auto over = TGameEventSystem::PullEvent();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->id, TGameEvent::GAME_OVER);
    EXPECT_EQ(static_cast<const TGameEventGameOver&>(*over).reason, TGameEventGameOver::ISLAND_DONE)
        << "the game-over panel says the island is done";
}

TEST_F(BoardTest, BoardPlaysTheSetItWasHandedWithoutOpeningAFile) {
    const std::string path = MakeTempDir("levelset") + "/set.cbl";
    TRecord first;
    first.Empty(100);
    first.Tile(3);
    TRecord second;
    second.Empty(100);
    second.Tile(5);
    ASSERT_TRUE(WriteFileAtomic(path, Header("Held", 2) + first.Finish() + second.Finish()));
    level->SetLevelSet(ReadLevelSetToPlay(path));
    TGame::GetInstance().SetCurrentLevelset(path);
    // The file is deleted after being read, so both the first load and CompleteAndGoToNextLevel
    // must work from the set held in memory, whose second level has id 5 at game-layer (0,0).
    std::filesystem::remove(path);
    ASSERT_TRUE(level->InitAndLoad(0, true, false));
    level->CompleteAndGoToNextLevel();
    EXPECT_EQ(level->GetId(G, 0, 0), 5);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), "Held");
    // Without a set there is no level to open: the game ends as for a missing file.
    level->SetLevelSet(nullptr);
    TGameEventSystem::Reset();
    EXPECT_FALSE(level->InitAndLoad(0, true, false));
    const TGameEvent* over = TGameEventSystem::PullEvent();
    ASSERT_NE(over, nullptr);
    ASSERT_EQ(over->id, TGameEvent::GAME_OVER);
    EXPECT_EQ(static_cast<const TGameEventGameOver&>(*over).reason,
              TGameEventGameOver::LEVEL_DAMAGED);
}

// levelsRead is how many levels ParseLevelSet returns; damagedLevel is checked only when damaged
// is true, and -1 there marks damage that is not inside any level record.
struct TDamage {
    const char* name;
    std::string bytes;
    int levelsRead;
    bool damaged;
    int damagedLevel;
};

TEST_F(BoardTest, DamagedSetsAreBoundedAndReported) {
    TRecord good;
    good.Tile(2);
    const std::string goodRecord = good.Finish();
    TRecord badId;
    badId.Tile(49, "xy");
    badId.bytes.WriteInt(-7);  // any negative id is an empty cell without a key
    // The raw -7 bypasses Tile, so cells is bumped by hand to keep Finish's padding at 300 cells
    // in total.
    ++badId.cells;
    badId.Tile(5);
    const std::string badIdRecord = badId.Finish();
    TRecord hugeKey;
    hugeKey.bytes.WriteInt(3);
    // Nothing follows this length and Finish is never called, so the record ends right after the
    // claimed key size.
    hugeKey.bytes.WriteInt(1 << 30);
    TRecord longKey;
    longKey.Tile(3, std::string(5000, 'k'));
    const std::vector<TDamage> cases = {
        {"count larger than the records", Header("A", 5) + goodRecord + goodRecord, 2, false, -1},
        {"negative count", Header("A", -3) + goodRecord, 0, false, -1},
        {"cut inside the second record", Header("A", 2) + goodRecord + goodRecord.substr(0, 700), 1,
         true, 1},
        {"cut before the parrot byte", Header("A", 1) + goodRecord.substr(0, goodRecord.size() - 1),
         0, true, 0},
        {"key longer than the file", Header("A", 1) + hugeKey.bytes.Data(), 0, true, 0},
        {"key over the sane bound", Header("A", 1) + longKey.Finish(), 0, true, 0},
        {"ids out of range leave cells empty", Header("A", 1) + badIdRecord, 1, false, -1},
        {"name longer than the file", std::string("\xff\xff\x00\x00", 4) + "ab", 0, true, -1},
        {"empty file", std::string(), 0, true, -1},
        {"count of zero", Header("Zero", 0), 0, false, -1},
    };
    for (const TDamage& c : cases) {
        const TLevelSetContents contents = ParseLevelSet(c.bytes);
        EXPECT_EQ(int(contents.levels.size()), c.levelsRead) << c.name;
        EXPECT_EQ(contents.damaged, c.damaged) << c.name;
        if (c.damaged) {
            EXPECT_EQ(contents.damagedLevel, c.damagedLevel) << c.name;
        }
    }
    // The out-of-range id 49 leaves (0,0) empty, yet its key "xy" is still skipped: the -7 lands
    // on (0,1) and id 5 on (0,2), which is only possible if the key bytes were consumed.
    const TLevelSetContents ids = ParseLevelSet(Header("A", 1) + badIdRecord);
    ASSERT_EQ(ids.levels.size(), 1u);
    EXPECT_EQ(ids.levels[0]->GetId(C, 0, 0), -1);
    EXPECT_EQ(ids.levels[0]->GetId(C, 0, 1), -1);
    EXPECT_EQ(ids.levels[0]->GetId(C, 0, 2), 5);
}

// For each file, GetLevelCount, ReadLevelSet and InitAndLoad must agree on the number of readable
// levels. A count larger than the records gives the records present, and a cut or bad record stops
// reading before it, so the over-long key in the second level leaves only 1. The loop runs one
// past the last level, and that load must fail.
TEST_F(BoardTest, EveryReaderOfASetAgreesOnItsLevels) {
    TRecord good;
    good.Tile(2);
    const std::string record = good.Finish();
    TRecord longKey;
    longKey.Tile(3, std::string(5000, 'k'));
    const struct {
        const char* name;
        std::string bytes;
        int levels;
    } cases[] = {
        {"whole", Header("A", 2) + record + record, 2},
        {"count larger than the records", Header("A", 5) + record + record + record, 3},
        {"cut inside the third record", Header("A", 3) + record + record + record.substr(0, 9), 2},
        {"a key over the sane bound", Header("A", 3) + record + longKey.Finish() + record, 1},
        {"a header cut short", Header("A", 2).substr(0, 6), 0},
    };
    const std::string dir = MakeTempDir("agree");
    for (const auto& c : cases) {
        const std::string path = dir + "/set.cbl";
        ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        EXPECT_EQ(TLevelData::GetLevelCount(path), c.levels) << c.name;
        TLevelSetContents contents;
        ReadLevelSet(path, contents);
        EXPECT_EQ(int(contents.levels.size()), c.levels) << c.name;
        // TGame is reset for each case so that the set chosen in the previous case does not carry
        // over.
        TGame::Reset();
        TGame::GetInstance().SetCurrentLevelset(path);
        for (int n = 0; n <= c.levels; ++n) {
            TLevel board(TGameServices::GetInstance());
            board.SetLevelSet(ReadLevelSetToPlay(path));
            EXPECT_EQ(board.InitAndLoad(n, true, false), n < c.levels) << c.name << " level " << n;
            EXPECT_EQ(board.GetLevelCount(), c.levels) << c.name;
        }
    }
}

// The header claims 3 levels, but only one record is whole and the second stops after 400 bytes.
// Level 0 loads and the count is 1. Level 1, on a fresh board, fails, and the second event pulled
// must be GAME_OVER with the reason LEVEL_DAMAGED.
TEST_F(BoardTest, DamagedLevelEndsTheGameInsteadOfCrashing) {
    const std::string path = MakeTempDir("levelset") + "/cut.cbl";
    TRecord good;
    good.Tile(2);
    const std::string record = good.Finish();
    ASSERT_TRUE(WriteFileAtomic(path, Header("Cut", 3) + record + record.substr(0, 400)));
    TGame::GetInstance().SetCurrentLevelset(path);
    level->SetLevelSet(ReadLevelSetToPlay(path));
    EXPECT_TRUE(level->InitAndLoad(0, true, false));
    EXPECT_EQ(level->GetLevelCount(), 1);
    TGameEventSystem::Reset();
    TLevel other(TGameServices::GetInstance());
    other.SetLevelSet(ReadLevelSetToPlay(path));
    EXPECT_FALSE(other.InitAndLoad(1, true, false));
    ASSERT_NE(TGameEventSystem::PullEvent(), nullptr);
    const auto over = TGameEventSystem::PullEvent();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->id, TGameEvent::GAME_OVER);
    EXPECT_EQ(static_cast<const TGameEventGameOver&>(*over).reason,
              TGameEventGameOver::LEVEL_DAMAGED);
    // A set that cannot be opened ends the game too.
    TGame::GetInstance().SetCurrentLevelset(path + ".missing");
    TLevel missing(TGameServices::GetInstance());
    missing.SetLevelSet(ReadLevelSetToPlay(path + ".missing"));
    EXPECT_FALSE(missing.InitAndLoad(0, true, false));
}
}  // namespace
