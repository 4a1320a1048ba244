// Runs the real game binary headless and looks at what it wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/image.h"
#include "test_support.h"

namespace {

// Each run keeps its profiles in a folder of its own, never in the tester's home.
int RunGame(const std::string& arguments) {
    const std::string dataDir = MakeTempDir("e2e-data");
    const std::string command = std::string("\"") + BILGEWIND_GAME_BINARY + "\" --root \"" +
                                BILGEWIND_TEST_ROOT + "\" --data-dir \"" + dataDir + "\" " +
                                arguments + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinary, HeadlessRunWritesANonBlankScreenshot) {
    const std::string dir = MakeTempDir("e2e");
    const std::string shot = dir + "/frame.png";
    // Past loading and the splash picture: the main menu.
    ASSERT_EQ(RunGame("--headless --seed 1 --frames 330 --shot 329:" + shot), 0);
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    // Count distinct colours: a blank or black frame has one or two.
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += 7) {
        for (int x = 0; x < frame.width; x += 7) {
            const uint8_t* p = frame.At(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 10u);
}

TEST(GameBinary, CommandLineErrorsAndInfo) {
    EXPECT_EQ(RunGame("--version"), 0);
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_EQ(RunGame("--frames"), 2);
    EXPECT_EQ(RunGame("--shot nonsense"), 2);
    EXPECT_EQ(RunGame("--bogus"), 2);
}

}  // namespace
