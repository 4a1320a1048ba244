// Plays a level set through the real game binary: headless, --play, a scripted mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "game/game_services.h"
#include "level_files/level_set_files.h"
#include "platform/image.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "test_support.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int C = TLevel::LAYER_COINS;

// Runs the game with its profiles in dataDir.
TRun RunIn(const std::string& dataDir, const std::string& arguments) {
    TGameOptions options;
    options.dataDir = dataDir;
    return RunGame(arguments, options);
}

std::string ProfileJson(const std::string& dataDir) {
    const TRun run = RunTool("profile dump " + ShellQuote(dataDir + "/users.cfg"));
    return run.code == 0 ? run.out : "";
}

// Two levels, each finished with two moves: the blue piece at (0, 0) slides right onto its
// partner at (9, 0), over a hidden coin; the pink one at (2, 7) onto (7, 7).
std::string WriteTwoLevelSet(const std::string& dir) {
    std::vector<std::unique_ptr<TLevel>> levels;
    std::vector<const TLevel*> pointers;
    for (int n = 0; n < 2; ++n) {
        auto level = std::make_unique<TLevel>(TGameServices::GetInstance());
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

// Press on the piece at (0, 0), drag two cells right, release: one move.
std::string DragFirstPieceRight(int frame) {
    return std::to_string(frame) + " move 66 141\n" + std::to_string(frame + 2) + " press left\n" +
           std::to_string(frame + 4) + " move 90 141\n" + std::to_string(frame + 6) +
           " move 142 141\n" + std::to_string(frame + 10) + " release left\n";
}

// Skip the get-ready message with a click beside the board, clear the blue pair, close the
// first-match achievement with its OK button, then clear the pink pair; `whileHolding` (script
// lines for frames 163 to 169) happens while the last piece is held.
std::string FinishFirstLevel(const std::string& whileHolding) {
    std::string script = "40 move 600 560\n42 click left\n";
    script += DragFirstPieceRight(70);
    script += "128 move 400 370\n130 click left\n";
    script += "160 move 142 407\n162 press left\n164 move 180 407\n" + whileHolding +
              "166 move 218 407\n170 release left\n171 move 700 60\n";
    return script;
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
    TRun run = RunIn(dataDir, "--headless --frames 5 --play \"" + dir + "/missing.cbl\"");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("cannot read the level set"), std::string::npos) << run.out;
    run = RunIn(dataDir, "--headless --frames 5 --play \"" + set + "\" --level 3");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("has no level 3 (2 playable levels)"), std::string::npos) << run.out;
    run = RunIn(dataDir, "--headless --frames 5 --level 2");
    EXPECT_EQ(run.code, 2);
    std::ofstream(dir + "/junk.cbl") << "no";
    run = RunIn(dataDir, "--headless --frames 5 --play \"" + dir + "/junk.cbl\"");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("is not a level set"), std::string::npos) << run.out;
}

TEST_F(GameSceneEndToEnd, PlayShowsTheBoardWithAFreshProfile) {
    const std::string shot = dir + "/board.png";
    const TRun run = RunIn(dataDir, "--headless --seed 3 --frames 200 --shot 199:" + shot +
                                        " --play \"" + set + "\" --level 2");
    ASSERT_EQ(run.code, 0) << run.out;
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_GT(DistinctColours(frame, 5), 10u);
    // A player was made for the run and kept.
    EXPECT_NE(ProfileJson(dataDir).find("\"profiles\": [{"), std::string::npos);
}

TEST_F(GameSceneEndToEnd, PlaysALevelWithTheMouseAndGoesOnToTheNext) {
    // The results open after the quiet frames that end a level and "next level" is clicked.
    std::string script = FinishFirstLevel("");
    script += "420 move 558 531\n424 click left\n";
    const std::string requesterShot = dir + "/requester.png";
    const std::string nextShot = dir + "/next.png";
    const TRun run =
        RunIn(dataDir, "--headless --seed 5 --frames 560 --script \"" + WriteScript(dir, script) +
                           "\" --shot 400:" + requesterShot + " --shot 540:" + nextShot +
                           " --play \"" + set + "\"");
    ASSERT_EQ(run.code, 0) << run.out;

    const std::string json = ProfileJson(dataDir);
    const size_t island = json.find("\"Test Isle\": {\"0\": {");
    ASSERT_NE(island, std::string::npos) << json;
    EXPECT_NE(json.find("\"moves\": 2,", island), std::string::npos) << json;
    // Level 2 was opened but not finished.
    EXPECT_EQ(json.find("\"1\": {", island), std::string::npos) << json;

    TPixmap frame;
    ASSERT_TRUE(LoadPng(requesterShot, frame));
    EXPECT_GT(DistinctColours(frame, 5), 30u);
    ASSERT_TRUE(LoadPng(nextShot, frame));
    EXPECT_GT(DistinctColours(frame, 5), 30u);
}

// Mean absolute channel difference of two frames over a rectangle.
double MeanDifference(const TPixmap& a, const TPixmap& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : 0;
}

TEST_F(GameSceneEndToEnd, EnterPressedDuringPlayLeavesTheResultsOpen) {
    // Enter pressed while the last piece is held: the results open later and must wait for
    // the player, not take that Enter as "next level".
    const std::string script = FinishFirstLevel("165 key enter\n");
    const std::string early = dir + "/early.png";
    const std::string late = dir + "/late.png";
    const TRun run = RunIn(dataDir, "--headless --seed 5 --frames 560 --script \"" +
                                        WriteScript(dir, script) + "\" --shot 400:" + early +
                                        " --shot 540:" + late + " --play \"" + set + "\"");
    ASSERT_EQ(run.code, 0) << run.out;
    TPixmap first, second;
    ASSERT_TRUE(LoadPng(early, first));
    ASSERT_TRUE(LoadPng(late, second));
    // The requester's row of buttons is still there, unchanged, long after it opened.
    EXPECT_LT(MeanDifference(first, second, 175, 505, 625, 555), 2.0);
}

TEST_F(GameSceneEndToEnd, PlayFindsASetOfTheGameFolderByName) {
    const std::string shot = dir + "/default.png";
    TRun run = RunIn(dataDir, "--headless --frames 60 --shot 59:" + shot + " --play default");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_GT(ShotColours(shot, 5), 10u);
    // A name that matches nothing lists what there is.
    run = RunIn(dataDir, "--headless --frames 5 --play nosuchisland");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("cannot read the level set \"nosuchisland\"; the game folder has: "
                           "default nellharlow"),
              std::string::npos)
        << run.out;
}

}  // namespace
