/*
 * Shows a loading screen and, once the scene is fully active, starts the game's subsystems in one
 * blocking call. It then hands over to the scene named at creation. Rendering does not depend on
 * the loading: it draws the dimmed cabin, the logo and a localized line on a plank.
 */
#include "scenes/scene_loading.h"

#include "app/application.h"
#include "app/localization.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

std::unique_ptr<TSceneLoading> TSceneLoading::Create(const std::string& next) {
    auto scene = std::make_unique<TSceneLoading>();
    // nextScene is where Update goes once loading is done.
    scene->nextScene = next;
    return scene;
}

int TSceneLoading::OnEnter() {
    loadingText = GetLocalizedKey("dialogs", "loading").str();
    // Reset on each entry so a re-entered scene requests the subsystems again.
    loaded = false;
    TPlatform& gfx = Platform();
    background = gfx.LoadImage("gfx/menu/cabin.png");
    logo = gfx.LoadImage("gfx/misc/logo.png");
    for (const TImagePtr& image : {background, logo}) {
        if (image) {
            image->MidHandle();
        }
    }
    return 0;
}

int TSceneLoading::Update() {
    // Start only once the line is fully faded in, so the player sees it while we block.
    if (!loaded && TApplication::GetInstance().GetState() == TApplication::SCENE_ACTIVE) {
        // Set before the blocking call so the load runs only once, although Update keeps being
        // called.
        loaded = true;
        LoadAndInitSubsystems();
        // The hand-over is requested only after every subsystem has been required.
        TApplication::GetInstance().SetNextScene(nextScene);
    }
    TBilgewindSoundManager::GetInstance().Update();
    return 0;
}

int TSceneLoading::LoadAndInitSubsystems() {
    for (const int system :
         {TUtilApplication::SYS_GUI_SYSTEM, TUtilApplication::SYS_TILES,
          TUtilApplication::SYS_EVENT, TUtilApplication::SYS_MESSAGE,
          TUtilApplication::SYS_USER_PROFILES, TUtilApplication::SYS_PARTICLE_SYSTEM}) {
        TUtilApplication::Requires(system);
    }
    return 0;
}

int TSceneLoading::Render() {
    TPlatform& gfx = Platform();
    gfx.SetClsColor(0, 0, 0);
    gfx.Cls();
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    const float cx = float(gfx.VirtualWidth()) / 2;
    const float cy = float(gfx.VirtualHeight()) / 2;
    if (background) {
        // The cabin a little darker, so the logo and the line stand in front.
        gfx.SetColor(170, 150, 130);
        gfx.DrawImage(*background, cx, cy);
        gfx.SetColor(255, 255, 255);
    }
    if (logo) {
        gfx.DrawImage(*logo, cx, cy - 70);
    }
    // The line on a small plank under the logo, centred.
    const TGameFont& font = *TGameFonts::GetInstance().text;
    gfx.SetImageFont(font.font);
    constexpr int PAD_X = 24, PAD_Y = 10;
    // The plank is the text size plus 24 on each side and 10 above and below. It is centred
    // horizontally and placed 130 below the middle.
    const int w = gfx.TextWidth(loadingText) + 2 * PAD_X;
    const int h = gfx.TextHeight(loadingText) + 2 * PAD_Y;
    const int x = int(cx) - w / 2;
    const int y = int(cy) + 130;
    DrawInfoBox(x, y, w, h);
    gfx.SetTextBox(x, y, w, h);
    font.Draw(loadingText, float(x + PAD_X), float(y + PAD_Y));
    // Resets the text box to zero so it does not stay set for later drawing.
    gfx.SetTextBox(0, 0, 0, 0);
    return 0;
}

int TSceneLoading::OnLeave() {
    background.reset();
    logo.reset();
    return 0;
}
