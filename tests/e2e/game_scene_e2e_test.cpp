// Plays a level set through the real game binary: headless, --play, a scripted mouse.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/level.h"
#include "game/level_set_file.h"
#include "game/tile.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int C = TLevel::LAYER_COINS;

struct TRun {
    int code = -1;
    std::string err;
};

// Runs the game with its profiles in dataDir; stderr is kept for the checks.
TRun RunGame(const std::string& dataDir, const std::string& arguments) {
    const std::string errFile = dataDir + "/stderr.txt";
    const std::string command = std::string("\"") + BILGEWIND_GAME_BINARY + "\" --root \"" +
                                BILGEWIND_TEST_ROOT + "\" --data-dir \"" + dataDir + "\" " +
                                arguments + " > /dev/null 2> \"" + errFile + "\"";
    const int status = std::system(command.c_str());
    TRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadFile(errFile, run.err);
    return run;
}

std::string ProfileJson(const std::string& dataDir) {
    const std::string out = dataDir + "/dump.json";
    const std::string command = std::string("\"") + BILGEWIND_TOOL_BINARY + "\" profile dump \"" +
                                dataDir + "/users.cfg\" > \"" + out + "\" 2>&1";
    std::string json;
    if (std::system(command.c_str()) == 0) {
        ReadFile(out, json);
    }
    return json;
}

// Two levels, each finished with two moves: the blue piece at (0, 0) slides right onto its
// partner at (9, 0), over a hidden coin; the pink one at (2, 7) onto (7, 7).
std::string WriteTwoLevelSet(const std::string& dir) {
    std::vector<std::unique_ptr<TLevel>> levels;
    std::vector<const TLevel*> pointers;
    for (int n = 0; n < 2; ++n) {
        auto level = std::make_unique<TLevel>();
        level->SetTile(G, 0, 0, 3);
        level->SetTile(G, 9, 0, 3);
        level->SetTile(C, 4, 0, TTile::COIN);
        level->SetTile(G, 2, 7, 5);
        level->SetTile(G, 7, 7, 5);
        pointers.push_back(level.get());
        levels.push_back(std::move(level));
    }
    const std::string path = dir + "/e2e.cbl";
    EXPECT_TRUE(WriteLevelSet(path, "Test Isle", pointers));
    return path;
}

std::string WriteScript(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/input.txt";
    std::ofstream(path) << text;
    return path;
}

size_t DistinctColours(const TPixmap& frame) {
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += 5) {
        for (int x = 0; x < frame.width; x += 5) {
            const uint8_t* p = frame.At(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return colours.size();
}

// Press on the piece at (0, 0), drag two cells right, release: one move.
std::string DragFirstPieceRight(int frame) {
    return std::to_string(frame) + " move 66 141\n" + std::to_string(frame + 2) + " press left\n" +
           std::to_string(frame + 4) + " move 90 141\n" + std::to_string(frame + 6) +
           " move 142 141\n" + std::to_string(frame + 10) + " release left\n";
}

class GameSceneEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("scene-e2e");
        dataDir = dir + "/data";
        std::filesystem::create_directories(dataDir);
        set = WriteTwoLevelSet(dir);
    }
    std::string dir, dataDir, set;
};

TEST_F(GameSceneEndToEnd, PlayRefusesWhatItCannotPlay) {
    TRun run = RunGame(dataDir, "--headless --frames 5 --play \"" + dir + "/missing.cbl\"");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("cannot read the level set"), std::string::npos) << run.err;
    run = RunGame(dataDir, "--headless --frames 5 --play \"" + set + "\" --level 3");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("has no level 3 (2 playable levels)"), std::string::npos) << run.err;
    run = RunGame(dataDir, "--headless --frames 5 --level 2");
    EXPECT_EQ(run.code, 2);
    std::ofstream(dir + "/junk.cbl") << "no";
    run = RunGame(dataDir, "--headless --frames 5 --play \"" + dir + "/junk.cbl\"");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("is not a level set"), std::string::npos) << run.err;
}

TEST_F(GameSceneEndToEnd, PlayShowsTheBoardWithAFreshProfile) {
    const std::string shot = dir + "/board.png";
    const TRun run = RunGame(dataDir, "--headless --seed 3 --frames 200 --shot 199:" + shot +
                                          " --play \"" + set + "\" --level 2");
    ASSERT_EQ(run.code, 0) << run.err;
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_GT(DistinctColours(frame), 10u);
    // A player was made for the run and kept.
    EXPECT_NE(ProfileJson(dataDir).find("\"profiles\": [{"), std::string::npos);
}

TEST_F(GameSceneEndToEnd, PlaysALevelWithTheMouseAndGoesOnToTheNext) {
    // Skip the get-ready message with a click beside the board, clear the blue pair, close
    // the first-match achievement with its OK button, then clear the pink pair; the results
    // open after the quiet frames that end a level and "next level" is clicked in them.
    std::string script = "40 move 600 560\n42 click left\n";
    script += DragFirstPieceRight(70);
    script += "128 move 400 370\n130 click left\n";
    script +=
        "160 move 142 407\n162 press left\n164 move 180 407\n166 move 218 407\n"
        "170 release left\n171 move 700 60\n";
    script += "420 move 558 531\n424 click left\n";
    const std::string requesterShot = dir + "/requester.png";
    const std::string nextShot = dir + "/next.png";
    const TRun run =
        RunGame(dataDir, "--headless --seed 5 --frames 560 --script \"" + WriteScript(dir, script) +
                             "\" --shot 400:" + requesterShot + " --shot 540:" + nextShot +
                             " --play \"" + set + "\"");
    ASSERT_EQ(run.code, 0) << run.err;

    const std::string json = ProfileJson(dataDir);
    const size_t island = json.find("\"Test Isle\": {\"0\": {");
    ASSERT_NE(island, std::string::npos) << json;
    EXPECT_NE(json.find("\"moves\": 2,", island), std::string::npos) << json;
    // Level 2 was opened but not finished.
    EXPECT_EQ(json.find("\"1\": {", island), std::string::npos) << json;

    TPixmap frame;
    ASSERT_TRUE(LoadPng(requesterShot, frame));
    EXPECT_GT(DistinctColours(frame), 30u);
    ASSERT_TRUE(LoadPng(nextShot, frame));
    EXPECT_GT(DistinctColours(frame), 30u);
}

}  // namespace
