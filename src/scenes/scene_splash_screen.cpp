/*
 * Shows one picture for a set time and then switches to a named scene. A chain of these screens is
 * registered from the splash-screen keys of the game config; each screen names the next, and the
 * last names the given scene. The timer starts at the first update after entry, not at entry
 * itself.
 */
#include "scenes/scene_splash_screen.h"

#include "app/application.h"
#include "app/game_config.h"
#include "app/util_string.h"
#include "audio/bilgewind_sound_manager.h"
#include "platform/platform.h"

std::unique_ptr<TSceneSplashScreen> TSceneSplashScreen::Create(const std::string& imageFile,
                                                               int seconds,
                                                               const std::string& nextScene) {
    auto scene = std::make_unique<TSceneSplashScreen>();
    scene->imageFile = imageFile;
    scene->nextScene = nextScene;
    // Seconds are stored as milliseconds: 3 becomes 3000.
    scene->duration = seconds * 1000;
    return scene;
}

int TSceneSplashScreen::AddSplashScreensFromConfig(const std::string& lastScene) {
    // Uses the game's global config; the overload below takes any config.
    return AddSplashScreensFromConfig(lastScene, TGameConfig::GetInstance());
}

int TSceneSplashScreen::AddSplashScreensFromConfig(const std::string& lastScene,
                                                   const TGameConfig& config) {
    const auto keys = config.GetSplashScreenKeys();
    for (size_t n = 1; n <= keys.size(); ++n) {
        // Each value is "file, seconds": for "gfx/splash/a.png, 3" the file is the trimmed first
        // part and the time is 3 seconds. An empty value gives an empty file name and 0 seconds.
        const std::vector<std::string> parts = TUtilString::Split(keys[n - 1]->value, ",");
        const std::string file = parts.empty() ? "" : TUtilString::Trim(parts[0]);
        // Not a number: shown for no time at all.
        const int seconds = parts.size() > 1 ? TextToInt(TUtilString::Trim(parts[1])) : 0;
        // With three keys, screens 1 and 2 continue to splashScreen2 and splashScreen3, and screen
        // 3 continues to lastScene; with no keys nothing is registered.
        const std::string next =
            n < keys.size() ? "splashScreen" + std::to_string(n + 1) : lastScene;
        TApplication::GetInstance().AddScene(Create(file, seconds, next),
                                             "splashScreen" + std::to_string(n));
    }
    return 0;
}

int TSceneSplashScreen::OnEnter() {
    // A missing picture leaves the screen black for its time rather than stopping the game.
    img = Platform().LoadImage(imageFile);
    // Reset so the time is counted afresh on every entry.
    start = 0;
    return 0;
}

int TSceneSplashScreen::Update() {
    const int now = Platform().Millisecs();
    if (start == 0) {
        start = now;
    } else if (start + duration < now) {
        TApplication::GetInstance().SetNextScene(nextScene);
    }
    TBilgewindSoundManager::GetInstance().Update();
    return 0;
}

int TSceneSplashScreen::Render() {
    TPlatform& gfx = Platform();
    gfx.SetClsColor(0, 0, 0);
    gfx.Cls();
    if (img) {
        gfx.SetAlpha(1);
        gfx.SetColor(255, 255, 255);
        // Drawn from the top-left corner at its own size.
        gfx.DrawImage(*img, 0, 0);
    }
    return 0;
}

int TSceneSplashScreen::OnLeave() {
    img.reset();
    return 0;
}
