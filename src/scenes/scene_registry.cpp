#include "scenes/scene_registry.h"

#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "scenes/gallery_scene.h"
#include "scenes/placeholder_scene.h"

void RegisterScenes(const TCommandLine& options) {
    TApplication& app = TApplication::GetInstance();
    if (options.gallery) {
        app.AddScene(std::make_unique<TSceneGallery>(), "gallery");
    }
    // The first scene added is where the game starts.
    app.AddScene(std::make_unique<TScenePlaceholder>(), "loading");
}
