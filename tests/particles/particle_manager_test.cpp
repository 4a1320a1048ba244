/*
 * Runs a TParticleManager over a small library of four effects: a one-shot burst, a looping
 * stream, a damaged flood and a delayed emitter. Time is counted in Update calls at 60 per second,
 * set before each test. The tests check the particle cap, how one-shot and looping effects end,
 * the delay and duration window, soft and hard kills, ClearAll, and that finished effects leave
 * the manager. Each test keeps its effect pointers to read counts after the manager lets go.
 */
#include "particles/particle_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Matches SetUpdateFrequency(60), so a lifetime of 0.5 s is 30 updates.
constexpr int kSecond = 60;  // updates

class ParticleManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set in every SetUp so each test maps seconds to updates the same way.
        TParticleManager::SetUpdateFrequency(60);
        library.LoadText(R"(
# One-shot: 20 particles that live 0.5 s.
[Pop/e]
burst = 20
life = 0.5
speed = 50

# Loops: 60 particles a second, each living 1 s.
[Stream/e]
loop = yes
rate = 60
life = 1
speed = 20

# A damaged effect that would flood any manager.
[Flood/e]
loop = yes
burst = 100000
rate = 1e9
life = 30

# Emits for half a second after a delay of half a second.
[Late/e]
delay = 0.5
duration = 0.5
rate = 60
life = 0.25
)");
        // Only Flood is damaged: its burst and rate are each clamped and reported, and the other
        // three load cleanly.
        ASSERT_EQ(library.ProblemCount(), 2);  // the flood's burst and rate
    }

    TParticleEffectPtr Start(TParticleManager& manager, const std::string& name) {
        // Turns the library's definition into an instance the manager runs. The caller keeps the
        // returned pointer to inspect.
        auto effect = manager.CopyEffect(library.Find(name));
        EXPECT_NE(effect, nullptr) << name;
        manager.AddEffect(effect);
        return effect;
    }

    static void Run(TParticleManager& manager, int updates) {
        for (int i = 0; i < updates; ++i) {
            manager.Update();
        }
    }

    TEffectLibrary library;
};

TEST_F(ParticleManagerTest, NeverHoldsMoreThanItsLimit) {
    // A limit of 0 must keep the manager empty, while the floods press to exceed the larger
    // limits.
    for (const int limit : {750, 250, 0}) {
        SCOPED_TRACE(limit);
        TParticleManager manager(limit);
        Start(manager, "Flood");
        Start(manager, "Flood");
        Start(manager, "Stream");
        for (int i = 0; i < 3 * kSecond; ++i) {
            manager.Update();
            ASSERT_LE(manager.ParticleCount(), limit);
        }
        // After three seconds the two floods fill the cap exactly.
        EXPECT_EQ(manager.ParticleCount(), limit);
    }
}

TEST_F(ParticleManagerTest, OneShotEndsLoopKeepsRunning) {
    TParticleManager manager(750);
    auto pop = Start(manager, "Pop");
    auto stream = Start(manager, "Stream");
    manager.Update();
    // The burst of 20 appears on the first update.
    EXPECT_EQ(pop->ParticleCount(), 20);
    // A life of 0.5 s is 30 updates, and 31 makes sure the burst has died.
    Run(manager, kSecond / 2 + 1);
    EXPECT_TRUE(pop->IsDead());
    EXPECT_EQ(pop->ParticleCount(), 0);
    Run(manager, 10 * kSecond);
    EXPECT_FALSE(stream->IsDead());
    // 60 births a second, each living 1 s, keep about 60 alive.
    EXPECT_NEAR(stream->ParticleCount(), 60, 2);  // rate times lifetime, steady
    EXPECT_EQ(manager.EffectCount(), 1);          // the finished one was dropped
}

TEST_F(ParticleManagerTest, DelayAndDurationBoundTheEmission) {
    TParticleManager manager(750);
    auto late = Start(manager, "Late");
    // The delay of 0.5 s is 30 updates, so after 29 nothing is born.
    Run(manager, kSecond / 2 - 1);
    EXPECT_EQ(late->ParticleCount(), 0);
    Run(manager, kSecond / 2);
    EXPECT_GT(late->ParticleCount(), 0);
    // 89 updates in all: emission stopped at 60 and its last particles, living 15 updates, are
    // gone by about 75.
    Run(manager, kSecond / 2);
    EXPECT_TRUE(late->IsDead());
}

TEST_F(ParticleManagerTest, SoftKillLetsParticlesFinish) {
    TParticleManager manager(750);
    auto stream = Start(manager, "Stream");
    Run(manager, 2 * kSecond);
    stream->SoftKill();
    int previous = stream->ParticleCount();
    ASSERT_GT(previous, 50);
    int updates = 0;
    while (!stream->IsDead() && updates < 5 * kSecond) {
        manager.Update();
        ++updates;
        EXPECT_LE(stream->ParticleCount(), previous);  // no new births
        previous = stream->ParticleCount();
    }
    EXPECT_TRUE(stream->IsDead());
    // The last particles were born just before the kill and live their full second.
    EXPECT_GE(updates, kSecond - 2);
    EXPECT_LE(updates, kSecond + 1);
    EXPECT_EQ(manager.EffectCount(), 0);
}

TEST_F(ParticleManagerTest, HardKillAndClearAllRemoveAtOnceAndFreeRoom) {
    TParticleManager manager(250);
    auto flood = Start(manager, "Flood");
    manager.Update();
    // The flood's first burst is held to the manager's 250.
    ASSERT_EQ(manager.ParticleCount(), 250);
    flood->HardKill();
    EXPECT_EQ(flood->ParticleCount(), 0);
    EXPECT_TRUE(flood->IsDead());
    auto pop = Start(manager, "Pop");
    manager.Update();
    EXPECT_EQ(pop->ParticleCount(), 20);  // the killed effect's room is free again
    EXPECT_EQ(manager.EffectCount(), 1);

    auto stream = Start(manager, "Stream");
    manager.Update();
    manager.ClearAll();
    EXPECT_EQ(manager.EffectCount(), 0);
    EXPECT_EQ(manager.ParticleCount(), 0);
    EXPECT_TRUE(stream->IsDead());
    // A kept pointer stays usable after its manager let go of it.
    stream->SetPosition(10, 10);
    stream->SoftKill();
    stream->HardKill();
    // Only living effects are taken, so the count stays 0.
    manager.AddEffect(stream);  // a dead effect is not taken back
    EXPECT_EQ(manager.EffectCount(), 0);
}

}  // namespace
