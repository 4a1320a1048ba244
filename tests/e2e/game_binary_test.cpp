// Runs the real game binary headless and looks at what it wrote.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "platform/image.h"
#include "test_support.h"

namespace {

// Only the exit status of RunGame with its default options is kept; the output is dropped.
int RunGameCode(const std::string& arguments) {
    return RunGame(arguments).code;
}

TEST(GameBinary, HeadlessRunWritesANonBlankScreenshot) {
    const std::string dir = MakeTempDir("e2e");
    const std::string shot = dir + "/frame.png";
    // Past loading and the splash picture: the main menu.
    ASSERT_EQ(RunGameCode("--headless --seed 1 --frames 330 --shot 329:" + shot), 0);
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    // A blank or single-colour screen fails the count of distinct colours.
    EXPECT_GT(DistinctColours(frame, 7), 10u);
}

TEST(GameBinary, CommandLineErrorsAndInfo) {
    EXPECT_EQ(RunGameCode("--version"), 0);
    EXPECT_EQ(RunGameCode("--help"), 0);
    // Exit code 2 covers an option missing its value (--frames, --renderer), a malformed --shot
    // value and an unknown option, while --version and --help return 0.
    EXPECT_EQ(RunGameCode("--frames"), 2);
    EXPECT_EQ(RunGameCode("--shot nonsense"), 2);
    EXPECT_EQ(RunGameCode("--bogus"), 2);
    EXPECT_EQ(RunGameCode("--renderer"), 2);
}

// --frame-stats accounts for every frame, under the screen that drew it.
TEST(GameBinary, FrameStatsCountEveryFrameByScreen) {
    const TRun run = RunGame("--headless --seed 1 --frames 300 --frame-stats");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("first frame: "), std::string::npos);
    EXPECT_NE(run.out.find("renderer: software"), std::string::npos);
    // Each match captures a screen name in group 1 and that screen's frame count in group 2.
    const std::regex line(R"((\w+): (\d+) frames, [0-9.]+ fps, [0-9.]+ ms CPU a frame)");
    std::vector<std::string> screens;
    int frames = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), line);
         it != std::sregex_iterator(); ++it) {
        screens.push_back((*it)[1]);
        frames += std::stoi((*it)[2]);
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"loading", "mainMenu", "splashScreen1"}));
    // The counts must add up to exactly the --frames value, so no frame is left out or counted
    // under two screens.
    EXPECT_EQ(frames, 300);
}

}  // namespace
