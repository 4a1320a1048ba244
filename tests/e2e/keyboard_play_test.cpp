// The real game binary played without the mouse: from the very first start through the menu
// and the map into the first two levels, each finished at par with the board cursor, back to
// the map and the menu, and out through the quit prompt, all by keys. The same level by mouse
// leaves the same record in the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "board_input/board_cursor.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "rules/level.h"
#include "rules/level_play.h"
#include "rules/move.h"
#include "test_support.h"

namespace {

const std::string kIsland = "Dodezi Zizu Vuvido";

// The fewest moves of a level of the shipped set, as the level tool's solver finds them.
std::vector<TMove> Solution(int index) {
    const TRun run =
        RunTool("level solve " + ShellQuote(std::string(BILGEWIND_TEST_ROOT) + "/default.cbl") +
                " " + std::to_string(index) + " --json");
    std::vector<TMove> moves;
    const size_t list = run.out.find("\"solution\": [");
    if (run.code != 0 || list == std::string::npos) {
        ADD_FAILURE() << run.out;
        return moves;
    }
    // Each move is a quoted "X,Y,D", "X,Y" or "X,Y>TX,TY" inside the list.
    size_t pos = list + 13;
    const size_t end = run.out.find(']', pos);
    while (pos < end) {
        const size_t open = run.out.find('"', pos);
        if (open == std::string::npos || open > end) {
            break;
        }
        const size_t close = run.out.find('"', open + 1);
        TMove move;
        EXPECT_TRUE(TMove::Parse(run.out.substr(open + 1, close - open - 1), move));
        moves.push_back(move);
        pos = close + 1;
    }
    return moves;
}

// The keys that play these moves with the board cursor, proved on the level itself with
// the game's rules: the cursor walks to each piece, picks it and slides it.
std::vector<std::string> CursorKeys(int index, const std::vector<TMove>& moves) {
    TLevelPlay play;
    std::string error;
    EXPECT_TRUE(
        OpenLevelPlay(play, std::string(BILGEWIND_TEST_ROOT) + "/default.cbl", index, error))
        << error;
    TLevel& level = play.Level();
    TBoardCursor cursor;
    cursor.Reset(level);
    std::vector<std::string> keys;
    auto press = [&](TBoardCursor::TKey key, const char* name) {
        keys.push_back(name);
        return cursor.Press(level, key);
    };
    press(TBoardCursor::KEY_LEFT, "left");  // shows the cursor
    auto walkTo = [&](int x, int y) {
        while (cursor.GetX() != x) {
            cursor.GetX() < x ? press(TBoardCursor::KEY_RIGHT, "right")
                              : press(TBoardCursor::KEY_LEFT, "left");
        }
        while (cursor.GetY() != y) {
            cursor.GetY() < y ? press(TBoardCursor::KEY_DOWN, "down")
                              : press(TBoardCursor::KEY_UP, "up");
        }
    };
    for (const TMove& move : moves) {
        walkTo(move.x, move.y);
        TBoardCursor::TResult result = press(TBoardCursor::KEY_SELECT, "space");
        if (move.kind == TMove::SLIDE) {
            EXPECT_EQ(result, TBoardCursor::RESULT_PICKED) << move.ToString();
            using S = TLevelStates;
            const struct {
                int direction;
                TBoardCursor::TKey key;
                const char* name;
            } ways[] = {{S::DIR_LEFT, TBoardCursor::KEY_LEFT, "left"},
                        {S::DIR_RIGHT, TBoardCursor::KEY_RIGHT, "right"},
                        {S::DIR_UP, TBoardCursor::KEY_UP, "up"},
                        {S::DIR_DOWN, TBoardCursor::KEY_DOWN, "down"}};
            for (const auto& way : ways) {
                if (way.direction == move.direction) {
                    result = press(way.key, way.name);
                }
            }
        } else if (move.kind == TMove::USE_ITEM) {
            walkTo(move.tx, move.ty);
            result = press(TBoardCursor::KEY_SELECT, "space");
        }
        EXPECT_EQ(result, TBoardCursor::RESULT_PLAYED) << move.ToString();
        keys.push_back("");  // the board settles before the next key
        EXPECT_TRUE(play.Settle());
    }
    EXPECT_TRUE(level.IsBoardClear());
    return keys;
}

// Script lines for keys from a frame on, a few frames apart and a long pause where the
// board settles; the frame after the last key.
int AddKeys(std::string& script, int frame, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (key.empty()) {
            frame += 100;
            continue;
        }
        script += std::to_string(frame) + " key " + key + "\n";
        frame += 4;
    }
    return frame;
}

const TLevelData* Record(const TProfileFileContents& contents, int level) {
    return contents.profiles.empty() ? nullptr
                                     : contents.profiles.front()->FindLevel(kIsland, level);
}

TProfileFileContents ReadProfiles(const std::string& dataDir) {
    TProfileFileContents contents;
    std::string bytes;
    EXPECT_TRUE(ReadFile(dataDir + "/users.cfg", bytes));
    EXPECT_NO_THROW(ReadProfileFile(bytes, contents));
    return contents;
}

TEST(KeyboardPlay, FromTheFirstStartThroughTwoLevelsAtParAndOutWithoutTheMouse) {
    const std::vector<TMove> first = Solution(0), second = Solution(1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string dir = MakeTempDir("keyboard-play");
    const std::string dataDir = dir + "/data";

    // The first start asks for a name; the menu's Play button is the first stop of Tab.
    std::string script =
        "330 key backspace\n331 key backspace\n332 key backspace\n333 key backspace\n"
        "334 key backspace\n335 key backspace\n336 key backspace\n337 key backspace\n"
        "340 type Grace\n350 key enter\n"
        "420 key tab\n430 key enter\n"
        // The map has the first level selected: Enter starts it. The board takes keys once
        // "get ready" has flown out (Space would skip it, but a script cannot see when).
        "530 key enter\n";
    int frame = AddKeys(script, 900, CursorKeys(0, first));
    // The first match's achievement, then the results: Enter is Next Level.
    frame += 40;
    script += std::to_string(frame) + " key enter\n";
    frame += 120;
    script += std::to_string(frame) + " key enter\n";
    frame = AddKeys(script, frame + 320, CursorKeys(1, second));
    // Escape takes the results to the map; Tab twice reaches its Leave button; Escape in
    // the menu asks to quit and Enter says yes.
    frame += 200;
    script += std::to_string(frame) + " key escape\n";
    frame += 100;
    script += std::to_string(frame) + " key tab\n" + std::to_string(frame + 5) + " key tab\n" +
              std::to_string(frame + 10) + " key enter\n";
    frame += 100;
    script += std::to_string(frame) + " key escape\n" + std::to_string(frame + 40) + " key enter\n";
    const int limit = frame + 400;
    ASSERT_TRUE(WriteFileAtomic(dir + "/keys.script", script));

    TGameOptions options;
    options.dataDir = dataDir;
    const TRun run = RunGame("--headless --seed 5 --frames " + std::to_string(limit) +
                                 " --script " + ShellQuote(dir + "/keys.script") + " --shot " +
                                 std::to_string(limit - 1) + ":" + ShellQuote(dir + "/never.png"),
                             options);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"))
        << "the game did not end through the quit prompt; script:\n"
        << script;

    const TProfileFileContents contents = ReadProfiles(dataDir);
    ASSERT_EQ(contents.profiles.size(), 1u);
    EXPECT_EQ(contents.profiles.front()->name, "Grace");
    const TLevelData* one = Record(contents, 0);
    const TLevelData* two = Record(contents, 1);
    ASSERT_NE(one, nullptr) << script;
    ASSERT_NE(two, nullptr) << script;
    EXPECT_EQ(one->moves, int(first.size()));
    EXPECT_EQ(two->moves, int(second.size()));
}

TEST(KeyboardPlay, TheSameLevelByMouseAndByKeysKeepsTheSameRecord) {
    const std::vector<TMove> moves = Solution(0);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(moves[0].kind, TMove::SLIDE);
    const int cx = moves[0].x * 38 + 47 + 19, cy = moves[0].y * 38 + 122 + 19;
    const int dx = TLevelStates::StepX(moves[0].direction) * 76;
    const int dy = TLevelStates::StepY(moves[0].direction) * 76;
    const std::string dir = MakeTempDir("keys-and-mouse");

    // Both start on the map with a fresh profile; level 1's marker is at (170, 400).
    // "Get ready" has flown out by frame 340.
    std::string byMouse = "40 move 170 400\n50 click left\n54 click left\n";
    byMouse += "340 move " + std::to_string(cx) + " " + std::to_string(cy) + "\n345 press left\n";
    byMouse += "350 move " + std::to_string(cx + dx / 2) + " " + std::to_string(cy + dy / 2) +
               "\n355 move " + std::to_string(cx + dx) + " " + std::to_string(cy + dy) +
               "\n360 release left\n";
    // The first match's achievement holds the board until it is answered; then the level
    // is recorded.
    byMouse += "500 move 400 370\n510 click left\n";
    std::string byKeys = "40 key enter\n";
    AddKeys(byKeys, 340, CursorKeys(0, moves));
    byKeys += "510 key enter\n";

    TProfileFileContents results[2];
    const std::string scripts[2] = {byMouse, byKeys};
    for (int i = 0; i < 2; ++i) {
        const std::string dataDir = dir + "/data" + std::to_string(i);
        const std::string file = dir + "/run" + std::to_string(i) + ".script";
        ASSERT_TRUE(WriteFileAtomic(file, scripts[i]));
        TGameOptions options;
        options.dataDir = dataDir;
        const TRun run =
            RunGame("--headless --seed 5 --map --frames 800 --script " + ShellQuote(file), options);
        ASSERT_EQ(run.code, 0) << run.out;
        results[i] = ReadProfiles(dataDir);
    }
    const TLevelData* mouse = Record(results[0], 0);
    const TLevelData* keys = Record(results[1], 0);
    ASSERT_NE(mouse, nullptr) << byMouse;
    ASSERT_NE(keys, nullptr) << byKeys;
    EXPECT_EQ(keys->moves, mouse->moves);
    EXPECT_EQ(keys->highScore, mouse->highScore);
    EXPECT_EQ(keys->coins, mouse->coins);
    EXPECT_EQ(keys->bananas, mouse->bananas);
    EXPECT_EQ(mouse->moves, 1);
}

}  // namespace
