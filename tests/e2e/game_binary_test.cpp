// Runs the real game binary headless and looks at what it wrote.
#include <gtest/gtest.h>

#include <string>

#include "binary_runner.h"
#include "platform/image.h"
#include "test_support.h"

namespace {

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
    EXPECT_GT(DistinctColours(frame, 7), 10u);
}

TEST(GameBinary, CommandLineErrorsAndInfo) {
    EXPECT_EQ(RunGameCode("--version"), 0);
    EXPECT_EQ(RunGameCode("--help"), 0);
    EXPECT_EQ(RunGameCode("--frames"), 2);
    EXPECT_EQ(RunGameCode("--shot nonsense"), 2);
    EXPECT_EQ(RunGameCode("--bogus"), 2);
}

}  // namespace
