// The main menu: a rocking ship's cabin with flickering lamps, the zooming logo, a ticker of
// credits, and the buttons to the map, options, achievements, highscores, profiles and quit.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/scene.h"
#include "app/simple_tween.h"
#include "game/particle_system.h"
#include "platform/image.h"
#include "scenes/credits_renderer.h"

class TGuiOptionsWindow;
class TGuiUserProfilesRequester;
class TGuiEnterNameRequester;
class TGuiRequesterPrompt;
class TGuiWidgetImagebutton;
class TGuiWidgetSoundButton;

class TSceneMainMenu : public TScene {
  public:
    static constexpr int Play = 0;
    static constexpr int OPTIONS = 1;
    static constexpr int AWARDS = 2;
    static constexpr int HIGHSCORE = 3;
    static constexpr int QUIT = 4;
    static constexpr int USERS = 5;
    static constexpr int BUTTON_COUNT = 6;

    TSceneMainMenu();

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;
    int MoveInButtons();
    int LocaUpdate();
    TGuiWidgetSoundButton* CreateMenuButton(const std::string& text, int x, int y);
    // What the play button reports: who plays, and how the game is set up.
    static std::string PlayGameParameters();

    float cx = 0, cy = 0;
    std::array<int, 2> LightX{};
    std::array<int, 2> LightY{};
    std::array<TImagePtr, 2> bg;
    std::array<TParticleEffectPtr, 3> lightFx;
    float rotation = 0;
    TGuiOptionsWindow* optionsWindow = nullptr;
    TGuiUserProfilesRequester* userProfiles = nullptr;
    TGuiEnterNameRequester* createNewUser = nullptr;
    std::string userName;
    TGuiRequesterPrompt* reallyQuit = nullptr;
    TGuiWidgetImagebutton* facebook = nullptr;
    TGuiWidgetImagebutton* twitter = nullptr;
    TGuiWidgetImagebutton* publisherLogo = nullptr;
    std::unique_ptr<TLogo> logo;
    std::string facebookUrl, twitterUrl;
    std::array<TGuiWidgetSoundButton*, BUTTON_COUNT> buttons{};
    std::array<TSimpleTween, BUTTON_COUNT> buttonTween{};
    CreditsRenderer credits;
    // The captain names himself when the game starts, not at every return to the menu.
    bool titleVoiceSpoken = false;
};
