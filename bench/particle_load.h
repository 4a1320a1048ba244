// Keeps every particle manager full for the benchmarks: explosions over an area of the
// screen, blasts on the level-complete layer, lights, fire and smoke in the background.
#pragma once

#include <string>

#include "game/particle_system.h"
#include "platform/sdl_platform.h"

// Explosions land inside (x0..x1, y0..y1).
inline void KeepParticleManagersFull(TParticleSystem& system, TSdlPlatform& platform, int x0,
                                     int x1, int y0, int y1) {
    auto& fg = system.Manager(TParticleSystem::MGR_FOREGROUND);
    for (int i = 0; i < 3 && fg.ParticleCount() < fg.ParticleLimit(); ++i) {
        const std::string name = "Explode " + std::to_string(platform.Rand(1, 46));
        const float x = float(platform.Rand(x0, x1));
        const float y = float(platform.Rand(y0, y1));
        system.LaunchParticle(name, x, y, TParticleSystem::MGR_FOREGROUND);
    }
    auto& lc = system.Manager(TParticleSystem::MGR_LVLCOMPLETE);
    for (int i = 0; i < 3 && lc.ParticleCount() < lc.ParticleLimit(); ++i) {
        system.LaunchParticle("Explode 37", float(platform.Rand(300, 560)),
                              float(platform.Rand(150, 460)), TParticleSystem::MGR_LVLCOMPLETE);
    }
    auto& bg = system.Manager(TParticleSystem::MGR_BACKGROUND);
    if (bg.ParticleCount() < bg.ParticleLimit() - 20 && bg.EffectCount() < 40) {
        const char* names[] = {"Smoke", "Fire Place", "Night Flies", "LightFlacker"};
        system.AddBackgroundEffect(TParticleSystem::MGR_BACKGROUND, names[bg.EffectCount() % 4],
                                   float(platform.Rand(60, 740)), float(platform.Rand(100, 500)), 1,
                                   0);
    }
}
