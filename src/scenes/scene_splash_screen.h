// A full-screen picture shown for a few seconds on the way to the main menu. Which pictures,
// and for how long, is the distribution's choice in data/game.ini.
#pragma once

#include <memory>
#include <string>

#include "app/scene.h"
#include "platform/image.h"

class TGameConfig;

class TSceneSplashScreen : public TScene {
  public:
    static std::unique_ptr<TSceneSplashScreen> Create(const std::string& imageFile, int seconds,
                                                      const std::string& nextScene);
    // Registers "splashScreen1", "splashScreen2", ... in the order of the [SplashScreens]
    // keys; the last one continues with lastScene.
    static int AddSplashScreensFromConfig(const std::string& lastScene);
    static int AddSplashScreensFromConfig(const std::string& lastScene, const TGameConfig& config);

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    std::string imageFile;
    std::string nextScene;
    TImagePtr img;
    int duration = 0;  // ms
    int start = 0;     // clock at the first update; 0 = not yet
};
