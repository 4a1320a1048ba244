// The profiles' start action with the real frame: localized default name, the saved pointer
// setting applied, the language of the current profile.
#include <gtest/gtest.h>

#include <string>

#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/profile_startup.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "scenes/start_actions.h"
#include "test_support.h"

namespace {
class ProfileStartupTest : public HeadlessTest {
  protected:
    // Each singleton the start action touches is reset, the English language file is loaded, and
    // the data folder is pointed at a fresh temporary folder, so the start reads only the
    // users.cfg this test writes.
    void SetUp() override {
        HeadlessTest::SetUp();
        TUserProfile::Reset();
        TPointer::Reset();
        TUtilApplication::Reset();
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(
            std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", true);
        dir = MakeTempDir("startup");
        TSystemFullaccess::SetOverride(dir);
    }
    void TearDown() override {
        ResetUserProfiles();
        TUtilApplication::Reset();
        TLocalization::Reset();
        TPointer::Reset();
        TSystemFullaccess::Reset();
        HeadlessTest::TearDown();
    }
    std::string dir;
};
}  // namespace

TEST_F(ProfileStartupTest, LoadsProfilesAndAppliesThePointerSetting) {
    {
        // Writes a file whose current id is 1 and whose customPointer setting is 0, then resets so
        // the profiles can come only from that file.
        std::vector<std::unique_ptr<TUserProfile>> profiles;
        profiles.push_back(std::make_unique<TUserProfile>());
        profiles.push_back(std::make_unique<TUserProfile>());
        profiles[1]->id = 1;
        profiles[1]->name = "Greta";
        profiles[1]->lanId = TUserProfile::LAN_GERMAN;
        ASSERT_TRUE(
            WriteFileAtomic(dir + "/users.cfg", WriteProfileFile(1, profiles, {0, 50, 60, 1, 0})));
        TUserProfile::Reset();
    }
    RegisterStartActions();
    // Requiring the user-profile system runs the start action registered just above, which loads
    // the file and applies its settings.
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Greta");
    // The saved customPointer of 0 reached the pointer.
    EXPECT_FALSE(TPointer::GetInstance().renderCustomPointer);
    EXPECT_STREQ(ProfileLanguageFile(TUserProfile::GetCurrent()->lanId),
                 TLocalization::GERMAN_FILE);
    EXPECT_STREQ(ProfileLanguageFile(TUserProfile::LAN_ENGLISH), TLocalization::ENGLISH_FILE);
    // Language id 7 has no file of its own and falls back to English.
    EXPECT_STREQ(ProfileLanguageFile(7), TLocalization::ENGLISH_FILE);
    // New profiles take their name from the language file.
    EXPECT_EQ(TUserProfile::AddNewUser().name,
              GetLocalizedKey("application", "defaultUserName").str());
}

TEST_F(ProfileStartupTest, FirstStartTakesThePointersOwnFlag) {
    // With no file in the fresh folder, the pointer's own flag is what the settings take:
    // customPointer becomes 0 here, while musicVolume keeps its default of 80.
    TPointer::GetInstance().renderCustomPointer = false;
    RegisterStartActions();
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    EXPECT_EQ(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::Settings().customPointer, 0);
    EXPECT_EQ(TUserProfile::Settings().musicVolume, 80);
}
