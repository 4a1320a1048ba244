/*
 * Checks TGameConfig against game.ini files written to temporary folders and against the shipped
 * content/data/game.ini. The cases cover flag parsing, filling the share link templates, the order
 * of splash screens, and what the getters do when a section or the whole file is absent. The last
 * test covers TUtilApplication::Requires, which starts each registered subsystem once.
 */
#include "app/game_config.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/util_application.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {

// Each call gets a fresh temporary folder, so configs written in the same test never overwrite
// each other. EXPECT rather than ASSERT is used because ASSERT cannot appear in a function that
// returns a value.
std::string WriteConfig(const std::string& text) {
    const std::string path = MakeTempDir("config") + "/game.ini";
    EXPECT_TRUE(WriteFileAtomic(path, text));
    return path;
}

TEST(GameConfig, FlagsReadAsBytesAndMissingKeysAsOff) {
    struct Case {
        const char* value;
        bool on;
    };
    // As the test name says, the flag is read as a byte. "256" wraps to 0 and is off, "-1" stays
    // nonzero and is on, and "7 seas" yields 7 from its leading digits. "yes" and "" have no
    // digits and are off.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}, Case{"yes", false},
                          Case{"7 seas", true}, Case{"-1", true}, Case{"256", false}}) {
        const TGameConfig config(
            WriteConfig(std::string("[SocialFeatures]\nactive = ") + c.value + "\n[MainMenu]\n"));
        EXPECT_EQ(config.UseSocialFeatures(), c.on) << '"' << c.value << '"';
        // The file has no share, logo or URL keys, so these getters read them as off or as an
        // empty string rather than throwing.
        EXPECT_FALSE(config.AreShareFeaturesActive());
        EXPECT_FALSE(config.IsPublisherLogoEnabled());
        EXPECT_EQ(config.GetPublisherLogoUrl(), "");
    }
}

TEST(GameConfig, ShareLinksFillTheirTemplates) {
    const TGameConfig config(WriteConfig(
        "[SocialFeatures]\n"
        "twitterShare = https://t.example/share?text={message}&u={url}&again={message}\n"
        "facebookShare = "
        "https://f.example/s?h={headline}&s={subheadline}&d={description}&m={message}\n"
        "bilgewindWebsite = https://bilgewind.example/\n"));
    // Each {message} is replaced, including the repeated one, and {url} takes the bilgewindWebsite
    // value.
    EXPECT_EQ(config.GetTwitterShareUrl("Ahoy"),
              "https://t.example/share?text=Ahoy&u=https://bilgewind.example/&again=Ahoy");
    // Without {url} the web site is not used; texts are encoded for the query.
    EXPECT_EQ(config.GetFacebookShareUrl("Big win", "Jo & Co",
                                         "\xFC"
                                         "ber",
                                         "#1"),
              "https://f.example/s?h=Big%20win&s=Jo%20%26%20Co&d=%C3%BCber&m=%231");
}

// Splash keys keep the order of the file (b before a), and each value stays as written, spaces
// after the comma included.
TEST(GameConfig, SplashScreensInFileOrderAndRequiredParts) {
    const TGameConfig config(
        WriteConfig("[SplashScreens]\nb = gfx/b.png, 2\na = gfx/a.png,3\n[MainMenu]\n"));
    const std::vector<const TUtilIniKey*> keys = config.GetSplashScreenKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->value, "gfx/b.png, 2");
    EXPECT_EQ(keys[1]->name, "a");

    // Without a [SplashScreens] section the MainMenu getters still work, but asking for splash
    // screens throws.
    const TGameConfig noSplash(WriteConfig("[MainMenu]\nlogo = x.png\n"));
    EXPECT_EQ(noSplash.GetPublisherLogoImage(), "x.png");
    EXPECT_THROW(noSplash.GetSplashScreenKeys(), std::runtime_error);

    // A file that cannot be loaded leaves ini null. The getters then throw runtime_error instead
    // of dereferencing it.
    const TGameConfig missing(MakeTempDir("config-missing") + "/game.ini");
    EXPECT_EQ(missing.ini, nullptr);
    EXPECT_THROW(missing.UseSocialFeatures(), std::runtime_error);
}

// Every key the game reads is written out in the shipped file, social features and the
// publisher logo off, and at least one splash screen with a picture and a duration.
TEST(GameConfig, ShippedFileHasEveryKey) {
    // The shipped file is read from the source tree, so this test also fails if
    // content/data/game.ini is renamed.
    const auto ini =
        TUtilIniReader::Load(std::string(BILGEWIND_SOURCE_DIR) + "/content/data/game.ini");
    ASSERT_NE(ini, nullptr);
    const struct {
        const char* section;
        const char* key;
    } keys[] = {{"SocialFeatures", "active"},
                {"SocialFeatures", "shareAchievements"},
                {"SocialFeatures", "facebookProfile"},
                {"SocialFeatures", "twitterProfile"},
                {"SocialFeatures", "twitterShare"},
                {"SocialFeatures", "facebookShare"},
                {"SocialFeatures", "bilgewindWebsite"},
                {"MainMenu", "showPublisherLogo"},
                {"MainMenu", "logo"},
                {"MainMenu", "logoUrl"}};
    for (const auto& k : keys) {
        const TUtilIniSection* section = ini->GetSection(k.section);
        EXPECT_TRUE(section != nullptr && section->FindKey(k.key) != nullptr)
            << k.section << "/" << k.key;
    }
    const TUtilIniSection* splash = ini->GetSection("SplashScreens");
    ASSERT_NE(splash, nullptr);
    ASSERT_FALSE(splash->keys.empty());
    // rfind with position 0 only matches at the start, so this checks that the first value begins
    // with the first splash picture.
    EXPECT_EQ(splash->keys[0]->value.rfind("gfx/splash/splash1.png,", 0), 0u);
    // The part after the first comma is the duration, and it must parse to a positive number.
    EXPECT_GT(TextToInt(splash->keys[0]->value.substr(splash->keys[0]->value.find(',') + 1)), 0);
    EXPECT_EQ(ini->GetValue("SocialFeatures", "active"), "0");
    EXPECT_EQ(ini->GetValue("MainMenu", "showPublisherLogo"), "0");
}

// TUtilApplication keeps global state, so Reset runs before and after the test to keep other tests
// unaffected.
TEST(UtilApplication, RequiresStartsEachSubsystemOnce) {
    TUtilApplication::Reset();
    int started = 0;
    // Requires on a subsystem with no start action does nothing and does not mark it as started.
    TUtilApplication::Requires(TUtilApplication::SYS_TILES);  // nothing registered yet
    EXPECT_FALSE(TUtilApplication::IsStarted(TUtilApplication::SYS_TILES));
    TUtilApplication::SetStartAction(TUtilApplication::SYS_TILES, [&] { ++started; });
    TUtilApplication::Requires(TUtilApplication::SYS_TILES);
    // The second Requires must not call the start action again, so started stays at 1.
    TUtilApplication::Requires(TUtilApplication::SYS_TILES);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(TUtilApplication::IsStarted(TUtilApplication::SYS_TILES));
    // Indexes below 0 or at SYS_COUNT are out of range; the test only requires that they are
    // accepted without failing.
    TUtilApplication::Requires(-1);
    TUtilApplication::Requires(TUtilApplication::SYS_COUNT);
    TUtilApplication::Reset();
}

}  // namespace
