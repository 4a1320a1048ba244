// The level editor through a designer's build of the game: headless, --editor, a scripted
// mouse; the saved set is read back with the level tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binary_runner.h"
#include "platform/image.h"
#include "test_support.h"

namespace {
TRun Game(const char* binary, const std::string& dir, const std::string& arguments) {
    TGameOptions options;
    options.binary = binary;
    options.dataDir = dir + "/data";
    return RunGame("--headless " + arguments, options);
}

int CellX(int x) {
    return x * 38 + 47 + 19;
}
int CellY(int y) {
    return y * 38 + 122 + 19;
}

TEST(LevelEditorE2E, PaintSavePlayTestAndReadBack) {
    const std::string dir = MakeTempDir("editor-e2e");
    const std::string set = dir + "/copy.cbl";
    std::filesystem::copy_file(std::string(BILGEWIND_TEST_ROOT) + "/default.cbl", set);

    // Pick the third tile of the palette, paint it at (1, 1), (2, 1) and (4, 1), save, play.
    std::string script = "20 move 621 215\n21 click left\n";
    int frame = 30;
    for (const int x : {1, 2, 4}) {
        script += std::to_string(frame) + " move " + std::to_string(CellX(x)) + " " +
                  std::to_string(CellY(1)) + "\n" + std::to_string(frame + 1) + " click left\n";
        frame += 5;
    }
    script += std::to_string(frame) + " move 550 575\n" + std::to_string(frame + 1) +
              " click left\n";  // Save
    script += std::to_string(frame + 10) + " move 50 575\n" + std::to_string(frame + 11) +
              " click left\n";  // Play
    const std::string scriptFile = dir + "/input.txt";
    std::ofstream(scriptFile) << script;
    const std::string editing = dir + "/editing.png", testing = dir + "/testing.png";
    TRun run =
        Game(BILGEWIND_EDITOR_BINARY, dir,
             "--editor \"" + set + "\" --script \"" + scriptFile + "\" --frames " +
                 std::to_string(frame + 60) + " --shot " + std::to_string(frame) + ":\"" + editing +
                 "\" --shot " + std::to_string(frame + 59) + ":\"" + testing + "\"");
    ASSERT_EQ(run.code, 0) << run.out;

    run = RunTool("level show " + ShellQuote(set) + " 0");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("  1  .  2  2  .  2  .  .  .  .  ."), std::string::npos) << run.out;
    // The rest of the island came through the save whole.
    EXPECT_NE(run.out.find("of 80"), std::string::npos) << run.out;

    // The play-test screen has the game's frame without the editor's bar: the Play label's
    // place shows the board's wooden frame, not the bar's cream lettering.
    TPixmap editingShot, testingShot;
    ASSERT_TRUE(LoadPng(editing, editingShot));
    ASSERT_TRUE(LoadPng(testing, testingShot));
    int changed = 0;
    for (int y = 555; y < 595; ++y) {
        for (int x = 0; x < 100; ++x) {
            const uint8_t* a = editingShot.At(x, y);
            const uint8_t* b = testingShot.At(x, y);
            changed += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 400);
}

TEST(LevelEditorE2E, TheShippedGameHasNoWayIn) {
    const std::string dir = MakeTempDir("editor-shipped");
    TRun run = Game(BILGEWIND_GAME_BINARY, dir, "--editor --frames 1");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("unknown option \"--editor\""), std::string::npos) << run.out;
    run = RunCommand(ShellQuote(BILGEWIND_GAME_BINARY) + " --help");
    EXPECT_EQ(run.out.find("--editor"), std::string::npos) << run.out;
    run = RunCommand(ShellQuote(BILGEWIND_EDITOR_BINARY) + " --help");
    EXPECT_NE(run.out.find("--editor [FILE]"), std::string::npos) << run.out;
}

}  // namespace
