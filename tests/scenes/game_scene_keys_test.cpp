// The game scene played from the keyboard: the cursor picks and slides, Escape lets go of a
// pick before it opens the options, Backspace undoes and Ctrl+R restarts, Space skips the
// get-ready message; and the comfort options change what is drawn.
#include <gtest/gtest.h>

#include "game/message_system.h"
#include "game/score.h"
#include "gui/gui_base.h"
#include "player/user_profile.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scene_fixture.h"
#include "scenes/options_window_ingame.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;

class GameSceneKeysTest : public GameSceneTest {
  protected:
    void Key(int key) {
        platform->InjectKey(key, true);
        Frame();
        platform->InjectKey(key, false);
    }
    void Keys(std::initializer_list<int> keys) {
        for (int key : keys) {
            Key(key);
        }
    }
    void Ctrl(char letter) {
        platform->InjectKey(KEY_CONTROL, true);
        Key(KEY_A + (letter - 'A'));
        platform->InjectKey(KEY_CONTROL, false);
    }
    // The colour at a point of the frame just drawn.
    std::array<int, 3> Pixel(int x, int y) {
        const TPixmap frame = platform->GrabFrame();
        const uint8_t* p = frame.At(x, y);
        return {p[0], p[1], p[2]};
    }
};

TEST_F(GameSceneKeysTest, ThePinkPairIsPlayedUndoneAndRestartedByKeys) {
    EnterAndSkipGetReady();
    Key(KEY_RIGHT);  // shows the cursor on the first blue piece
    ASSERT_TRUE(scene->cursor.IsVisible());
    ASSERT_EQ(scene->cursor.GetX(), 0);
    ASSERT_EQ(scene->cursor.GetY(), 0);
    Keys({KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
          KEY_DOWN});
    ASSERT_EQ(scene->cursor.GetX(), 2);
    ASSERT_EQ(scene->cursor.GetY(), 7);

    // Escape lets go of the pick and leaves the options window closed.
    Keys({KEY_SPACE, KEY_ESCAPE});
    EXPECT_EQ(scene->cursor.GetMode(), TBoardCursor::MODE_IDLE);
    EXPECT_FALSE(scene->optionsWindow->visible);

    Keys({KEY_ENTER, KEY_RIGHT});
    WaitUntilSettled();
    EXPECT_EQ(scene->score->moves, 1);
    EXPECT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    EXPECT_EQ(scene->level->GetTile(G, 7, 7), nullptr);
    DismissRequesters();  // the first match's achievement

    Key(KEY_BACKSPACE);
    EXPECT_NE(scene->level->GetTile(G, 2, 7), nullptr) << "Backspace undoes";
    Keys({KEY_SPACE, KEY_RIGHT});
    WaitUntilSettled();
    ASSERT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    Ctrl('R');
    WaitUntilSettled();
    EXPECT_NE(scene->level->GetTile(G, 2, 7), nullptr) << "Ctrl+R restarts";
    EXPECT_EQ(scene->score->moves, 0);

    // With nothing picked, Escape is the options window's, as always.
    DismissRequesters();
    ASSERT_EQ(scene->msgBox, nullptr);
    ASSERT_EQ(TGuiSystem::GetModalElement(), nullptr);
    Key(KEY_ESCAPE);
    EXPECT_TRUE(scene->optionsWindow->visible);
}

TEST_F(GameSceneKeysTest, SpaceSkipsTheGetReadyMessageLikeAClick) {
    Enter();
    Frame();
    ASSERT_TRUE(TMessageSystem::InterruptGame());
    Key(KEY_SPACE);
    Frame();
    EXPECT_EQ(TMessageSystem::Current(), nullptr);
    EXPECT_FALSE(scene->cursor.IsVisible()) << "the skipping key is not the board's";
}

TEST_F(GameSceneKeysTest, TheComfortOptionsChangeWhatIsDrawn) {
    EnterAndSkipGetReady();
    // An empty cell in the middle of the board, before and during the white flash.
    const int x = 5 * 38 + 47 + 19, y = 4 * 38 + 122 + 19;
    for (int i = 0; i < 30; ++i) {
        Frame();  // the dark veil of the skipped message lifts
    }
    const auto plain = Pixel(x, y);
    auto flashed = [&](bool calm) {
        TUserProfile::Comfort().calmMotion = calm;
        scene->FlashPlayfield();
        Frame();
        const auto pixel = Pixel(x, y);
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
        return pixel;
    };
    const auto normal = flashed(false);
    const auto calm = flashed(true);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(normal[c], 240) << "the flash whitens the board, channel " << c;
        EXPECT_LT(plain[c], 230) << "the sand itself is not white, channel " << c;
        EXPECT_NEAR(calm[c], plain[c], 12) << "calm motion has no flash, channel " << c;
    }

    // The keyboard cursor kept in view: its gold frame stands beside the first piece
    // before any key is pressed.
    const int frameX = 47 - 3, frameY = 122 + 18;
    const auto hidden = Pixel(frameX, frameY);
    TUserProfile::Comfort().cursorAlwaysVisible = true;
    Frame();
    const auto shown = Pixel(frameX, frameY);
    EXPECT_NE(hidden, shown);
    EXPECT_EQ(shown, (std::array<int, 3>{255, 200, 64}));
}

}  // namespace
