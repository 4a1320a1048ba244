// The real game binary in its widget gallery: the options window opened, the music slider
// dragged and a check box toggled with a scripted mouse, and the profile file it saved.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/image.h"
#include "test_support.h"

namespace {

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

int JsonNumber(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + key.size() + 4);
}

TEST(GalleryEndToEnd, OptionsWindowDragsTheMusicSliderTogglesABoxAndSaves) {
    const std::string dir = MakeTempDir("gallery-e2e");
    const std::string dataDir = dir + "/data";
    const std::string script = dir + "/options.script";
    // The options window opens centred at (140, 70): music slider at (350, 170), the
    // graphics box at (470, 270), OK at the bottom centre.
    std::ofstream(script) << "70 move 92 560\n"
                             "72 click left\n"
                             "90 move 420 182\n"
                             "91 press left\n"
                             "93 move 440 182\n"
                             "95 move 470 182\n"
                             "97 release left\n"
                             "100 move 486 286\n"
                             "102 click left\n"
                             "110 move 400 451\n"
                             "112 click left\n";
    const std::string shot = dir + "/options.png";
    const std::string game = std::string("\"") + BILGEWIND_GAME_BINARY + "\" --root \"" +
                             BILGEWIND_TEST_ROOT + "\" --data-dir \"" + dataDir +
                             "\" --headless --gallery --seed 1 --frames 130 --script \"" + script +
                             "\" --shot 105:\"" + shot + "\" > \"" + dir + "/out.txt\" 2>&1";
    ASSERT_EQ(RunCommand(game), 0);

    const std::string json = Capture(std::string("\"") + BILGEWIND_TOOL_BINARY +
                                     "\" profile dump \"" + dataDir + "/users.cfg\"");
    ASSERT_NE(json.find("\"settings\""), std::string::npos) << json;
    EXPECT_EQ(JsonNumber(json, "music"), 50) << json;
    EXPECT_EQ(JsonNumber(json, "sfx"), 100) << json;
    EXPECT_EQ(JsonNumber(json, "highQuality"), 0) << "the box started checked: " << json;

    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += 9) {
        for (int x = 0; x < frame.width; x += 9) {
            const uint8_t* p = frame.At(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
