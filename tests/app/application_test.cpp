/*
 * Tests TApplication's scene handling on a headless platform, using scenes that log each enter and
 * leave. The tests check when scene changes land, with and without a brightness fader. They also
 * check how competing SetNextScene and Leave calls resolve, the error texts, Run's update rate and
 * fullscreen switching.
 */
#include "app/application.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Records what the application does to it; may ask for a scene change from Update.
class RecordingScene : public TScene {
  public:
    RecordingScene(std::vector<std::string>& log_) : log(log_) {}
    // The request is cleared before asking, so the change is requested once, from inside Update as
    // a scene would do it.
    int Update() override {
        ++updates;
        if (!requestOnUpdate.empty()) {
            const std::string target = requestOnUpdate;
            requestOnUpdate.clear();
            TApplication::GetInstance().SetNextScene(target);
        }
        return 0;
    }
    int Render() override { return 0; }
    int OnEnter() override {
        log.push_back("enter " + name);
        return 0;
    }
    int OnLeave() override {
        log.push_back("leave " + name);
        return 0;
    }
    std::vector<std::string>& log;
    std::string requestOnUpdate;
    int updates = 0;
};

class ApplicationTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Graphics must be set up before GetInstance; the last test expects GetInstance to throw
        // without them.
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        app = &TApplication::GetInstance();
    }
    RecordingScene* Add(const std::string& name) {
        auto scene = std::make_unique<RecordingScene>(log);
        // The application takes ownership; the raw pointer lets the test set requests on the scene
        // afterwards.
        RecordingScene* raw = scene.get();
        app->AddScene(std::move(scene), name);
        return raw;
    }
    TApplication* app = nullptr;
    std::vector<std::string> log;
};

TEST_F(ApplicationTest, WithoutFadersAChangeCompletesInTheSameUpdate) {
    RecordingScene* a = Add("a");
    Add("b");
    // Enters the first scene added, so "enter a" is logged before any update.
    app->InitGameloop();
    app->Update();
    EXPECT_EQ(app->GetState(), TApplication::SCENE_ACTIVE);  // first update activates
    a->requestOnUpdate = "b";
    app->Update();
    EXPECT_EQ(app->GetCurrentScene()->name, "b");
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b"}));
}

TEST_F(ApplicationTest, OneFaderSwitchesInUpdateNPlus20) {
    app->AddFader(std::make_unique<TFaderBrightness>());
    RecordingScene* a = Add("a");
    Add("b");
    app->InitGameloop();
    int updates = 0;
    while (app->GetState() != TApplication::SCENE_ACTIVE) {
        app->Update();
        ++updates;
    }
    // The fader takes 20 updates, plus one more that finds it done, before the scene becomes
    // active.
    EXPECT_EQ(updates, 21);  // 20 fading updates, then one that finds the fader done

    a->requestOnUpdate = "b";  // update n
    // Fading out takes 20 updates, and scene a stays current throughout.
    for (int i = 0; i < 20; ++i) {
        app->Update();
        EXPECT_EQ(app->GetCurrentScene()->name, "a") << "update n+" << i;
    }
    app->Update();  // n + 20
    EXPECT_EQ(app->GetCurrentScene()->name, "b");
    // Position 1 at the switch means fully faded; 20 more updates bring it back to 0.
    EXPECT_FLOAT_EQ(app->Faders()[0]->position, 1.0f);
    for (int i = 0; i < 20; ++i) {
        app->Update();
    }
    EXPECT_FLOAT_EQ(app->Faders()[0]->position, 0.0f);
}

TEST_F(ApplicationTest, RetargetingDuringFadeOutEntersOnlyTheLastScene) {
    app->AddFader(std::make_unique<TFaderBrightness>());
    Add("a");
    Add("b");
    Add("c");
    app->InitGameloop();
    for (int i = 0; i < 21; ++i) {
        app->Update();
    }
    app->SetNextScene("b");
    // Five updates leave the fade-out partway, and retargeting then replaces b, which is never
    // entered.
    for (int i = 0; i < 5; ++i) {
        app->Update();
    }
    app->SetNextScene("c");
    for (int i = 0; i < 40; ++i) {
        app->Update();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter c"}));
}

TEST_F(ApplicationTest, RequestForTheSameSceneIsIgnored) {
    Add("a");
    Add("b");
    app->InitGameloop();
    app->SetNextScene("b");
    app->Update();
    EXPECT_EQ(app->GetCurrentScene()->name, "b");
    app->Update();
    ASSERT_EQ(app->GetState(), TApplication::SCENE_ACTIVE);
    app->SetNextScene("b");  // nextScene is still b: ignored
    EXPECT_EQ(app->GetState(), TApplication::SCENE_ACTIVE);
    app->SetNextScene("a");
    // A different target starts leaving at once, without waiting for an update.
    EXPECT_EQ(app->GetState(), TApplication::SCENE_LEAVING);
}

TEST_F(ApplicationTest, LastOfLeaveAndSetNextSceneDecides) {
    app->AddFader(std::make_unique<TFaderBrightness>());
    Add("a");
    Add("b");
    app->InitGameloop();
    app->SetNextScene("b");
    // Leave comes last, so the pending switch to b is dropped and the application exits after
    // fading out a.
    app->Leave();
    for (int i = 0; i < 45 && !app->ExitRequested(); ++i) {
        app->Update();
    }
    EXPECT_TRUE(app->ExitRequested());
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a"}));
}

TEST_F(ApplicationTest, SetNextSceneAfterLeaveSwitchesInstead) {
    app->AddFader(std::make_unique<TFaderBrightness>());
    Add("a");
    Add("b");
    app->InitGameloop();
    app->Leave();
    app->Update();
    // Given after Leave, the switch wins and the application keeps running in b.
    app->SetNextScene("b");
    for (int i = 0; i < 45; ++i) {
        app->Update();
    }
    EXPECT_FALSE(app->ExitRequested());
    EXPECT_EQ(app->GetCurrentScene()->name, "b");
}

TEST_F(ApplicationTest, WindowCloseBehavesLikeLeave) {
    app->AddFader(std::make_unique<TFaderBrightness>());
    Add("a");
    // The 500-frame cap only bounds the run; closing the window must end it within 60 frames.
    platform->SetFrameLimit(500);
    platform->InjectClose();
    app->Run();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a"}));
    EXPECT_LT(platform->FrameCount(), 60);
}

TEST_F(ApplicationTest, ErrorsCarryTheirTexts) {
    try {
        // With no scenes added, InitGameloop throws.
        app->InitGameloop();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No scene found!");
    }
    auto unnamed = std::make_unique<RecordingScene>(log);
    try {
        app->AddScene(std::move(unnamed), "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Scene name not set!");
    }
    Add("a");
    try {
        app->SetNextScene("nowhere");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Scene not found!");
    }
}

TEST_F(ApplicationTest, PresetNameIsKeptAndFirstSceneIsEntered) {
    auto named = std::make_unique<RecordingScene>(log);
    named->name = "preset";
    // An empty name keeps the name already set on the scene.
    app->AddScene(std::move(named), "");
    Add("second");
    app->InitGameloop();
    EXPECT_EQ(log, (std::vector<std::string>{"enter preset"}));
}

TEST_F(ApplicationTest, RunKeepsSixtyUpdatesPerSecondOnTheVirtualClock) {
    Add("a");
    platform->SetFrameLimit(120);
    const int start = platform->Millisecs();
    app->Run();
    EXPECT_EQ(platform->FrameCount(), 120);
    // 120 frames at 60 per second make 2000 virtual milliseconds, allowing 2 either way.
    EXPECT_NEAR(platform->Millisecs() - start, 2000, 2);
}

TEST_F(ApplicationTest, FullscreenToggleKeepsLogicalSize) {
    Add("a");
    app->ToggleFullscreen();
    // Fullscreen expects depth 32 and windowed mode expects 0, with the 800 x 600 logical size
    // kept both ways.
    EXPECT_EQ(app->depth, 32);
    EXPECT_TRUE(platform->IsFullscreen());
    EXPECT_EQ(platform->VirtualWidth(), 800);
    app->SwitchToWindowedMode();
    EXPECT_EQ(app->depth, 0);
    EXPECT_FALSE(platform->IsFullscreen());
    EXPECT_EQ(platform->VirtualHeight(), 600);
}

TEST(ApplicationNoDisplay, InstanceNeedsADisplay) {
    // Drops the instance made by earlier tests, so GetInstance must build anew without
    // InitGraphics having run.
    TApplication::Shutdown();
    InstallSdlPlatform(true);
    try {
        TApplication::GetInstance();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Graphicmode not initialized");
    }
    ReleasePlatform();
}

}  // namespace
