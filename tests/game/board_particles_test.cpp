// The board's effects through the real particle system and the shipped effects library:
// a blast shows on a headless screenshot, the teleporter effect follows its flight, and
// low-quality graphics leave everything to the explosion sprites.
#include <gtest/gtest.h>

#include "app/localization.h"
#include "app/util_application.h"
#include "game/particle_system.h"
#include "player/user_profile.h"
#include "rules/board_fixture.h"
#include "rules/explosion.h"
#include "rules/item_delay.h"
#include "scenes/start_actions.h"

namespace {
using S = TLevelStates;
// Short layer names keep the Build lists below readable; G holds pieces and blocks, F holds floor
// specials such as teleporters.
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// Counts pixels whose first three channels sum to more than 60, so near-black noise is ignored: a
// pixel of 30, 20, 15 sums to 65 and counts, one of 20, 20, 20 sums to exactly 60 and does not.
int LitPixels(const TPixmap& frame) {
    int lit = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.At(x, y);
            lit += p[0] + p[1] + p[2] > 60 ? 1 : 0;
        }
    }
    return lit;
}

class BoardParticlesTest : public BoardTest {
  protected:
    // Shutdown runs before SetRootFolder so the particle system starts again from the test root,
    // and the explosion sprites are initialised on this board's world before any move can create
    // them.
    void SetUp() override {
        BoardTest::SetUp();
        TParticleSystem::Shutdown();
        TParticleSystem::SetRootFolder(BILGEWIND_TEST_ROOT);
        TUserProfile::Reset();
        // A profile's first match is announced in its language.
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(
            std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", true);
        TLQExplosion::Init(level->World());
        TUtilApplication::Reset();
        RegisterStartActions();
        // The assertion right after this checks that requiring the particle system actually loaded
        // the effects library, so each test below runs against the real effects.
        TUtilApplication::Requires(TUtilApplication::SYS_PARTICLE_SYSTEM);
        ASSERT_TRUE(Particles().LibraryLoaded());
    }
    void TearDown() override {
        // Every global that SetUp touched is reset here, including the high-quality source and
        // root folder, so later tests never inherit particles, a profile or a language.
        TUtilApplication::Reset();
        TParticleSystem::Shutdown();
        TParticleSystem::SetHighQualitySource(nullptr);
        TParticleSystem::SetRootFolder("");
        TUserProfile::Reset();
        TLocalization::Reset();
        BoardTest::TearDown();
    }
    static TParticleSystem& Particles() { return TParticleSystem::GetInstance(); }
    static TParticleManager& Foreground() {
        return Particles().Manager(TParticleSystem::MGR_FOREGROUND);
    }
    // A profile whose high-quality option is as given.
    static void Profile(bool highQuality) {
        TUserProfile::AddNewUser();
        TUserProfile::Settings().highQuality = highQuality ? 1 : 0;
    }
    // One game tick: the board first, then particles, then explosion sprites. The loops below
    // repeat it until the level reaches the state they wait for.
    void Frame() {
        level->Update();
        Particles().Update();
        TLQExplosion::UpdateAll(level->World());
    }
    TPixmap Screenshot() {
        // Clearing to black keeps pixels from an earlier frame out of LitPixels; foreground
        // particles are drawn after the board so they sit on top of it.
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
        view.Render(*level, &pointer);
        Particles().Render(TParticleSystem::MGR_FOREGROUND);
        return platform->GrabFrame();
    }
};

TEST_F(BoardParticlesTest, ScreenshotInTheMiddleOfABlastShowsParticles) {
    // The piece at 0,5 slides right into the dynamite at 5,5, which has pieces above and below it
    // for the blast arms to reach.
    Build({{G, 0, 5, 0}, {G, 5, 5, TTile::DYNAMITE}, {G, 5, 4, 2}, {G, 5, 3, 4}, {G, 5, 6, 8}});
    const int before = LitPixels(Screenshot());  // no tile image: the board draws nothing
    ASSERT_EQ(level->StartMove(0, 5, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    // Runs the slide until the board waits for input again; the blast has only just started at
    // that point.
    while (level->GetState() != TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        Frame();
    }
    // The dynamite goes at once, its arms 10 and 13 frames later.
    for (int frame = 0; frame < 12; ++frame) {
        Frame();
    }
    ASSERT_FALSE(level->World().itemDelays.empty());  // still in the middle of it
    EXPECT_GE(Foreground().EffectCount(), 2);
    EXPECT_GT(Foreground().ParticleCount(), 0);
    const int lit = LitPixels(Screenshot());
    // The margin of 200 pixels requires a visible blast, not a handful of stray sparks.
    EXPECT_GT(lit, before + 200) << "lit pixels before " << before << ", during " << lit;
    EXPECT_EQ(TLQExplosion::Count(level->World()), 0u);  // effects stand in for the sprites
}

TEST_F(BoardParticlesTest, TeleporterEffectFollowsTheFlightAndFadesAtTheExit) {
    // The piece at 0,2 slides right onto the entry teleporter at 3,2 and leaves through the exit
    // at 6,7.
    Build({{G, 0, 2, 0}, {F, 3, 2, TTile::TELEPORTER}, {F, 6, 7, TTile::TELEPORTER}});
    ASSERT_EQ(level->StartMove(0, 2, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    while (!level->GetTeleporter()) {
        Frame();
    }
    // Exactly one dynamic effect is attached to the flight; its handle is used to follow it.
    ASSERT_EQ(level->GetParticlesDynamic().size(), 1u);
    const int handle = level->GetParticlesDynamic()[0];
    auto effect = Particles().EffectByHandle(handle);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Name(), "Transporter Tile");
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
    }
    // The flight is still going after 40 frames, so the effect's position is compared while it
    // moves.
    ASSERT_TRUE(level->GetTeleporter());
    EXPECT_FLOAT_EQ(effect->GetX(), level->GetTeleporter()->GetX());
    EXPECT_FLOAT_EQ(effect->GetY(), level->GetTeleporter()->GetY());
    RunUntilSettled();
    EXPECT_TRUE(level->GetParticlesDynamic().empty());
    EXPECT_TRUE(effect->IsDying());  // left to fade out, not cut off
    // The piece ends at 9,7, having slid on past the exit at 6,7.
    EXPECT_EQ(level->GetId(G, 9, 7), 0);
}

TEST_F(BoardParticlesTest, UndoInFlightCutsTheTeleporterEffectOff) {
    Build({{G, 0, 0, 4},
           {G, 9, 0, 4},
           {G, 0, 2, 0},
           {G, 0, 9, 6},
           {F, 3, 2, TTile::TELEPORTER},
           {F, 6, 7, TTile::TELEPORTER}});
    // Playing the matching pair at the top first leaves a completed move in the history before the
    // teleporter move.
    Play(0, 0, S::DIR_RIGHT);
    ASSERT_EQ(level->StartMove(0, 2, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    while (!level->GetTeleporter()) {
        Frame();
    }
    auto effect = Particles().EffectByHandle(level->GetParticlesDynamic().at(0));
    ASSERT_NE(effect, nullptr);
    level->Undo();
    // Unlike a landing, which leaves the effect dying, an undo kills it at once and puts the piece
    // back at 0,2.
    EXPECT_TRUE(effect->IsDead());
    EXPECT_TRUE(level->GetParticlesDynamic().empty());
    EXPECT_EQ(level->GetId(G, 0, 2), 0);
}

TEST_F(BoardParticlesTest, LowQualityLaunchesNothingAndShowsExplosionSpritesInstead) {
    const struct {
        const char* name;
        bool profile, highQuality;
        bool effects, sprites;
    } cases[] = {
        {"no profile", false, false, true, false},
        {"high quality", true, true, true, false},
        {"low quality", true, false, false, true},
    };
    for (const auto& c : cases) {
        TUserProfile::Reset();
        if (c.profile) {
            Profile(c.highQuality);
        }
        // Each case clears foreground effects and explosion sprites and rebuilds the board, so the
        // counts checked at the end belong to that case alone.
        Particles().ClearAll(TParticleSystem::MGR_FOREGROUND);
        TLQExplosion::Init(level->World());
        Build({{G, 0, 2, 0},
               {G, 9, 7, 0},
               {F, 3, 2, TTile::TELEPORTER},
               {F, 6, 7, TTile::TELEPORTER}});
        ASSERT_EQ(level->StartMove(0, 2, S::DIR_RIGHT), TLevel::MOVE_STARTED);
        while (!level->GetTeleporter()) {
            Frame();
        }
        EXPECT_EQ(level->GetParticlesDynamic().size(), c.effects ? 1u : 0u) << c.name;
        RunUntilSettled();
        // The tile flew out and matched the other piece.
        EXPECT_EQ(level->GetId(G, 9, 7), -1) << c.name;
        EXPECT_EQ(Foreground().EffectCount() > 0, c.effects) << c.name;
        EXPECT_EQ(TLQExplosion::Count(level->World()) > 0, c.sprites) << c.name;
    }
}

}  // namespace
