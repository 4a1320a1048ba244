// A particle manager: runs a set of effects under one particle limit and draws them through
// one camera. Updates are fixed steps of 1/frequency seconds, one per call, so effects run
// the same at any frame rate the caller keeps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "particles/effect_library.h"
#include "particles/particle_effect.h"

class TParticleSprites;

class TParticleManager {
  public:
    // What one DrawParticles may blend, in screens full of pixels: far above any real
    // effect, low enough that a damaged library cannot stall a frame with huge particles.
    static constexpr double DRAW_BUDGET_SCREENS = 3;

    explicit TParticleManager(int particleLimit, int layers = 1);

    // How many updates make one second of effect time (60: one per frame).
    static void SetUpdateFrequency(int hertz);
    static int UpdateFrequency();

    void SetUpdateMode(int mode) { updateMode = mode; }
    void SetScreenSize(int width, int height);
    void SetOrigin(float x, float y, float zoom);
    void SetSprites(std::shared_ptr<const TParticleSprites> sprites);

    // A fresh copy of a library effect, not yet running (place it, then AddEffect).
    TParticleEffectPtr CopyEffect(const TEffectDefPtr& def) const;
    void AddEffect(TParticleEffectPtr effect);
    void Update();
    // Draws every live particle. Colour, alpha, scale and rotation stay as the caller set
    // them; the blend mode is left at whatever the last emitter used.
    void DrawParticles(float tween = 1.0f) const;
    // Hard-kills and drops every effect.
    void ClearAll();

    int ParticleCount() const { return particleCount; }
    int DrawnLastTime() const { return drawnLastTime; }
    int ParticleLimit() const { return particleLimit; }
    // Running effects (one killed since the last update no longer counts).
    int EffectCount() const;
    const std::vector<TParticleEffectPtr>& Effects() const { return effects; }

  private:
    int particleLimit;
    int particleCount = 0;
    mutable int drawnLastTime = 0;
    int updateMode = 0;
    TParticleView view;
    std::shared_ptr<const TParticleSprites> sprites;
    std::vector<TParticleEffectPtr> effects;
    TParticleRandom random;
};
