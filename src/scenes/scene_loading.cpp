#include "scenes/scene_loading.h"

#include "app/application.h"
#include "app/localization.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

std::unique_ptr<TSceneLoading> TSceneLoading::Create(const std::string& next) {
    auto scene = std::make_unique<TSceneLoading>();
    scene->nextScene = next;
    return scene;
}

int TSceneLoading::OnEnter() {
    loadingText = GetLocalizedKey("dialogs", "loading").str();
    loaded = false;
    return 0;
}

int TSceneLoading::Update() {
    // Start only once the line is fully faded in, so the player sees it while we block.
    if (!loaded && TApplication::GetInstance().GetState() == TApplication::SCENE_ACTIVE) {
        loaded = true;
        LoadAndInitSubsystems();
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
    const TGameFont& font = *TGameFonts::GetInstance().text;
    gfx.SetImageFont(font.font);
    const float x = float(gfx.VirtualWidth() - gfx.TextWidth(loadingText) - 10);
    const float y = float(gfx.VirtualHeight() - gfx.TextHeight(loadingText) - 10);
    font.Draw(loadingText, x, y);
    return 0;
}

int TSceneLoading::OnLeave() {
    return 0;
}
