#include "scenes/scene_registry.h"

#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "scenes/gallery_scene.h"
#include "scenes/game_scene.h"
#include "scenes/placeholder_scene.h"
#include "scenes/play_start.h"

void RegisterScenes(const TCommandLine& options) {
    TApplication& app = TApplication::GetInstance();
    if (options.gallery) {
        app.AddScene(std::make_unique<TSceneGallery>(), "gallery");
    }
    // The first scene added is where the game starts.
    app.AddScene(std::make_unique<TScenePlaceholder>(), "loading");
    app.AddScene(std::make_unique<TSceneGame>(), "game");
    // --play goes straight into a level.
    if (!options.playLevelSet.empty()) {
        StartPlayRequest(options.playLevelSet, options.playLevel);
        app.currentScene = app.FindScene("game");
    }
}
