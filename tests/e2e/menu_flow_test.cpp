// The real game binary, headless, from a fresh data folder: loading, splash, the first-start
// name requester, the achievements and highscore screens and back, the options window, and
// the quit prompt ("no", then "yes").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "binary_runner.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "test_support.h"

namespace {

// Frames of the script below; the fader takes 20 frames each way and the shipped splash
// picture stays 3 seconds.
constexpr int kFrameLimit = 3000;

const char* const kScript =
    "# the name requester is in front of the menu on the very first start\n"
    "330 key backspace\n331 key backspace\n332 key backspace\n333 key backspace\n"
    "334 key backspace\n335 key backspace\n336 key backspace\n337 key backspace\n"
    "340 type Anne Bonny\n"
    "350 key enter\n"
    "# achievements and back\n"
    "460 move 400 270\n470 click left\n"
    "550 move 600 300\n"
    "570 move 730 571\n580 click left\n"
    "# highscores and back\n"
    "760 move 400 320\n770 click left\n"
    "870 move 400 571\n880 click left\n"
    "# the options window, closed with its OK button\n"
    "1060 move 400 220\n1070 click left\n"
    "1120 move 400 541\n1130 click left\n"
    "# Escape asks; no stays, yes leaves\n"
    "1200 key escape\n"
    "1240 move 520 350\n1250 click left\n"
    "1300 key escape\n"
    "1330 move 275 347\n1340 click left\n";

struct TShot {
    int frame;
    const char* name;
};
const TShot kShots[] = {
    {300, "first-start"}, {400, "menu"},     {540, "amulet"},       {560, "amulet-hover"},
    {850, "table"},       {1100, "options"}, {1230, "quit-prompt"}, {kFrameLimit - 1, "never"}};

TEST(MenuFlow, FirstStartThroughEveryMenuScreenToQuit) {
    const std::string dir = MakeTempDir("menu-flow");
    const std::string dataDir = dir + "/data";
    const std::string script = dir + "/menu.script";
    ASSERT_TRUE(WriteFileAtomic(script, kScript));
    std::string arguments = "--headless --seed 7 --frames " + std::to_string(kFrameLimit) +
                            " --script \"" + script + "\"";
    for (const TShot& shot : kShots) {
        arguments += " --shot " + std::to_string(shot.frame) + ":" + dir + "/" + shot.name + ".png";
    }
    TGameOptions options;
    options.dataDir = dataDir;
    const TRun run = RunGame(arguments, options);
    EXPECT_EQ(run.code, 0) << run.out;
    // Ended by "yes", not by the frame limit.
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));

    std::string bytes;
    ASSERT_TRUE(ReadFile(dataDir + "/users.cfg", bytes));
    TProfileFileContents contents;
    ReadProfileFile(bytes, contents);
    ASSERT_EQ(contents.profiles.size(), 1u);
    EXPECT_EQ(contents.profiles[0]->name, "Anne Bonny");
    EXPECT_EQ(contents.currentId, contents.profiles[0]->id);

    for (const TShot& shot : kShots) {
        if (shot.frame < kFrameLimit - 1) {
            EXPECT_GT(ShotColours(dir + "/" + shot.name + ".png", 7), 10u) << shot.name;
        }
    }
}

// From the map, the achievements and the highscores Escape goes back to the menu, where it
// asks about quitting; Enter answers "yes". Every step must work for the run to end early.
TEST(MenuFlow, EscapeGoesBackFromEveryScreenWithAWayBack) {
    const std::string dir = MakeTempDir("escape-back");
    const std::string script = dir + "/escape.script";
    ASSERT_TRUE(WriteFileAtomic(script,
                                "100 key escape\n"
                                "250 move 400 270\n260 click left\n"
                                "400 key escape\n"
                                "550 move 400 320\n560 click left\n"
                                "700 key escape\n"
                                "850 key escape\n"
                                "900 key enter\n"));
    const std::string never = dir + "/never.png";
    const TRun run = RunGame("--headless --seed 7 --frames 1200 --script \"" + script +
                             "\" --shot 1199:\"" + never + "\" --map");
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_FALSE(std::filesystem::exists(never));
}

}  // namespace
