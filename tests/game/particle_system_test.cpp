/*
 * Tests the particle system singleton on a headless platform. Each test shuts the system down in
 * SetUp, sets its static options (root folder, high-quality flag or source), then calls
 * GetInstance so a fresh system is built with those options and loads its library. The test then
 * launches effects, steps Update, and renders one manager into a frame cleared to black. It checks
 * the result by counting lit pixels or log messages. TearDown undoes every static option so no
 * test sees another's settings.
 */
#include "game/particle_system.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "app/util_application.h"
#include "platform/stream.h"
#include "player/user_profile.h"
#include "scenes/start_actions.h"
#include "test_support.h"

namespace {

// Pixels of the frame brighter than the cleared black background.
int LitPixels(const TPixmap& frame) {
    // A pixel counts only when its red, green and blue sum above 60, so a faint 20,20,21 pixel
    // counts while 20,20,20 does not; near-black edges are ignored.
    int lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.At(x, y);
            if (p[0] + p[1] + p[2] > 60) {
                ++lit;
            }
        }
    }
    return lit;
}

int CountMessages(const TParticleSystem& system, const std::string& text) {
    int count = 0;
    for (const auto& message : system.Messages()) {
        // Each message adds at most one, even if the text appears in it twice.
        count += message.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class ParticleSystemTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Shutdown comes first so the options below reach the instance that the next GetInstance
        // builds, not one left over from an earlier test.
        TParticleSystem::Shutdown();
        TParticleSystem::SetHighQuality(true);
        TParticleSystem::SetRootFolder(BILGEWIND_TEST_ROOT);
    }
    void TearDown() override {
        TParticleSystem::Shutdown();
        // The source may capture a test's local variable by reference, so it is cleared before
        // that local goes away.
        TParticleSystem::SetHighQualitySource(nullptr);
        TParticleSystem::SetRootFolder("");
        TParticleSystem::SetHighQuality(true);
        HeadlessTest::TearDown();
    }

    // A game root holding only the given effects library text.
    std::string RootWithLibrary(const std::string& text) {
        const std::string root = MakeTempDir("particles");
        std::filesystem::create_directories(root + "/gfx/misc");
        // Binary mode writes the text byte for byte; the library is read from
        // gfx/misc/Bilgewind.eff under the root.
        std::ofstream(root + "/gfx/misc/Bilgewind.eff", std::ios::binary) << text;
        return root;
    }

    TPixmap RenderFrame(TParticleSystem& system, int manager) {
        // Clearing to black first means LitPixels counts only what Render draws.
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
        system.Render(manager);
        return platform->GrabFrame();
    }
};

TEST_F(ParticleSystemTest, ManagersHaveTheirLimitsAndStartWithTheBackground) {
    auto& system = TParticleSystem::GetInstance();
    ASSERT_TRUE(system.LibraryLoaded());
    // The streamed message is built only when the check fails, so indexing the first message is
    // reached only when one exists.
    EXPECT_TRUE(system.Messages().empty()) << system.Messages()[0];
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_FOREGROUND).ParticleLimit(), 750);
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).ParticleLimit(), 250);
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_LVLCOMPLETE).ParticleLimit(), 750);
    const auto& background = system.Manager(TParticleSystem::MGR_BACKGROUND).Effects();
    ASSERT_EQ(background.size(), 2u);
    EXPECT_EQ(background[0]->Name(), "Night Flies");
    EXPECT_FLOAT_EQ(background[0]->GetZ(), 1.5f);
    EXPECT_EQ(background[1]->Name(), "Shaft of light 2");
    EXPECT_FLOAT_EQ(background[1]->GetEffectAngle(), 5);
    EXPECT_FLOAT_EQ(background[1]->GetX(), 515);
    // Entering the game screen again replaces them instead of doubling them.
    system.AddBackgroundEffects(TParticleSystem::KIDS_ISLAND);
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).EffectCount(), 2);

    // Every manager flooded with explosions stays within its limit.
    for (int frame = 0; frame < 30; ++frame) {
        for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
            system.LaunchParticle("Explode 30", 400, 300, m);
        }
        system.Update();
        for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
            ASSERT_LE(system.Manager(m).ParticleCount(), TParticleSystem::ParticleLimit(m));
        }
    }
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_FOREGROUND).ParticleCount(), 750);
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).ParticleCount(), 250);
}

TEST_F(ParticleSystemTest, ExplosionShowsOnTheScreenAndLaunchPlacesIt) {
    auto& system = TParticleSystem::GetInstance();
    auto blast = system.LaunchParticle("Explode 30", 400, 300, TParticleSystem::MGR_FOREGROUND);
    ASSERT_NE(blast, nullptr);
    EXPECT_FLOAT_EQ(blast->GetX(), 400);
    EXPECT_FLOAT_EQ(blast->GetY(), 300);
    // Nothing is drawn before the first Update, so the effect has not yet spawned particles.
    EXPECT_EQ(LitPixels(RenderFrame(system, TParticleSystem::MGR_FOREGROUND)), 0);
    for (int i = 0; i < 10; ++i) {
        system.Update();
    }
    const TPixmap frame = RenderFrame(system, TParticleSystem::MGR_FOREGROUND);
    EXPECT_GT(LitPixels(frame), 1500);
    // Drawn around the blast, nowhere near the corners.
    EXPECT_EQ(frame.At(5, 5)[0], 0);
    EXPECT_GT(frame.At(400, 300)[0] + frame.At(400, 300)[1], 100);
    // Render must leave the alpha blend mode set afterwards.
    EXPECT_EQ(platform->GetBlend(), BLEND_ALPHA);
    // The caller's drawing state survives (the main menu draws its cabin turned around it).
    platform->SetRotation(3);
    system.Render(TParticleSystem::MGR_FOREGROUND);
    EXPECT_FLOAT_EQ(platform->GetRotation(), 3);
    platform->SetRotation(0);
    // Once it is over nothing is left to see.
    for (int i = 0; i < 180; ++i) {
        system.Update();
    }
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_FOREGROUND).EffectCount(), 0);
    EXPECT_EQ(LitPixels(RenderFrame(system, TParticleSystem::MGR_FOREGROUND)), 0);
}

TEST_F(ParticleSystemTest, HighQualityOffRunsAndDrawsNothing) {
    // Set before GetInstance, so the system is built with effects off.
    TParticleSystem::SetHighQuality(false);
    auto& system = TParticleSystem::GetInstance();
    EXPECT_FALSE(system.EffectsEnabled());
    EXPECT_EQ(system.LaunchParticle("Explode 1", 400, 300, 0), nullptr);
    EXPECT_EQ(system.LaunchParticle("Transporter Tile", 400, 300, 0), nullptr);
    // Background effects are still added, never run, never shown.
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).EffectCount(), 2);
    EXPECT_NE(system.AddBackgroundEffect(TParticleSystem::MGR_BACKGROUND, "Smoke", 100, 100, 1, 0),
              nullptr);
    for (int i = 0; i < 60; ++i) {
        system.Update();
    }
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).ParticleCount(), 0);
    EXPECT_EQ(LitPixels(RenderFrame(system, TParticleSystem::MGR_BACKGROUND)), 0);

    // Switching the setting on brings them to life; a source from the profiles wins.
    bool profileSays = true;
    // The source wins over the static flag set to false above. Because it reads profileSays by
    // reference, each EffectsEnabled call sees the current value without setting the source again.
    TParticleSystem::SetHighQualitySource([&] { return profileSays; });
    EXPECT_TRUE(system.EffectsEnabled());
    profileSays = false;
    EXPECT_FALSE(system.EffectsEnabled());
    profileSays = true;
    // profileSays is true again before these updates, so the background effects now spawn
    // particles.
    for (int i = 0; i < 60; ++i) {
        system.Update();
    }
    EXPECT_GT(system.Manager(TParticleSystem::MGR_BACKGROUND).ParticleCount(), 0);
    EXPECT_GT(LitPixels(RenderFrame(system, TParticleSystem::MGR_BACKGROUND)), 0);
}

TEST_F(ParticleSystemTest, MissingNameLaunchesNothingAndIsLoggedOnce) {
    auto& system = TParticleSystem::GetInstance();
    // The same missing name launched twice and added as a background effect must produce exactly
    // one message.
    EXPECT_EQ(system.LaunchParticle("Explode 47", 10, 10, 0), nullptr);
    EXPECT_EQ(system.LaunchParticle("Explode 47", 20, 20, 0), nullptr);
    EXPECT_EQ(system.AddBackgroundEffect(1, "Explode 47", 0, 0, 1, 0), nullptr);
    EXPECT_EQ(system.LaunchParticle("explode 1", 20, 20, 0), nullptr);  // names are exact
    EXPECT_EQ(system.LaunchParticle("Explode 1", 20, 20, 7), nullptr);  // no such manager
    EXPECT_EQ(CountMessages(system, "\"Explode 47\" is not in the effects library"), 1);
    EXPECT_EQ(CountMessages(system, "\"explode 1\""), 1);
    // None of the failed launches may leave an effect in manager 0.
    EXPECT_EQ(system.Manager(0).EffectCount(), 0);
}

TEST_F(ParticleSystemTest, UnreadableLibraryLeavesEffectsOffWithOneMessage) {
    // The temporary root is empty, so there is no library file to load.
    TParticleSystem::SetRootFolder(MakeTempDir("no-library"));
    auto& system = TParticleSystem::GetInstance();
    EXPECT_FALSE(system.LibraryLoaded());
    EXPECT_FALSE(system.EffectsEnabled());
    ASSERT_EQ(CountMessages(system, "Effects library"), 1);
    EXPECT_EQ(CountMessages(system, "particle effects are off"), 1);
    EXPECT_EQ(system.LaunchParticle("Explode 1", 400, 300, 0), nullptr);
    EXPECT_EQ(system.LaunchParticle("Explode 2", 400, 300, 0), nullptr);
    system.Update();
    EXPECT_EQ(LitPixels(RenderFrame(system, 0)), 0);
    // After the load failure, launches add no per-name messages; the single library message stays
    // the only one.
    EXPECT_EQ(CountMessages(system, "Effects library"), 1);  // no flood of "not in" lines
    EXPECT_EQ(CountMessages(system, "is not in the effects library"), 0);
}

TEST_F(ParticleSystemTest, DamagedLibraryIsClampedAndStillRuns) {
    // The library holds huge rate, burst and life values, an unknown key, an empty value, an
    // effect whose base names itself, and one with screen-sized particles. The names are launched
    // below without their /e part.
    TParticleSystem::SetRootFolder(RootWithLibrary(R"(
[Explode 1/e]
loop = yes
rate = 1000000000
burst = 99999999
life = 1e30
size = 16
mystery = 4
speed = 
[Explode 2/e]
base = Explode 2/e
[Giant/e]
burst = 5000
life = 10
size = 5000
)"));
    auto& system = TParticleSystem::GetInstance();
    ASSERT_TRUE(system.LibraryLoaded());
    // All the clamped values together give one message, and the unknown key is named at least
    // once.
    EXPECT_EQ(CountMessages(system, "damaged values were clamped"), 1);
    EXPECT_GE(CountMessages(system, "mystery"), 1);
    // No sprites in this root: they are painted and the player is told once.
    EXPECT_EQ(CountMessages(system, "painted in memory"), 1);
    auto flood = system.LaunchParticle("Explode 1", 400, 300, 0);
    ASSERT_NE(flood, nullptr);
    // Even with burst and rate far beyond it, the foreground never exceeds its 750 limit.
    for (int i = 0; i < 5; ++i) {
        system.Update();
        ASSERT_LE(system.Manager(0).ParticleCount(), 750);
    }
    EXPECT_GT(LitPixels(RenderFrame(system, 0)), 0);
    // The effect whose base names itself still launches and runs through an Update.
    EXPECT_NE(system.LaunchParticle("Explode 2", 400, 300, 0), nullptr);
    system.Update();

    // Screen-sized particles by the hundred: the frame spends its budget, no more, and a
    // particle costs the screen it covers, not its far larger box.
    system.ClearAll(0);
    ASSERT_NE(system.LaunchParticle("Giant", 400, 300, 0), nullptr);
    system.Update();
    ASSERT_EQ(system.Manager(0).ParticleCount(), 750);
    RenderFrame(system, 0);
    const TParticleManager& manager = system.Manager(0);
    // A particle's cost is taken from the screen area it covers, 800 by 600, not from its larger
    // box. int() truncates, so a budget worth 2.5 screen costs would draw 2.
    const double screenCost = TParticleManager::DrawCost(800.0 * 600.0);
    EXPECT_EQ(manager.DrawnLastTime(), int(TParticleManager::DRAW_BUDGET_US / screenCost));
    // The reported total cost is the number drawn times one screen-sized cost.
    EXPECT_NEAR(manager.DrawCostLastTime(), manager.DrawnLastTime() * screenCost, 1e-6);
}

TEST_F(ParticleSystemTest, ClearAllLeavesKeptEffectsHarmless) {
    auto& system = TParticleSystem::GetInstance();
    // The returned pointer is held by the test after the manager is cleared.
    auto tele = system.LaunchParticle("Transporter Tile", 100, 100, 0);
    ASSERT_NE(tele, nullptr);
    system.Update();
    system.ClearAll(TParticleSystem::MGR_FOREGROUND);
    system.ClearAll(99);  // not a manager: nothing happens
    EXPECT_EQ(system.Manager(0).EffectCount(), 0);
    // A held effect that was cleared must accept these calls without drawing again.
    tele->SetPosition(200, 200);  // the board may still hold it
    tele->SoftKill();
    tele->HardKill();
    system.Update();
    EXPECT_EQ(LitPixels(RenderFrame(system, 0)), 0);

    // Kept by number instead: the handle finds the effect while it runs, then nothing.
    const int handle = system.LaunchParticleHandle("Transporter Tile", 100, 100, 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(system.LaunchParticleHandle("No such effect", 0, 0, 0), 0);
    ASSERT_NE(system.EffectByHandle(handle), nullptr);
    // SoftKill lets the effect run out; after 120 updates it is gone and its handle resolves to
    // nothing.
    system.EffectByHandle(handle)->SoftKill();
    for (int i = 0; i < 120; ++i) {
        system.Update();
    }
    EXPECT_EQ(system.EffectByHandle(handle), nullptr);
    EXPECT_EQ(system.EffectByHandle(0), nullptr);
}

// The game starts the system through its start action, which follows the profiles: effects
// with no profile loaded, else as the high-quality setting says.
TEST_F(ParticleSystemTest, StartActionFollowsTheProfilesSetting) {
    // Profile and application state are reset so Requires runs the registered start action on a
    // fresh system.
    TUserProfile::Reset();
    TUtilApplication::Reset();
    RegisterStartActions();
    TUtilApplication::Requires(TUtilApplication::SYS_PARTICLE_SYSTEM);
    auto& system = TParticleSystem::GetInstance();
    EXPECT_EQ(system.Manager(TParticleSystem::MGR_BACKGROUND).EffectCount(), 2);
    // With no profile loaded, effects are on.
    EXPECT_TRUE(system.EffectsEnabled());
    {
        TUserProfile profile;
        // The profile is a local, so it is unset before the block ends.
        TUserProfile::SetCurrent(&profile);
        TUserProfile::Settings().highQuality = 0;
        EXPECT_FALSE(system.EffectsEnabled());
        EXPECT_EQ(system.LaunchParticle("Explode 1", 400, 300, 0), nullptr);
        TUserProfile::Settings().highQuality = 1;
        // Turning the setting back on takes effect at once, with no restart.
        EXPECT_NE(system.LaunchParticle("Explode 1", 400, 300, 0), nullptr);
        TUserProfile::SetCurrent(nullptr);
    }
    // Reset again so later tests do not inherit the start actions or the profile state.
    TUserProfile::Reset();
    TUtilApplication::Reset();
}

}  // namespace
