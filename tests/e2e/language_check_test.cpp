// The game checks its language files at start: a translation that lacks a text makes it
// say which and end at once, exit code 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/stream.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& root, const std::string& output) {
    const std::string command = std::string("\"") + BILGEWIND_GAME_BINARY + "\" --root \"" + root +
                                "\" --headless --frames 3 > \"" + output + "\" 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LanguageCheck, MissingGermanKeyIsReportedAndTheGameEnds) {
    const std::string dir = MakeTempDir("langcheck");
    const std::string root = dir + "/root";
    fs::copy(BILGEWIND_TEST_ROOT, root, fs::copy_options::recursive);

    ASSERT_EQ(RunGame(root, dir + "/good.txt"), 0);
    EXPECT_EQ(Slurp(dir + "/good.txt").find("Language File invalid!"), std::string::npos);

    // Drop the combo text from the German file.
    const std::string german = root + "/lang/deutsch.lang";
    std::string text = Slurp(german);
    const size_t at = text.find("\ncombo =");
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 1, text.find('\n', at + 1) - at);
    ASSERT_TRUE(WriteFileAtomic(german, text));

    EXPECT_EQ(RunGame(root, dir + "/bad.txt"), 0);
    EXPECT_EQ(Slurp(dir + "/bad.txt"),
              "ingameMessages/combo not available in language lang/deutsch.lang\n"
              "Language File invalid!\n");

    // A damaged file is an error, not a silent start.
    ASSERT_TRUE(WriteFileAtomic(german, "[ingameMessages]\ncombo = x;y\n"));
    EXPECT_EQ(RunGame(root, dir + "/broken.txt"), 1);
    EXPECT_NE(Slurp(dir + "/broken.txt").find("Expected spacing character before ';'."),
              std::string::npos);
}

}  // namespace
