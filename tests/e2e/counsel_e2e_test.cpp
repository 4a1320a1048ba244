// The captain's counsel through the real game binary: a hint bought with coins and followed
// finishes the first level at its proven par, the map then pins the par mark to its marker;
// a lost board makes the captain warn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binary_runner.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "test_support.h"

namespace {
constexpr const char* kMainIsland = "Dodezi Zizu Vuvido";

class CounselEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempDir("counsel-e2e");
        dataDir = dir + "/data";
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        TUserProfile::Reset();
        TSystemFullaccess::Reset();
    }

    // A player who collected `coins` coins on another island and nothing on the main one.
    void WriteProfileWithCoins(int coins) {
        TUserProfile::Reset();
        TSystemFullaccess::SetOverride(dataDir);
        TUserProfile& player = TUserProfile::AddNewUser();
        player.AddLevelScore("Test Isle", 0, 100, 1000, 1, coins, 0);
        TUserProfile::Settings() = {0, 80, 100, 1, 1};
        ASSERT_TRUE(TUserProfile::Save());
        TUserProfile::Reset();
        TSystemFullaccess::Reset();
    }

    std::unique_ptr<TUserProfile> ReadPlayer() {
        std::string bytes;
        EXPECT_TRUE(ReadFile(dataDir + "/users.cfg", bytes));
        TProfileFileContents contents;
        ReadProfileFile(bytes, contents);
        EXPECT_EQ(contents.profiles.size(), 1u);
        return contents.profiles.empty() ? nullptr : std::move(contents.profiles[0]);
    }

    TRun Run(const std::string& script, const std::string& arguments) {
        const std::string path = dir + "/input.txt";
        std::ofstream(path) << script;
        TGameOptions options;
        options.dataDir = dataDir;
        return RunGame("--headless --seed 5 --script \"" + path + "\" " + arguments, options);
    }

    // How many pixels of the box are near the colour (each channel within 40).
    static int Near(const TPixmap& frame, int x0, int y0, int x1, int y1, int r, int g, int b) {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const uint8_t* p = frame.At(x, y);
                count +=
                    std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40
                        ? 1
                        : 0;
            }
        }
        return count;
    }

    std::string dir, dataDir;
};

TEST_F(CounselEndToEnd, AHintFollowedFinishesAtParAndTheMapMarksIt) {
    WriteProfileWithCoins(9);
    // Skip the get-ready message, ask the spyglass, slide the glowing piece (1, 4) to the
    // right as the arrow says, close the achievement it earns, then leave the results for
    // the map.
    const std::string script =
        "40 move 600 560\n42 click left\n"
        "80 move 372 60\n82 click left\n"
        "100 move 104 293\n102 press left\n104 move 130 293\n106 move 180 293\n"
        "110 release left\n111 move 700 560\n"
        "160 move 400 370\n162 click left\n"  // OK to the first-match achievement
        "380 move 250 531\n384 click left\n";
    const std::string hintShot = dir + "/hint.png", mapShot = dir + "/map.png";
    const TRun run = Run(script, "--frames 520 --shot 95:" + hintShot + " --shot 360:" + dir + "/results.png --shot 510:" + mapShot +
                                     " --play default.cbl --level 1");
    ASSERT_EQ(run.code, 0) << run.out;

    const auto player = ReadPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetBestMoves(kMainIsland, 0), 1);  // the level's proven par
    EXPECT_EQ(player->hintCoins, 5);
    EXPECT_EQ(player->GetCoins(), 4);

    TPixmap frame;
    ASSERT_TRUE(LoadPng(hintShot, frame));
    // The glow's rim round cell (1, 4), and the arrow right of it, its wide head outermost.
    EXPECT_GT(Near(frame, 85, 274, 122, 276, 255, 214, 90), 20);
    EXPECT_GT(Near(frame, 124, 280, 162, 306, 224, 80, 60), 20);
    EXPECT_GT(Near(frame, 148, 280, 156, 286, 224, 80, 60), 3);
    EXPECT_EQ(Near(frame, 124, 280, 132, 286, 224, 80, 60), 0);
    ASSERT_TRUE(LoadPng(mapShot, frame));
    // The par mark's coral rosette on the upper right of the first marker (170, 400).
    EXPECT_GT(Near(frame, 172, 384, 186, 398, 224, 80, 60), 10);
}

TEST_F(CounselEndToEnd, WithoutCoinsTheSpyglassShowsNothingAndCostsNothing) {
    WriteProfileWithCoins(4);
    const std::string script = "40 move 600 560\n42 click left\n80 move 372 60\n82 click left\n";
    const std::string shot = dir + "/hint.png";
    const TRun run =
        Run(script, "--frames 100 --shot 95:" + shot + " --play default.cbl --level 1");
    ASSERT_EQ(run.code, 0) << run.out;
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_LT(Near(frame, 85, 274, 122, 276, 255, 214, 90), 5);
    EXPECT_EQ(ReadPlayer()->hintCoins, 0);
}
}  // namespace
