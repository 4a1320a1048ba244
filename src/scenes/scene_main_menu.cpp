/*
 * Runs the main menu. OnEnter loads two cabin layers, launches three light effects, creates the
 * hidden dialogs, the optional link and publisher buttons, and six menu buttons that slide in on
 * tweens. Each Update advances the tweens, logo and credits, rocks the cabin, keeps two flickering
 * lights on their rotated lamp points, refreshes the localized texts and reacts to clicks by
 * opening a dialog or switching scenes. Render draws the back layer, the effects, then the front
 * layer. OnLeave drops the widget pointers, kills the effects and saves the profiles.
 */
#include "scenes/scene_main_menu.h"

#include <cmath>

#include "app/application.h"
#include "app/game_config.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "gui/gui_options_window.h"
#include "gui/gui_profile_dialogs.h"
#include "gui/gui_requester.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "scenes/scene_helpers.h"
#include "text/game_fonts.h"

namespace {
// Ordered by the button constants Play .. USERS, so kButtonKeys[i] is the localization key of
// buttons[i].
const char* const kButtonKeys[TSceneMainMenu::BUTTON_COUNT] = {
    "play", "options", "achievements", "highscore", "quit", "changeUser"};

// Opens a web page from one of the optional link buttons.
void UpdateLinkButton(TGuiWidgetImagebutton* button, const std::string& url) {
    // A link button exists only when its feature is enabled in the config; otherwise it is null
    // and skipped.
    if (button == nullptr) {
        return;
    }
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    if (button->IsMouseEntered()) {
        sound.PlaySfx(SFX_HOVER, 1.0f, 0);
    }
    if (button->IsClicked()) {
        sound.PlaySfx(SFX_CLICK1, 1.0f, 0);
        TApplication::GetInstance().NavigateToURL(url);
    }
}

void ShowInFront(TGuiWidget* widget) {
    widget->Show();
    widget->ToFront();
}
}  // namespace

// Two lamp points before rotation: (723, 175) and (-20, 180), the second beyond the left edge.
TSceneMainMenu::TSceneMainMenu() : LightX{723, -20}, LightY{175, 180} {}

TGuiWidgetSoundButton* TSceneMainMenu::CreateMenuButton(const std::string& text, int x, int y) {
    // x is the button's centre: the button is 200 wide, so its left edge is 100 less.
    return CreateSoundButton(text, x - 100, y, 200);
}

std::string TSceneMainMenu::PlayGameParameters() {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    const TProfileSettings& settings = TUserProfile::Settings();
    // Any non-zero setting is reported as 1.
    const auto flag = [](int value) { return std::string(value != 0 ? "1" : "0"); };
    // With no current player the user part is empty and lan falls back to 1, e.g.
    // "user=&fullscreen=0&lan=1&gfxHighQuality=1&customPointer=0".
    return "user=" + (profile != nullptr ? profile->name : std::string()) +
           "&fullscreen=" + flag(settings.fullscreen) +
           "&lan=" + std::to_string(profile != nullptr ? profile->lanId : 1) +
           "&gfxHighQuality=" + flag(settings.highQuality) +
           "&customPointer=" + flag(settings.customPointer);
}

int TSceneMainMenu::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TUtilApplication::Requires(TUtilApplication::SYS_PARTICLE_SYSTEM);
    TPlatform& gfx = Platform();
    const int width = gfx.VirtualWidth();

    // Both cabin layers load mid-handled so Render can draw them at the screen's centre.
    gfx.AutoMidHandle(true);
    bg[0] = gfx.LoadImage("gfx/menu/cabin.png");
    bg[1] = gfx.LoadImage("gfx/menu/cabin_foreground.png");
    gfx.AutoMidHandle(false);
    cx = float(width) / 2.0f;
    cy = float(gfx.VirtualHeight()) / 2.0f;

    TParticleSystem& particles = TParticleSystem::GetInstance();
    // Index 0 is a fixed light; Update moves only indices 1 and 2, which start at the two lamp
    // points.
    lightFx[0] = particles.LaunchParticle("MenuLight", 512, 7, TParticleSystem::MGR_FOREGROUND);
    lightFx[1] = particles.LaunchParticle("LightFlacker", float(LightX[0]), float(LightY[0]),
                                          TParticleSystem::MGR_FOREGROUND);
    lightFx[2] = particles.LaunchParticle("LightFlacker", float(LightX[1]), float(LightY[1]),
                                          TParticleSystem::MGR_FOREGROUND);

    const TGameConfig& config = TGameConfig::GetInstance();
    if (config.UseSocialFeatures()) {
        facebook = TGuiWidgetImagebutton::Create("gfx/misc/facebook.png", 20, 530, false);
        // The second link button sits 50 to the right of the first.
        twitter = TGuiWidgetImagebutton::Create("gfx/misc/twitter.png", facebook->rect.x + 50, 530,
                                                false);
        facebookUrl = config.GetFacebookProfileUrl();
        twitterUrl = config.GetTwitterProfileUrl();
    }
    if (config.IsPublisherLogoEnabled()) {
        publisherLogo =
            TGuiWidgetImagebutton::Create(config.GetPublisherLogoImage(), 20, 60, false);
    }

    createNewUser = new TGuiEnterNameRequester();
    createNewUser->Hide();
    userProfiles = new TGuiUserProfilesRequester();
    // The profiles dialog opens the name dialog through this shared pointer, so both are created
    // here before either is shown.
    userProfiles->enterName = createNewUser;
    userProfiles->Hide();
    reallyQuit = new TGuiRequesterPrompt();
    reallyQuit->Hide();
    reallyQuit->SetText(GetLocalizedKey("mainMenu", "reallyQuit").str());
    reallyQuit->AutoResize();

    const int ys[BUTTON_COUNT] = {150, 200, 250, 300, 350, 540};
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        // Every button except USERS starts off-screen at -700. USERS is made centred, but
        // MoveInButtons overwrites the x of all six from their tweens on the first update.
        const int x = i == USERS ? width / 2 : -700;
        buttons[size_t(i)] =
            CreateMenuButton(GetLocalizedKey("mainMenu", kButtonKeys[i]).str(), x, ys[i]);
    }
    // All menu buttons are 200 wide, so the Play button's width gives the centred left edge for
    // every one.
    const float centredX = float(width / 2 - buttons[Play]->rect.w / 2);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        // The third value falls with the index, from 1.5 for Play to about 0.67 for USERS.
        buttonTween[size_t(i)] = TSimpleTween::Create(-700, centredX, 1.5f - float(i) / 6.0f);
    }

    TGame::GetInstance().SetCurrentLevel(-1);

    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    sound.PlayMainMenuMusic();
    // titleVoiceSpoken is not reset in OnLeave, so the voice plays only on the first entry of this
    // scene object.
    if (!titleVoiceSpoken) {
        sound.PlaySfx(SFX_VTITLE, 1.0f, 0);
        titleVoiceSpoken = true;
    }
    logo = std::make_unique<TLogo>();
    return 0;
}

int TSceneMainMenu::MoveInButtons() {
    for (size_t i = 0; i < buttonTween.size(); ++i) {
        // A finished tween is no longer advanced, but its value is still written to the button
        // each frame.
        if (!buttonTween[i].IsFinished()) {
            buttonTween[i].Update();
        }
        if (buttons[i] != nullptr) {
            buttons[i]->rect.x = int(buttonTween[i].GetValue());
        }
    }
    return 0;
}

int TSceneMainMenu::LocaUpdate() {
    // Runs every frame from Update, so a language change made in the options window shows at once
    // in the buttons, the quit prompt and the credits.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (buttons[size_t(i)] != nullptr) {
            buttons[size_t(i)]->SetText(GetLocalizedKey("mainMenu", kButtonKeys[i]).str());
        }
    }
    if (reallyQuit != nullptr) {
        reallyQuit->SetText(GetLocalizedKey("mainMenu", "reallyQuit").str());
        reallyQuit->AutoResize();
    }
    credits.LocaUpdate();
    return 0;
}

int TSceneMainMenu::Update() {
    TApplication& app = TApplication::GetInstance();
    TPlatform& gfx = Platform();
    MoveInButtons();
    logo->Update();
    credits.Update();

    // Millisecs()/40 steps one degree every 40 ms, which gives a 14.4 s rocking, twice the
    // highscore screen's pace. The tilt reaches up to 3 degrees, and calm motion keeps it at 0.
    rotation = TUserProfile::Comfort().calmMotion
                   ? 0.0f
                   : 3.0f * float(std::sin(double(gfx.Millisecs() / 40) * M_PI / 180.0));

    TGuiSystem::ProcessMessages();
    TParticleSystem::GetInstance().Update();

    // Each flicker at index n + 1 is moved to lamp point n, rotated with the cabin about the
    // screen's centre; the fixed light at index 0 is left alone.
    if (lightFx[1] && lightFx[2]) {
        for (size_t n = 0; n < 2; ++n) {
            const TRotatedPoint at =
                RotateAbout(float(LightX[n]), float(LightY[n]), cx, cy, rotation);
            lightFx[n + 1]->SetPosition(at.x, at.y);
        }
    }

    // The editor is there only in a designer's build.
    if (gfx.KeyHit(KEY_F6) != 0) {
        SwitchToSceneIfPresent("levelEditor");
    }

    // The very first start: nobody aboard yet, so sign on a new player before anything else.
    if (TUserProfile::GetCurrent() == nullptr && TUserProfile::GetProfiles().empty()) {
        // A fresh profile is added first, and the name dialog then reads its data before it is
        // shown on top.
        TUserProfile::AddNewUser();
        createNewUser->ReadInData();
        ShowInFront(createNewUser);
    }

    const TUserProfile* profile = TUserProfile::GetCurrent();
    // Refreshed every frame so the welcome line follows a change of player.
    userName = profile != nullptr ? profile->name : "";

    // reallyQuit and its buttons are created in OnEnter, so they are used here without a null
    // check.
    if (reallyQuit->ok->IsClicked()) {
        TMetrics::Add("LEAVE_GAME", "");
        app.Leave();
    }
    UpdateLinkButton(facebook, facebookUrl);
    UpdateLinkButton(twitter, twitterUrl);
    // The publisher URL is read from the config every frame; the call returns early when no logo
    // button was created.
    UpdateLinkButton(publisherLogo, TGameConfig::GetInstance().GetPublisherLogoUrl());
    if (reallyQuit->cancel->IsClicked()) {
        reallyQuit->Hide();
    }

    LocaUpdate();

    if (buttons[Play]->IsClicked()) {
        // Reports the player and the settings before leaving for the map.
        TMetrics::Add("PLAY_GAME", PlayGameParameters());
        SwitchToSceneIfPresent("map");
    }
    if (buttons[OPTIONS]->IsClicked()) {
        // The options window is created on first use and reused while the scene stays entered;
        // OnLeave drops the pointer.
        if (optionsWindow == nullptr) {
            optionsWindow = new TGuiOptionsWindow();
        }
        ShowInFront(optionsWindow);
        optionsWindow->ReadInData();
    }
    if (buttons[USERS]->IsClicked()) {
        // userProfiles exists after OnEnter; it is recreated, with the same name dialog, only if
        // it is null.
        if (userProfiles == nullptr) {
            userProfiles = new TGuiUserProfilesRequester();
            userProfiles->enterName = createNewUser;
        }
        ShowInFront(userProfiles);
    }
    if (buttons[HIGHSCORE]->IsClicked()) {
        app.SetNextScene("highscore");
    }
    if (buttons[AWARDS]->IsClicked()) {
        app.SetNextScene("achievements");
    }
    if (buttons[QUIT]->IsClicked()) {
        ShowInFront(reallyQuit);
    }
    TBilgewindSoundManager::GetInstance().Update();
    return 0;
}

int TSceneMainMenu::Render() {
    TPlatform& gfx = Platform();
    // Escape is checked here rather than in Update; it shows the quit prompt just as the quit
    // button does.
    if (gfx.KeyHit(KEY_ESCAPE) != 0) {
        ShowInFront(reallyQuit);
    }
    gfx.SetClsColor(0, 0, 0);
    gfx.Cls();
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    gfx.SetRotation(rotation);
    if (bg[0]) {
        gfx.DrawImage(*bg[0], float(gfx.VirtualWidth()) / 2, float(gfx.VirtualHeight()) / 2);
    }
    // The effects are drawn between the cabin and its foreground layer, so the lights appear
    // behind the foreground.
    TParticleSystem::GetInstance().Render(TParticleSystem::MGR_FOREGROUND);
    if (bg[1]) {
        gfx.DrawImage(*bg[1], float(gfx.VirtualWidth()) / 2, float(gfx.VirtualHeight()) / 2);
    }
    gfx.SetRotation(0);

    TUtilIniKey welcome = GetLocalizedKey("mainMenu", "welcome");
    // The welcome text's playerName placeholder is filled with the name Update keeps.
    TGameFonts::GetInstance().text->Draw(welcome.Assign("playerName", userName).str(), 400, 520,
                                         true, 0, 0);
    credits.Render();
    logo->Render();
    TGuiSystem::RenderAll(true);
    TPointer::GetInstance().Render();
    return 0;
}

int TSceneMainMenu::OnLeave() {
    bg = {};
    logo.reset();
    // Only pointers are dropped here; the widgets themselves are cleared by ClearWidgets below.
    optionsWindow = nullptr;
    userProfiles = nullptr;
    createNewUser = nullptr;
    reallyQuit = nullptr;
    facebook = twitter = publisherLogo = nullptr;
    buttons = {};
    for (auto& effect : lightFx) {
        if (effect) {
            // Each effect still present is killed at once before its handle is released.
            effect->HardKill();
        }
        effect.reset();
    }
    TGuiSystem::ClearWidgets();
    // Profiles are saved on every exit from the menu.
    TUserProfile::Save();
    TParticleSystem& particles = TParticleSystem::GetInstance();
    // Both particle layers are emptied, not just the foreground one the menu used.
    particles.ClearAll(TParticleSystem::MGR_FOREGROUND);
    particles.ClearAll(TParticleSystem::MGR_BACKGROUND);
    return 0;
}
