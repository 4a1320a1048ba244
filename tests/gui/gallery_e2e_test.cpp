// The real game binary in its widget gallery: the options window opened, the music slider
// dragged and a check box toggled with a scripted mouse, and the profile file it saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "binary_runner.h"
#include "platform/image.h"
#include "test_support.h"

namespace {

int JsonNumber(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size() + 4);
}

TEST(GalleryEndToEnd, OptionsWindowDragsTheMusicSliderTogglesABoxAndSaves) {
    const std::string dir = MakeTempDir("gallery-e2e");
    const std::string dataDir = dir + "/data";
    const std::string script = dir + "/options.script";
    // The options window opens at (140, 10): music slider at (350, 110), the graphics box at
    // (470, 210), OK at the bottom centre.
    std::ofstream(script) << "70 move 92 560\n"
                             "72 click left\n"
                             "90 move 420 122\n"
                             "91 press left\n"
                             "93 move 440 122\n"
                             "95 move 470 122\n"
                             "97 release left\n"
                             "100 move 486 226\n"
                             "102 click left\n"
                             "110 move 400 541\n"
                             "112 click left\n";
    const std::string shot = dir + "/options.png";
    TGameOptions options;
    options.dataDir = dataDir;
    const TRun run = RunGame("--headless --gallery --seed 1 --frames 130 --script \"" + script +
                                 "\" --shot 105:\"" + shot + "\"",
                             options);
    ASSERT_EQ(run.code, 0) << run.out;

    const std::string json = RunTool("profile dump " + ShellQuote(dataDir + "/users.cfg")).out;
    ASSERT_NE(json.find("\"settings\""), std::string::npos) << json;
    EXPECT_EQ(JsonNumber(json, "music"), 50) << json;
    EXPECT_EQ(JsonNumber(json, "sfx"), 100) << json;
    EXPECT_EQ(JsonNumber(json, "highQuality"), 0) << "the box started checked: " << json;

    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_GT(DistinctColours(frame, 9), 20u);
}

}  // namespace
