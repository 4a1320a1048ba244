// The way in: loading, the configured splash pictures in file order, then the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/game_config.h"
#include "app/util_application.h"
#include "platform/stream.h"
#include "scenes/game_root_fixture.h"
#include "scenes/scene_loading.h"
#include "scenes/scene_splash_screen.h"

namespace {

// A scene that returns 0 from all four hooks, so reaching it ends a run without a real menu.
class MenuStub : public TScene {
  public:
    int Update() override { return 0; }
    int Render() override { return 0; }
    int OnEnter() override { return 0; }
    int OnLeave() override { return 0; }
};

// TUtilApplication is reset before and after every test, and graphics are set up fresh each time.
class StartupTest : public GameRootTest {
  protected:
    void SetUp() override {
        GameRootTest::SetUp();
        TUtilApplication::Reset();
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        app = &TApplication::GetInstance();
    }
    void TearDown() override {
        TUtilApplication::Reset();
        GameRootTest::TearDown();
    }

    // Registers loading, the splash screens of `ini` and a stand-in menu; runs the game
    // frame by frame until the menu is reached and returns each scene seen, with the
    // milliseconds it stayed.
    std::vector<std::pair<std::string, int>> RunToMenu(const std::string& ini) {
        const std::string file = MakeTempDir("splash") + "/game.ini";
        EXPECT_TRUE(WriteFileAtomic(file, ini));
        const TGameConfig config(file);
        // Loading leads to splashScreen1, the name the first configured splash gets; the splash
        // scenes lead on to mainMenu, registered after them.
        app->AddScene(TSceneLoading::Create("splashScreen1"), "loading");
        TSceneSplashScreen::AddSplashScreensFromConfig("mainMenu", config);
        app->AddScene(std::make_unique<MenuStub>(), "mainMenu");
        app->InitGameloop();
        std::vector<std::pair<std::string, int>> seen;
        int since = platform->Millisecs();
        // The 2000-frame cap, about 2000 × 1000/60 ≈ 33333 ms on the headless clock, ends a run
        // that never reaches the menu.
        for (int frame = 0; frame < 2000 && app->GetCurrentScene()->name != "mainMenu"; ++frame) {
            const std::string before = app->GetCurrentScene()->name;
            app->Update();
            app->Render();
            platform->Flip(true);  // the headless clock moves 1000/60 ms a frame
            // A scene's time runs from the frame of the previous change to the frame of its own,
            // so it is a whole number of frames.
            if (app->GetCurrentScene()->name != before) {
                seen.emplace_back(before, platform->Millisecs() - since);
                since = platform->Millisecs();
            }
        }
        // The scene the run stopped on is added last with 0 ms.
        seen.emplace_back(app->GetCurrentScene()->name, 0);
        return seen;
    }

    TApplication* app = nullptr;
};

std::vector<std::string> Names(const std::vector<std::pair<std::string, int>>& seen) {
    std::vector<std::string> names;
    for (const auto& [name, ms] : seen) {
        names.push_back(name);
    }
    return names;
}

// "logo = path, 2" gives one splash shown for 2 seconds; the upper bound allows three frames of
// about 16.7 ms.
TEST_F(StartupTest, OneSplashScreenLeadsFromLoadingToTheMenu) {
    const auto seen = RunToMenu("[SplashScreens]\nlogo = gfx/splash/splash1.png, 2\n");
    EXPECT_EQ(Names(seen), (std::vector<std::string>{"loading", "splashScreen1", "mainMenu"}));
    // Shown for its two seconds, counted from its first update.
    EXPECT_GE(seen[1].second, 2000);
    EXPECT_LE(seen[1].second, 2050);
    // The cast reaches the splash scene's own fields; a wrong scene type yields nullptr and stops
    // the test.
    auto* splash = dynamic_cast<TSceneSplashScreen*>(app->FindScene("splashScreen1"));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->imageFile, "gfx/splash/splash1.png");
    EXPECT_EQ(splash->nextScene, "mainMenu");
    EXPECT_EQ(splash->img, nullptr);  // released on leaving
}

// The keys are not in alphabetical order, so file order is what is tested; "a.png , 3" shows that
// spaces around both parts are dropped.
TEST_F(StartupTest, SplashScreensRunInFileOrderWithTheirOwnTimes) {
    const auto seen =
        RunToMenu("[SplashScreens]\nzeta = z.png,1\nalpha = a.png , 3\nmid = missing.png, soon\n");
    EXPECT_EQ(Names(seen), (std::vector<std::string>{"loading", "splashScreen1", "splashScreen2",
                                                     "splashScreen3", "mainMenu"}));
    const std::vector<std::string> files = {"z.png", "a.png", "missing.png"};
    for (size_t n = 0; n < files.size(); ++n) {
        const auto* splash = dynamic_cast<TSceneSplashScreen*>(
            app->FindScene("splashScreen" + std::to_string(n + 1)));
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->imageFile, files[n]);
    }
    EXPECT_GE(seen[1].second, 1000);
    EXPECT_LT(seen[1].second, 1100);
    EXPECT_GE(seen[2].second, 3000);
    EXPECT_LT(seen[2].second, 3100);
    // Not a number: no time at all, passed on as soon as the clock has moved.
    EXPECT_LT(seen[3].second, 100);
}

// Each start action records its subsystem, so the list shows which started and in what order.
TEST_F(StartupTest, LoadingStartsTheSubsystemsOnlyOnceItIsShown) {
    std::vector<int> started;
    for (const int system :
         {TUtilApplication::SYS_GUI_SYSTEM, TUtilApplication::SYS_TILES,
          TUtilApplication::SYS_EVENT, TUtilApplication::SYS_MESSAGE,
          TUtilApplication::SYS_USER_PROFILES, TUtilApplication::SYS_PARTICLE_SYSTEM}) {
        TUtilApplication::SetStartAction(system, [system, &started] { started.push_back(system); });
    }
    app->AddFader(std::make_unique<TFaderBrightness>());
    app->AddScene(TSceneLoading::Create("next"), "loading");
    app->AddScene(std::make_unique<MenuStub>(), "next");
    app->InitGameloop();
    for (int i = 0; i < 20; ++i) {  // still fading in
        app->Update();
    }
    // None of the subsystems start while the fader is still fading in.
    EXPECT_TRUE(started.empty());
    app->Update();  // the fade-in ends: active
    app->Update();
    // On the update after the fade-in all six start in this order, and loading then leaves for
    // "next" at once.
    EXPECT_EQ(started,
              (std::vector<int>{TUtilApplication::SYS_GUI_SYSTEM, TUtilApplication::SYS_TILES,
                                TUtilApplication::SYS_EVENT, TUtilApplication::SYS_MESSAGE,
                                TUtilApplication::SYS_USER_PROFILES,
                                TUtilApplication::SYS_PARTICLE_SYSTEM}));
    EXPECT_EQ(app->GetState(), TApplication::SCENE_LEAVING);
    EXPECT_EQ(app->GetNextScene()->name, "next");
}

// An empty section adds no splash scenes, so loading's target splashScreen1 does not exist.
TEST_F(StartupTest, WithoutSplashScreensLoadingStopsAtTheMissingScene) {
    const std::string file = MakeTempDir("splash") + "/game.ini";
    ASSERT_TRUE(WriteFileAtomic(file, "[SplashScreens]\n"));
    TSceneSplashScreen::AddSplashScreensFromConfig("mainMenu", TGameConfig(file));
    app->AddScene(TSceneLoading::Create("splashScreen1"), "loading");
    app->InitGameloop();
    app->Update();  // activates
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the
    // runtime_error.
    EXPECT_THROW(
        {
            try {
                app->Update();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Scene not found!");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
