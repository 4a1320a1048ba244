// The application object: owns the scenes and the faders, opens the display and runs the
// main loop at 60 updates a second.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/fader.h"
#include "app/frame_clock.h"
#include "app/scene.h"

class TApplication {
  public:
    static constexpr int VSYNC_OFF = 0;
    static constexpr int VSYNC_ON = 1;
    enum TSceneState { SCENE_ENTERING = 0, SCENE_ACTIVE = 1, SCENE_LEAVING = 2 };

    static TApplication& GetInstance();
    static int InitGraphics(int width, int height, int depth, int hertz, int flags);
    // Forgets the instance and its scenes (tests start each case with a fresh one).
    static void Shutdown();
    static int SetName(const std::string& title);
    static const std::string& GetName();

    int ToggleFullscreen();
    int NavigateToURL(const std::string& url);
    int SwitchToWindowedMode();
    int SetVSync(int value);
    int AddFader(std::unique_ptr<TFader> fader);
    int RemoveAllFaders();
    int AddScene(std::unique_ptr<TScene> scene, const std::string& sceneName);
    int Render();
    int Update();
    int SetNextScene(const std::string& sceneName);
    int Leave();
    TSceneState GetState() const { return state; }
    int SetState(TSceneState newState);
    int InitGameloop();
    int Trace(const std::string& text);
    int Run();
    int RenderProfileInfo();
    int CleanUp();
    // Frame times and CPU per scene from the next Run on (null: not collected); `startMs`
    // is when the program started, on the platform's wall clock.
    void CollectFrameStats(bool on, double startMs = 0);
    const TFrameStats* FrameStats() const { return frameStats.get(); }

    TScene* GetCurrentScene() const { return currentScene; }
    TScene* GetNextScene() const { return nextScene; }
    TScene* FindScene(const std::string& sceneName) const;
    const std::vector<std::unique_ptr<TFader>>& Faders() const { return faders; }
    bool ExitRequested() const { return exitApp; }

    std::vector<std::unique_ptr<TScene>> scenes;
    TScene* currentScene = nullptr;
    TScene* nextScene = nullptr;
    std::vector<std::unique_ptr<TFader>> faders;
    int vSync = VSYNC_ON;
    TSceneState state = SCENE_ENTERING;
    int width = 0;
    int height = 0;
    int depth = 0;
    int hertz = 0;
    int flags = 0;
    bool exitApp = false;
    std::unique_ptr<TFrameStats> frameStats;
    // Work of the subsystems that goes on frame by frame whatever the scene (a save waiting
    // for another copy of the game).
    std::function<void()> everyFrame;

  private:
    TApplication() = default;
};
