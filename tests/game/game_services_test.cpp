/*
 * Exercises the game services over a board fixture: texts are looked up in a language file written
 * by the test, with placeholder substitution. A hint key the language lacks falls back to the key
 * itself, while a missing in-game message throws. Loading a level resolves hint tiles' keys to
 * text. The smash-hint flag is read and cleared on whichever profile is current. TearDown resets
 * the language and the current profile so no test leaks them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/byte_stream.h"
#include "app/localization.h"
#include "game/game_services.h"
#include "player/user_profile.h"
#include "rules/board_fixture.h"

namespace {
class BoardServicesTest : public BoardTest {
  protected:
    void TearDown() override {
        TLocalization::Reset();
        TUserProfile::SetCurrent(nullptr);
        BoardTest::TearDown();
    }

    void UseLanguage(const std::string& text) {
        const std::string path = MakeTempDir("lang") + "/test.lang";
        // The temporary stream is flushed and closed at the end of this statement, before
        // addLanguage reads the file.
        std::ofstream(path) << text;
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(path, true);
        TLocalization::GetInstance().setLanguage(path);
    }
};

TEST_F(BoardServicesTest, TextsComeFromTheLanguageWithTheirPlaceholders) {
    UseLanguage("[ingameMessages]\ncombo = Combo x{multiplier}!\n[levelHints]\nk1 = Look up\n");
    EXPECT_EQ(TGameServices::GetInstance().Text("ingameMessages", "combo", {{"multiplier", "3"}}),
              "Combo x3!");
    // A hint key a level file names but the language lacks shows as the key.
    EXPECT_EQ(TGameServices::GetInstance().Text("levelHints", "noSuchHint"), "noSuchHint");
    EXPECT_THROW(TGameServices::GetInstance().Text("ingameMessages", "noSuchKey"),
                 std::runtime_error);

    // With three layers of 100 cells, index 150 lands on the game layer at 5,0 and 151 at 5,1, as
    // the checks at the end expect; every other cell is -1.
    TByteStream record;
    for (int i = 0; i < 300; ++i) {
        if (i == 150) {
            record.WriteInt(TTile::HINT_TILE);
            record.WriteInt(2);
            record.WriteString("k1");
        } else if (i == 151) {
            record.WriteInt(TTile::HINT_TILE);
            record.WriteInt(7);
            record.WriteString("missing");
        } else {
            record.WriteInt(-1);
        }
    }
    record.WriteByte(0);
    ASSERT_TRUE(level->Load(record));
    EXPECT_EQ(level->GetTile(TLevel::LAYER_GAME, 5, 0)->msg, "Look up");
    EXPECT_EQ(level->GetTile(TLevel::LAYER_GAME, 5, 1)->msg, "missing");
}

TEST_F(BoardServicesTest, SmashHintFlagBelongsToTheCurrentProfile) {
    // The profile lives on the stack, so it is unset below before it goes out of scope.
    TUserProfile profile;
    profile.tutorialSmashHint = 1;
    TUserProfile::SetCurrent(&profile);
    EXPECT_TRUE(TGameServices::GetInstance().ProfileSmashHint());
    TGameServices::GetInstance().ProfileClearSmashHint();
    EXPECT_EQ(profile.tutorialSmashHint, 0);
    EXPECT_FALSE(TGameServices::GetInstance().ProfileSmashHint());
    TUserProfile::SetCurrent(nullptr);
    EXPECT_TRUE(
        TGameServices::GetInstance().ProfileSmashHint());  // without a profile, a fresh one's state
}
}  // namespace
