// A running particle effect: a copy of a library effect placed on the screen, with its
// emitters and live particles. Its manager updates and draws it; whoever started it may keep
// the shared pointer to move it, zoom or turn it, and kill it. An effect that its manager
// has dropped (finished, killed, cleared) stays a harmless object: moving or killing it
// again does nothing visible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particles/effect_library.h"

class TImage;

// Small fast random numbers, one stream per manager: particles need many and no quality.
class TParticleRandom {
  public:
    explicit TParticleRandom(uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1) {}
    float Next() {  // [0, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t state;
};

// The camera a manager draws through: world (x, y) lands on the screen at
// screen centre + (world - origin) * zoom.
struct TParticleView {
    float originX = 400, originY = 300, zoom = 1;
    float screenW = 800, screenH = 600;
};

struct TParticle {
    float x = 0, y = 0;  // on the screen, or from the effect's position when relative
    float vx = 0, vy = 0;
    float age = 0, invLife = 1;
    float sizeFactor = 1;
    float rotation = 0, spin = 0;
};

class TParticleEffect {
  public:
    explicit TParticleEffect(TEffectDefPtr def);

    const std::string& Name() const { return def->name; }
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    void SetPosition(float px, float py) {
        x = px;
        y = py;
    }
    void SetZ(float value) { z = value; }
    void SetEffectAngle(float degrees) { angle = degrees; }
    void SetSizeX(float value) { sizeX = value; }
    void SetSizeY(float value) { sizeY = value; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetEffectAngle() const { return angle; }
    float GetSizeX() const { return sizeX; }
    float GetSizeY() const { return sizeY; }

    // Stop emitting; live particles run their course, then the effect ends.
    void SoftKill() { dying = true; }
    // End now: every particle goes at once.
    void HardKill();
    bool IsDying() const { return dying; }
    bool IsDead() const { return dead; }
    int ParticleCount() const;

    // --- for the manager ---
    // One step of dt seconds. `room` is how many particles may still be made across the
    // manager; births take from it, deaths give back.
    void Update(float dt, int& room, TParticleRandom& random);
    // Which sprite each emitter draws with, by the emitter's order.
    void BindSprites(const std::vector<const TImage*>& images);
    // Draws the live particles while `budgetUs` lasts (see TParticleManager::DrawCost), taking
    // what each one costs from it; a particle that no longer fits is left out. Returns how
    // many particles were drawn.
    int Render(const TParticleView& view, double& budgetUs) const;

  private:
    struct TEmitterState {
        const TEmitterDef* def = nullptr;
        const TImage* image = nullptr;
        float time = 0;   // since the effect started
        float carry = 0;  // part of a particle owed by the rate
        bool started = false;
        bool finished = false;
        std::vector<TParticle> particles;
    };

    void Spawn(TEmitterState& emitter, int count, int& room, TParticleRandom& random);

    TEffectDefPtr def;
    std::vector<TEmitterState> emitters;
    float x = 0, y = 0, z = 1, angle = 0;
    float sizeX = 1, sizeY = 1;
    bool dying = false;
    bool dead = false;
};
using TParticleEffectPtr = std::shared_ptr<TParticleEffect>;
