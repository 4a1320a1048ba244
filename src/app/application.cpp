/*
 * Keeps one lazily created application that owns the scenes and faders and drives the main loop.
 * InitGraphics opens the display and creates or updates the instance, while GetInstance refuses to
 * create one until a display is open. Scene changes form a small state machine: SetNextScene or
 * Leave set the leaving state and fade out. Update then waits until no fader is fading, calls
 * OnLeave on the old scene and OnEnter on the next, and fades in, or ends the loop when there is
 * no next scene. Run repeats Update, Render and Flip until exit or the platform's frame limit,
 * then drops all scenes and faders.
 */
#include "app/application.h"

#include <memory>
#include <stdexcept>

#include "app/input_controller_mouse.h"
#include "app/profiler.h"
#include "app/system_desktop.h"
#include "platform/platform.h"

namespace {
// Held in a function-local static so Shutdown can destroy it and a later call can build a fresh
// one.
std::unique_ptr<TApplication>& Instance() {
    static std::unique_ptr<TApplication> instance;
    return instance;
}

// Kept apart from the instance so SetName works before any display or instance exists; OpenDisplay
// applies it when the window opens.
std::string& Title() {
    static std::string title = "Captain Bilgewind";
    return title;
}

// Opens the display in the requested mode; the logical size is always width x height.
bool OpenDisplay(int width, int height, bool fullscreen) {
    TPlatform& gfx = Platform();
    if (!gfx.OpenDisplay(width, height, fullscreen)) {
        return false;
    }
    gfx.SetWindowTitle(Title());
    gfx.SetViewport(0, 0, width, height);
    gfx.SetBlend(BLEND_ALPHA);
    return true;
}
}  // namespace

TApplication& TApplication::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        // Creation needs an open display; InitGraphics is the path that opens it and creates the
        // instance in one step.
        if (!HasPlatform() || !Platform().DisplayOpen()) {
            throw std::runtime_error("Graphicmode not initialized");
        }
        instance.reset(new TApplication());
    }
    return *instance;
}

void TApplication::Shutdown() {
    Instance().reset();
}

// A non-zero depth means full screen, while hertz and flags are only stored. A second call keeps
// the existing instance and its scenes and only overwrites the stored mode.
int TApplication::InitGraphics(int width, int height, int depth, int hertz, int flags) {
    if (!OpenDisplay(width, height, depth != 0)) {
        throw std::runtime_error("No working GFX Driver found!");
    }
    auto& instance = Instance();
    if (!instance) {
        instance.reset(new TApplication());
    }
    instance->width = width;
    instance->height = height;
    instance->depth = depth;
    instance->hertz = hertz;
    instance->flags = flags;
    return 0;
}

int TApplication::SetName(const std::string& title) {
    Title() = title;
    if (HasPlatform()) {
        Platform().SetWindowTitle(title);
    }
    return 0;
}

const std::string& TApplication::GetName() {
    return Title();
}

int TApplication::ToggleFullscreen() {
    TPlatform& gfx = Platform();
    // depth doubles as the full-screen flag, with 0 for windowed and 32 for full screen. A failed
    // switch to full screen puts depth back to 0 before throwing, so the flag matches the window;
    // a failed switch to windowed is not reported.
    depth = depth == 0 ? 32 : 0;
    // The display keeps its images and its logical 800 x 600 frame; only the window mode
    // changes, scaled onto the desktop in full screen.
    if (!gfx.SetFullscreen(depth != 0)) {
        if (depth != 0) {
            depth = 0;
            throw std::runtime_error("Cannot switch to fullscreen mode.");
        }
    }
    return 0;
}

int TApplication::NavigateToURL(const std::string& url) {
    SwitchToWindowedMode();
    Platform().OpenURL(url);
    return 0;
}

int TApplication::SwitchToWindowedMode() {
    if (depth != 0) {
        ToggleFullscreen();
    }
    return 0;
}

int TApplication::SetVSync(int value) {
    vSync = value;
    return 0;
}

int TApplication::AddFader(std::unique_ptr<TFader> fader) {
    faders.push_back(std::move(fader));
    return 0;
}

int TApplication::RemoveAllFaders() {
    faders.clear();
    return 0;
}

int TApplication::AddScene(std::unique_ptr<TScene> scene, const std::string& sceneName) {
    if (scenes.empty()) {
        currentScene = scene.get();
    }
    // A non-empty sceneName overrides the scene's own name and an empty one keeps it. A scene with
    // no name at all is refused, since FindScene and SetNextScene look scenes up by name.
    if (!sceneName.empty()) {
        scene->name = sceneName;
    } else if (scene->name.empty()) {
        throw std::runtime_error("Scene name not set!");
    }
    scenes.push_back(std::move(scene));
    return 0;
}

// Linear search in insertion order, so with duplicate names the first scene added is found.
TScene* TApplication::FindScene(const std::string& sceneName) const {
    for (const auto& scene : scenes) {
        if (scene->name == sceneName) {
            return scene.get();
        }
    }
    return nullptr;
}

int TApplication::SetNextScene(const std::string& sceneName) {
    // Asking again for the scene already pending returns early, so the faders are not restarted
    // mid-fade.
    if (nextScene != nullptr && nextScene->name == sceneName) {
        return 0;
    }
    TScene* scene = FindScene(sceneName);
    if (scene == nullptr) {
        throw std::runtime_error("Scene not found!");
    }
    state = SCENE_LEAVING;
    nextScene = scene;
    for (auto& fader : faders) {
        fader->FadeOut();
    }
    return 0;
}

int TApplication::Leave() {
    state = SCENE_LEAVING;
    // A null next scene makes Update set exitApp once the fade-out finishes.
    nextScene = nullptr;
    for (auto& fader : faders) {
        fader->FadeOut();
    }
    return 0;
}

int TApplication::SetState(TSceneState newState) {
    state = newState;
    return 0;
}

int TApplication::InitGameloop() {
    if (currentScene == nullptr) {
        throw std::runtime_error("No scene found!");
    }
    currentScene->OnEnter();
    for (auto& fader : faders) {
        fader->FadeIn();
    }
    return 0;
}

int TApplication::Trace(const std::string&) {
    return 0;
}

int TApplication::Update() {
    TProfile::Start("Application.Update() - [" + (currentScene ? currentScene->name : "") + "]");
    TInputControllerMouse::GetInstance().Refresh();
    if (everyFrame) {
        everyFrame();
    }
    if (currentScene != nullptr) {
        currentScene->Update();
    }
    // During a transition every fader updates each frame, and the switch happens only on a frame
    // where none reported fading before its update. For example, one fader fading out keeps
    // SCENE_LEAVING; on the frame it reports done, OnLeave runs, the next scene enters and the
    // state becomes SCENE_ENTERING. With no faders the switch happens on the first frame.
    if (state != SCENE_ACTIVE) {
        bool finished = true;
        for (auto& fader : faders) {
            if (fader->IsFading()) {
                finished = false;
            }
            fader->Update();
        }
        if (finished && state == SCENE_ENTERING) {
            state = SCENE_ACTIVE;
        } else if (finished && state == SCENE_LEAVING) {
            state = SCENE_ENTERING;
            if (currentScene != nullptr) {
                currentScene->OnLeave();
            }
            currentScene = nextScene;
            if (currentScene == nullptr) {
                exitApp = true;
            } else {
                // Profile samples and pending key presses from the old scene are dropped before
                // the new scene's OnEnter.
                TProfile::Clear();
                Platform().FlushKeys();
                currentScene->OnEnter();
                for (auto& fader : faders) {
                    fader->FadeIn();
                }
            }
        }
    }
    TProfile::Done();
    return 0;
}

int TApplication::Render() {
    if (currentScene != nullptr) {
        TProfile::Start("Application.Render() [" + currentScene->name + "]");
        currentScene->Render();
    }
    // Faders are drawn over the scene only while entering or leaving.
    if (state != SCENE_ACTIVE) {
        for (auto& fader : faders) {
            fader->Render();
        }
    }
    if (currentScene != nullptr) {
        TProfile::Done();
    }
    return 0;
}

int TApplication::Run() {
    TPlatform& platform = Platform();
    InitGameloop();
    TFrameClock clock;
    clock.Start(platform.MillisecsPrecise());
    double frameStart = platform.WallMs();
    double cpuStart = platform.ProcessCpuMs();
    while (!exitApp) {
        // Counted for the scene that drew the frame.
        const std::string drawn = frameStats && currentScene != nullptr ? currentScene->name : "";
        Update();
        Render();
        if (TProfile::IsEnabled() && platform.KeyDown(KEY_F5)) {
            RenderProfileInfo();
        }
        // Closing the window is handled like Leave, so the fade-out runs and the loop ends through
        // exitApp.
        if (platform.AppTerminate()) {
            Leave();
        }
        // Players expect F11 to switch between window and full screen.
        if (platform.KeyHit(KEY_F11) != 0) {
            ToggleFullscreen();
        }
        if (vSync == VSYNC_OFF) {
            platform.Flip(false);
        } else {
            // The driver's vertical sync, where it has one, paces the picture; the sleep keeps
            // the game's 60 updates a second where it has none or the display runs faster.
            platform.Flip(true);
            platform.Delay(clock.WaitAfterFrame(platform.MillisecsPrecise()));
        }
        if (frameStats) {
            const double now = platform.WallMs(), cpu = platform.ProcessCpuMs();
            frameStats->Add(drawn, now, now - frameStart, cpu - cpuStart);
            frameStart = now;
            cpuStart = cpu;
        }
        // A platform frame cap ends the loop at once without a fade; CleanUp still runs.
        if (platform.FrameLimitReached()) {
            break;
        }
    }
    CleanUp();
    return 0;
}

void TApplication::CollectFrameStats(bool on, double startMs) {
    // Turning it on replaces any earlier object and restarts the counts; turning it off discards
    // what was collected.
    frameStats = on ? std::make_unique<TFrameStats>(startMs) : nullptr;
}

int TApplication::RenderProfileInfo() {
    TPlatform& gfx = Platform();
    gfx.SetAlpha(0.5f);
    gfx.SetColor(0, 0, 0);
    gfx.DrawRect(0, 0, float(gfx.VirtualWidth()), float(gfx.VirtualHeight()));
    gfx.SetColor(255, 255, 255);
    gfx.SetAlpha(1.0f);
    gfx.SetImageFont(nullptr);
    float y = 10;
    for (const std::string& line : TProfile::GetOutput()) {
        float x = 10;
        size_t start = 0;
        // Each " | "-separated column is drawn 80 units to the right of the previous one. For
        // example, "Update | 3.2 | 40%" puts "Update" at x=10, "3.2" at 90 and "40%" at 170.
        for (;;) {
            const size_t bar = line.find(" | ", start);
            gfx.DrawText(
                line.substr(start, bar == std::string::npos ? std::string::npos : bar - start), x,
                y);
            x += 80;
            if (bar == std::string::npos) {
                break;
            }
            start = bar + 3;
        }
        // The row advances by the height of the whole line, not of its columns.
        y += float(gfx.TextHeight(line));
    }
    return 0;
}

int TApplication::CleanUp() {
    scenes.clear();
    faders.clear();
    // Both pointers pointed into the scenes just destroyed, so they are cleared with them.
    currentScene = nullptr;
    nextScene = nullptr;
    return 0;
}
