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
    // What one DrawParticles may cost, in microseconds of software blending as measured on
    // the machine the game is tuned on: far above any real effect (the game's busiest
    // explosions cost about a third of it), low enough that all three managers at their
    // budget leave a frame under 8 ms, whatever a damaged library asks for.
    static constexpr double DRAW_BUDGET_US = 1500;
    // A drawn particle costs its set-up plus its covered pixels (after the frame's edges cut
    // it): the sprite blender's speeds on that machine, its slowest case for pixels (turned,
    // blended by alpha).
    static constexpr double SPRITE_COST_US = 0.3;
    static constexpr double PIXEL_COST_US = 0.0012;
    static double DrawCost(double pixels) { return SPRITE_COST_US + PIXEL_COST_US * pixels; }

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
    // What the last DrawParticles cost, in the budget's microseconds.
    double DrawCostLastTime() const { return drawCostLastTime; }
    int ParticleLimit() const { return particleLimit; }
    // A new limit for particles born from now on; those alive live out their time.
    void SetParticleLimit(int limit) { particleLimit = limit < 0 ? 0 : limit; }
    // Running effects (one killed since the last update no longer counts).
    int EffectCount() const;
    const std::vector<TParticleEffectPtr>& Effects() const { return effects; }

  private:
    int particleLimit;
    int particleCount = 0;
    mutable int drawnLastTime = 0;
    mutable double drawCostLastTime = 0;
    int updateMode = 0;
    TParticleView view;
    std::shared_ptr<const TParticleSprites> sprites;
    std::vector<TParticleEffectPtr> effects;
    TParticleRandom random;
};
