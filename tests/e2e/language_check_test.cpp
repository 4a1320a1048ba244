// The game checks its language files at start: a translation that lacks a text makes it
// say which and end at once, exit code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "binary_runner.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

TRun RunIn(const std::string& root) {
    TGameOptions options;
    options.root = root;
    return RunGame("--headless --frames 3", options);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LanguageCheck, MissingGermanKeyIsReportedAndTheGameEnds) {
    const std::string dir = MakeTempDir("langcheck");
    const std::string root = dir + "/root";
    fs::copy(BILGEWIND_TEST_ROOT, root, fs::copy_options::recursive);

    const TRun good = RunIn(root);
    ASSERT_EQ(good.code, 0) << good.out;
    EXPECT_EQ(good.out.find("Language File invalid!"), std::string::npos);

    // Drop the combo text from the German file.
    const std::string german = root + "/lang/deutsch.lang";
    std::string text = Slurp(german);
    const size_t at = text.find("\ncombo =");
    ASSERT_NE(at, std::string::npos);
    text.erase(at + 1, text.find('\n', at + 1) - at);
    ASSERT_TRUE(WriteFileAtomic(german, text));

    const TRun bad = RunIn(root);
    EXPECT_EQ(bad.code, 0);
    EXPECT_EQ(bad.out,
              "ingameMessages/combo not available in language lang/deutsch.lang\n"
              "Language File invalid!\n");

    // A damaged file is an error, not a silent start.
    ASSERT_TRUE(WriteFileAtomic(german, "[ingameMessages]\ncombo = x;y\n"));
    const TRun broken = RunIn(root);
    EXPECT_EQ(broken.code, 1);
    // The message box (its text goes to stderr after the game's name) says which file and
    // which line to mend, not only what is wrong.
    EXPECT_NE(broken.out.find(
                  "Captain Bilgewind: lang/deutsch.lang:2: Expected spacing character before ';'."),
              std::string::npos)
        << broken.out;
}

}  // namespace
