// Starts the game's subsystems on demand, each at most once, so any scene can say what it
// needs in OnEnter without caring which scene ran first.
#pragma once

#include <functional>

class TUtilApplication {
  public:
    static constexpr int SYS_TILES = 0;
    static constexpr int SYS_EVENT = 1;
    static constexpr int SYS_MESSAGE = 2;
    static constexpr int SYS_USER_PROFILES = 3;
    static constexpr int SYS_PARTICLE_SYSTEM = 4;
    static constexpr int SYS_GUI_SYSTEM = 5;
    static constexpr int SYS_METRICS = 6;
    static constexpr int SYS_SOUNDFX = 7;
    static constexpr int SYS_COUNT = 8;

    // Runs the start action of `system` unless it ran before. A subsystem without a
    // registered action is not marked started, so registering it later still works.
    static int Requires(int system);
    // Each subsystem registers how it starts (see scenes/start_actions.cpp).
    static void SetStartAction(int system, std::function<void()> action);
    static bool IsStarted(int system);
    // Forgets every action and start flag (tests).
    static void Reset();
};
