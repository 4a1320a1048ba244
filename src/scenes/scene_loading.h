// The first screen: a "loading" line in the corner while the game's subsystems start.
#pragma once

#include <memory>
#include <string>

#include "app/scene.h"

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

  private:
    bool loaded = false;
};
