#include "scenes/scene_registry.h"

#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "scenes/gallery_scene.h"
#include "scenes/game_scene.h"
#include "scenes/play_start.h"
#include "scenes/progress_map_scene.h"
#include "scenes/scene_achievements.h"
#include "scenes/scene_highscore.h"
#include "scenes/scene_loading.h"
#include "scenes/scene_main_menu.h"
#include "scenes/scene_splash_screen.h"

void RegisterScenes(const TCommandLine& options, const TEditorSceneMaker& makeEditor) {
    TApplication& app = TApplication::GetInstance();
    if (options.gallery) {
        app.AddScene(std::make_unique<TSceneGallery>(), "gallery");
    }
    // The first scene added is where the game starts: loading, the splash pictures of
    // data/game.ini in file order, then the main menu.
    app.AddScene(TSceneLoading::Create("splashScreen1"), "loading");
    TSceneSplashScreen::AddSplashScreensFromConfig("mainMenu");
    app.AddScene(std::make_unique<TSceneMainMenu>(), "mainMenu");
    app.AddScene(std::make_unique<TSceneHighscore>(), "highscore");
    app.AddScene(std::make_unique<TSceneAchievements>(), "achievements");
    app.AddScene(std::make_unique<TsceneProgressMap>(), "map");
    app.AddScene(std::make_unique<TSceneGame>(), "game");
    // --play goes straight into a level, --map onto the map.
    if (!options.playLevelSet.empty()) {
        StartPlayRequest(options.playLevelSet, options.playLevel);
        app.currentScene = app.FindScene("game");
    }
    if (options.startMap) {
        app.currentScene = app.FindScene("map");
    }
    // Only a designer's build has the editor; F6 in the main menu finds it by name.
    if (options.editorBuild && makeEditor) {
        app.AddScene(makeEditor(options.editorFile.empty() ? "default.cbl" : options.editorFile),
                     "levelEditor");
        if (options.editor) {
            app.currentScene = app.FindScene("levelEditor");
        }
    }
}
