/*
 * Tests the TLocalization singleton over language files written to a temporary folder. Languages
 * are added with a flag that marks the default. FindMissingKeys and Validate compare each other
 * language against the default's keys, and lookups use only the current language. The fixture
 * resets the singleton before and after each test, so languages never carry over between tests.
 */
#include "app/localization.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "test_support.h"

namespace {

class LocalizationTest : public ::testing::Test {
  protected:
    // Reset comes first so that no language added by an earlier test remains.
    void SetUp() override {
        TLocalization::Reset();
        dir = MakeTempDir("lang");
    }
    void TearDown() override { TLocalization::Reset(); }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteFileAtomic(path, text));
        return path;
    }

    // Returns the runtime_error message, or "" when the action throws nothing; other exception
    // types pass through.
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    TLocalization& loc() { return TLocalization::GetInstance(); }
    std::string dir;
};

// The expected list is ordered by the default's keys in file order, then by language in the order
// added. Names match ignoring case, so [MENU] PLAY covers menu/play.
TEST_F(LocalizationTest, ValidateReportsEveryMissingKeyPerLanguage) {
    const std::string english =
        Write("english.lang", "[menu]\nplay = Play\nquit = Quit\n[map]\nlevel = Level\n");
    // Both translations lack menu/quit; only one lacks map/level. Extra keys are fine.
    const std::string german =
        Write("deutsch.lang", "[MENU]\nPLAY = Spielen\n[map]\nlevel = Level\nextra = x\n");
    const std::string french = Write("french.lang", "[menu]\nplay = Jouer\n");
    loc().addLanguage(german, false);
    loc().addLanguage(english, true);
    loc().addLanguage(french, false);

    const std::vector<std::string> expected = {
        "menu/quit not available in language " + german,
        "menu/quit not available in language " + french,
        "map/level not available in language " + french,
    };
    EXPECT_EQ(loc().FindMissingKeys(), expected);

    // Validate prints each missing key and a closing line to stdout, then returns false.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loc().Validate());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\nLanguage File invalid!\n");
}

TEST_F(LocalizationTest, CompleteLanguagesValidateSilently) {
    loc().addLanguage(Write("deutsch.lang", "[a]\nx = Ja\n"), false);
    loc().addLanguage(Write("english.lang", "[a]\nx = Yes\n"), true);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loc().Validate());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LocalizationTest, LookupsFollowTheCurrentLanguageOnly) {
    const std::string german = Write("deutsch.lang", "[a]\nx = Ja\n");
    const std::string english = Write("english.lang", "[a]\nx = Yes\ny = Only English\n");
    loc().addLanguage(german, false);
    loc().addLanguage(english, true);
    // before holds a copy of the text, so it keeps "Yes" after the switch below.
    const std::string before = GetLocalizedKey("A", "X").str();
    EXPECT_EQ(before, "Yes");

    loc().setLanguage(german);
    EXPECT_EQ(before, "Yes");
    EXPECT_EQ(GetLocalizedKey("a", "x").str(), "Ja");
    // No fallback to English.
    EXPECT_EQ(ErrorOf([] { GetLocalizedKey("a", "y"); }), "Key a -> y not found!");
    // Paths match exactly.
    const std::string shouting = dir + "/DEUTSCH.lang";
    // Both setters compare the path string exactly, so a different case in the file name is not
    // found.
    EXPECT_EQ(ErrorOf([&] { loc().setLanguage(shouting); }),
              "Language " + shouting + " not found!");
    EXPECT_EQ(ErrorOf([&] { loc().SetDefaultLanguage(shouting); }),
              "Language " + shouting + " not found!");
}

// Two callers of one text: what the first fills in must not show in the second's, which
// leaves a placeholder of its own open.
TEST_F(LocalizationTest, FillingATextLeavesTheLanguageKeyUntouched) {
    // Unlike getKey on the reader, a filled text does not leak into the next lookup or into the
    // raw Get.
    loc().addLanguage(Write("english.lang", "[a]\nx = {who} has {n}\n"), true);
    EXPECT_EQ(GetLocalizedKey("a", "x").Assign("who", "Nell").Assign("n", 3).str(), "Nell has 3");
    EXPECT_EQ(GetLocalizedKey("a", "x").Assign("n", 5).str(), "{who} has 5");
    EXPECT_EQ(loc().Get("a", "x").str(), "{who} has {n}");
}

TEST_F(LocalizationTest, BrokenLanguageFilesStopWithAClearMessage) {
    // Syntax errors surface at addLanguage, because the file is parsed when it is added.
    EXPECT_EQ(ErrorOf([&] { loc().addLanguage(Write("bad.lang", "[a]\nx = y;z\n"), false); }),
              "Expected spacing character before ';'.");

    // A file that is not there is only noticed on the first lookup, which the check makes.
    TLocalization::Reset();
    const std::string missing = dir + "/missing.lang";
    loc().addLanguage(missing, false);
    loc().addLanguage(Write("english.lang", "[a]\nx = Yes\n"), true);
    // The check throws on an unreadable file instead of reporting it in the missing-key list.
    EXPECT_EQ(ErrorOf([&] { loc().Validate(); }), "Language file " + missing + " not found!");
}

}  // namespace
