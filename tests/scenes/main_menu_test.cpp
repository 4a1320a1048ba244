// The main menu scene driven frame by frame inside the game folder: the very first start,
// the quit prompt, the sliding buttons and a change of language.
#include <gtest/gtest.h>

#include <memory>

#include "app/application.h"
#include "app/localization.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "gui/gui_profile_dialogs.h"
#include "gui/gui_requester.h"
#include "platform/mixer_audio.h"
#include "player/user_profile.h"
#include "scenes/game_root_fixture.h"
#include "scenes/scene_main_menu.h"

namespace {

class MainMenuTest : public GameRootTest {
  protected:
    void SetUp() override {
        GameRootTest::SetUp();
        TUtilApplication::Reset();
        TUserProfile::Reset();
        // Only the widget list starts: the profiles stay as each test sets them up.
        TUtilApplication::SetStartAction(TUtilApplication::SYS_GUI_SYSTEM,
                                         [] { TGuiSystem::Init(); });
        TGuiSystem::SetImageFolder("gfx/gui/");
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        app = &TApplication::GetInstance();
        auto scene = std::make_unique<TSceneMainMenu>();
        menu = scene.get();
        app->AddScene(std::move(scene), "mainMenu");
    }
    void TearDown() override {
        TGuiSystem::ClearWidgets();
        TBilgewindSoundManager::Shutdown();
        TSoundManager::Shutdown();
        TUtilApplication::Reset();
        TUserProfile::Reset();
        GameRootTest::TearDown();
    }
    void Frame() {
        app->Update();
        app->Render();
        platform->Flip(true);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void Key(int key) {
        platform->InjectKey(key, true);
        Frame();
        platform->InjectKey(key, false);
    }
    void ClickOn(const TGuiWidget& widget) {
        platform->InjectMouseMove(float(widget.rect.x + widget.rect.w / 2),
                                  float(widget.rect.y + widget.rect.h / 2));
        Frame();
        platform->InjectMouseButton(1, true);
        Frame();
        platform->InjectMouseButton(1, false);
        Frame();
    }

    TApplication* app = nullptr;
    TSceneMainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, TheVeryFirstStartSignsOnAPlayerWithTheNameRequesterInFront) {
    app->InitGameloop();
    Frame();
    ASSERT_EQ(TUserProfile::GetProfiles().size(), 1u);
    EXPECT_EQ(TUserProfile::GetCurrent(), TUserProfile::GetProfiles()[0].get());
    ASSERT_NE(menu->createNewUser, nullptr);
    EXPECT_TRUE(menu->createNewUser->visible);
    EXPECT_EQ(TGuiSystem::GetModalElement(), menu->createNewUser);
    Frames(5);
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 1u);  // once only
    EXPECT_EQ(menu->userName, TUserProfile::GetCurrent()->name);
    // Social features are off as shipped: no link buttons at all.
    EXPECT_EQ(menu->facebook, nullptr);
    EXPECT_EQ(menu->twitter, nullptr);
    EXPECT_EQ(menu->publisherLogo, nullptr);
}

TEST_F(MainMenuTest, ButtonsSlideInFromTheLeftTheChangePlayerButtonLast) {
    TUserProfile::AddNewUser();
    app->InitGameloop();
    Frame();
    EXPECT_LT(menu->buttons[TSceneMainMenu::Play]->rect.x, 0);
    EXPECT_LT(menu->buttons[TSceneMainMenu::USERS]->rect.x, 0);  // starts off screen too
    Frames(80);
    // The tween stops one step short of its end: centred to the pixel, give or take one.
    EXPECT_NEAR(menu->buttons[TSceneMainMenu::Play]->rect.x, 300, 1);
    EXPECT_LT(menu->buttons[TSceneMainMenu::USERS]->rect.x, 290);
    Frames(80);
    for (const TGuiWidgetSoundButton* button : menu->buttons) {
        EXPECT_NEAR(button->rect.x, 300, 1);
        EXPECT_EQ(button->rect.w, 200);
    }
    EXPECT_EQ(menu->buttons[TSceneMainMenu::USERS]->rect.y, 540);
}

// The captain names himself once per start of the game, not at every return to the menu;
// the menu's tune goes on where it was.
TEST_F(MainMenuTest, TheTitleVoiceSpeaksOncePerStartAndTheTuneGoesOn) {
    TUserProfile::AddNewUser();
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    sound.globalMusicVolume = 0.8f;
    sound.globalSfxVolume = 1.0f;
    sound.PreloadAllSFX();
    auto* mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
    ASSERT_NE(mixer, nullptr);
    app->InitGameloop();
    Frame();
    const int voice = sound.voiceChannel;
    ASSERT_NE(voice, 0);
    EXPECT_EQ(mixer->ChannelSound(voice), sound.Sfx(SFX_VTITLE));
    const int title = sound.MusicChannel(MUSIC_TITLE)->channel;
    for (int visit = 0; visit < 2; ++visit) {
        Frames(30);
        menu->OnLeave();
        sound.PlayMapMusic();
        for (int i = 0; i < 120; ++i) {
            sound.Update();
            platform->AdvanceClock(1000.0 / 60.0);
        }
        menu->OnEnter();
        Frames(120);
        EXPECT_EQ(sound.voiceChannel, voice) << "spoken again on return " << visit + 1;
        EXPECT_EQ(sound.MusicChannel(MUSIC_TITLE)->channel, title);
        EXPECT_EQ(sound.MusicChannel(MUSIC_TITLE)->volume, 1.0f);
    }
}

TEST_F(MainMenuTest, EscapeAsksNoStaysYesLeaves) {
    TUserProfile::AddNewUser();
    app->InitGameloop();
    Frames(30);
    ASSERT_FALSE(menu->reallyQuit->visible);
    Key(KEY_ESCAPE);
    ASSERT_TRUE(menu->reallyQuit->visible);
    ClickOn(*menu->reallyQuit->cancel);
    EXPECT_FALSE(menu->reallyQuit->visible);
    EXPECT_EQ(app->GetState(), TApplication::SCENE_ACTIVE);

    Key(KEY_ESCAPE);
    ASSERT_TRUE(menu->reallyQuit->visible);
    ClickOn(*menu->reallyQuit->ok);
    // Without faders the way out completes at once: no next screen, the loop ends.
    EXPECT_EQ(app->GetNextScene(), nullptr);
    EXPECT_TRUE(app->ExitRequested());
}

TEST_F(MainMenuTest, ALanguageChangeRelabelsEverythingAtOnce) {
    TUserProfile::AddNewUser();
    app->InitGameloop();
    Frames(3);
    EXPECT_EQ(menu->buttons[TSceneMainMenu::Play]->text, "Play");
    TLocalization::GetInstance().setLanguage(TLocalization::GERMAN_FILE);
    Frame();
    EXPECT_EQ(menu->buttons[TSceneMainMenu::Play]->text, GetLocalizedKey("mainMenu", "play").str());
    EXPECT_NE(menu->buttons[TSceneMainMenu::Play]->text, "Play");
    EXPECT_EQ(menu->reallyQuit->text, GetLocalizedKey("mainMenu", "reallyQuit").str());
    EXPECT_EQ(menu->credits.credits.front().rfind("Captain Bilgewind - Version", 0), 0u);
}

}  // namespace
