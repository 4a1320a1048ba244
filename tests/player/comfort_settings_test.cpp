// The comfort options: their small file beside the profile file, read back after a restart,
// damaged lines skipped, and the profile file itself left in the layout older games read.
#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"
#include "player/comfort_settings.h"
#include "player/profile_file.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "test_support.h"

namespace {

// Each case is parsed and compared whole, so a skipped line must leave the other switches
// untouched. In the junk case the value "yes" and the line without "=" are dropped, yet
// cursorAlwaysVisible on the last line is still read.
TEST(ComfortSettingsText, ReadsWhatItUnderstandsAndSkipsTheRest) {
    TComfortSettings all;
    // Chained assignment turns on all three switches, so the first case round-trips every key
    // through ToText and Parse.
    all.calmMotion = all.largeText = all.cursorAlwaysVisible = true;
    const struct {
        const char* name;
        std::string text;
        TComfortSettings expected;
    } cases[] = {
        {"its own text", all.ToText(), all},
        {"empty", "", TComfortSettings()},
        {"letter case, blanks, CRLF and comments",
         "; written by hand\r\n[COMFORT]\r\n  CalmMotion=1 \r\nlargetext =1\r\n",
         [] {
             TComfortSettings s;
             s.calmMotion = s.largeText = true;
             return s;
         }()},
        {"a value that is no switch, a line without =, binary junk",
         "[Comfort]\ncalmMotion = yes\nlargeText\n\xff\xfe\x01=1\ncursorAlwaysVisible = 1\n",
         [] {
             TComfortSettings s;
             s.cursorAlwaysVisible = true;
             return s;
         }()},
        {"another section's keys, a later game's option",
         "[Other]\ncalmMotion = 1\n[Comfort]\nbiggerButtons = 1\nlargeText = 1\n",
         [] {
             TComfortSettings s;
             s.largeText = true;
             return s;
         }()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TComfortSettings::Parse(c.text), c.expected) << c.name;
    }
    // TextScale follows largeText alone: LARGE_TEXT_SCALE when it is set, 1.0 for the defaults.
    EXPECT_EQ(all.TextScale(), TComfortSettings::LARGE_TEXT_SCALE);
    EXPECT_EQ(TComfortSettings().TextScale(), 1.0f);
}

class ComfortFileTest : public ::testing::Test {
  protected:
    // Static profile state is cleared first and file access is pointed at a new temporary
    // directory, so Save and Load touch only dir. The notifier is replaced by a lambda that
    // ignores its message.
    void SetUp() override {
        TUserProfile::Reset();
        dir = MakeTempDir("comfort");
        TSystemFullaccess::SetOverride(dir);
        TUserProfile::notifyPlayer = [](const std::string&) {};
    }
    void TearDown() override {
        ResetUserProfiles();
        TSystemFullaccess::Reset();
    }
    std::string dir;
};

TEST_F(ComfortFileTest, SurvivesARestartBesideAProfileFileOlderGamesStillRead) {
    TUserProfile::Init();
    TUserProfile::AddNewUser().name = "Anne";
    TUserProfile::Comfort().calmMotion = true;
    TUserProfile::Comfort().cursorAlwaysVisible = true;
    ASSERT_TRUE(TUserProfile::Save());
    // A copy taken before Reset, so the later comparison is against these values and not against
    // the live settings.
    const TComfortSettings saved = TUserProfile::Comfort();

    TUserProfile::Reset();
    // Reset alone restores the defaults, so equality after Load can only come from the file.
    EXPECT_EQ(TUserProfile::Comfort(), TComfortSettings());
    TUserProfile::Load();
    EXPECT_EQ(TUserProfile::Comfort(), saved);
    ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Anne");

    // The profile file holds exactly the classic layout: the reader takes it, and not one
    // byte follows the five settings.
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir + "/users.cfg", bytes));
    TProfileFileContents contents;
    ASSERT_NO_THROW(ReadProfileFile(bytes, contents));
    // Writing the parsed contents back yields the same bytes, so the comfort options add nothing
    // to users.cfg.
    EXPECT_EQ(bytes, WriteProfileFile(contents.currentId, contents.profiles, contents.settings));
}

TEST_F(ComfortFileTest, ADamagedOrMissingComfortFileCostsNothingElse) {
    TUserProfile::Init();
    TUserProfile::AddNewUser().name = "Bo";
    TUserProfile::Settings().musicVolume = 33;
    ASSERT_TRUE(TUserProfile::Save());
    const std::string comfortPath = dir + "/" + TComfortSettings::FILE_NAME;
    // Two rounds. First, ten bytes of junk, with the length given because the literal starts with
    // a NUL byte. Second, an empty string, which means the file is removed; the first round's
    // write guarantees it exists.
    for (const std::string& damage : {std::string("\x00\x01\x02garbage", 10), std::string()}) {
        if (damage.empty()) {
            ASSERT_EQ(std::remove(comfortPath.c_str()), 0);
        } else {
            ASSERT_TRUE(WriteFileAtomic(comfortPath, damage));
        }
        TUserProfile::Reset();
        TUserProfile::Load();
        // Comfort falls back to the defaults while the name and the music volume still come from
        // the profile file.
        EXPECT_EQ(TUserProfile::Comfort(), TComfortSettings());
        ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
        EXPECT_EQ(TUserProfile::GetCurrent()->name, "Bo");
        EXPECT_EQ(TUserProfile::Settings().musicVolume, 33);
    }
}

}  // namespace
