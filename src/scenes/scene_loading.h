// The first screen: the cabin and the game's logo with a "loading" line in the middle while the
// game's subsystems start.
#pragma once

#include <memory>
#include <string>

#include "app/scene.h"
#include "platform/image.h"

class TSceneLoading : public TScene {
  public:
    static std::unique_ptr<TSceneLoading> Create(const std::string& nextScene);

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;
    // Blocks until every subsystem the menus and the game need is up.
    int LoadAndInitSubsystems();

    std::string nextScene;
    std::string loadingText;
    // The cabin of the main menu and the logo; null (a plain dark screen) when missing.
    TImagePtr background;
    TImagePtr logo;

  private:
    bool loaded = false;
};
