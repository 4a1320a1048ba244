/*
 * Runs a list of shared effects under one particle limit and one camera. CopyEffect builds an
 * effect and binds one sprite per emitter; the caller places it and hands it to AddEffect. Update
 * steps each effect by the same fixed time, passing them one running count of particles that may
 * still be born, then drops dead effects and recounts. DrawParticles renders the effects in list
 * order out of a single time budget.
 */
#include "particles/particle_manager.h"

#include <algorithm>

#include "particles/particle_sprites.h"

namespace {
// One value for every manager, since the methods that read and set it are static.
int updateFrequency = 60;
}

// The layers argument is ignored. A negative limit becomes 0, and the limit is folded into the
// random seed, so managers with different limits draw different random streams.
TParticleManager::TParticleManager(int limit, int /*layers*/)
    : particleLimit(std::max(0, limit)), random(0x2545f491u + uint32_t(limit)) {}

void TParticleManager::SetUpdateFrequency(int hertz) {
    // For example, 2000 becomes 1000, giving steps of 0.001 s; 0 becomes 1, giving steps of one
    // second.
    updateFrequency = std::clamp(hertz, 1, 1000);
}

int TParticleManager::UpdateFrequency() {
    return updateFrequency;
}

void TParticleManager::SetScreenSize(int width, int height) {
    view.screenW = float(std::max(1, width));
    view.screenH = float(std::max(1, height));
}

void TParticleManager::SetOrigin(float x, float y, float zoom) {
    view.originX = x;
    view.originY = y;
    view.zoom = zoom;
}

void TParticleManager::SetSprites(std::shared_ptr<const TParticleSprites> set) {
    sprites = std::move(set);
}

TParticleEffectPtr TParticleManager::CopyEffect(const TEffectDefPtr& def) const {
    if (!def) {
        return nullptr;
    }
    auto effect = std::make_shared<TParticleEffect>(def);
    // Without a sprite set, or before it is loaded, nothing is bound; an unknown sprite name binds
    // the glow.
    if (sprites) {
        std::vector<const TImage*> images;
        for (const auto& emitter : def->emitters) {
            images.push_back(sprites->Get(emitter.sprite));
        }
        effect->BindSprites(images);
    }
    return effect;
}

void TParticleManager::AddEffect(TParticleEffectPtr effect) {
    // Null effects, dead effects and effects already in the list are ignored.
    if (effect && !effect->IsDead() &&
        std::find(effects.begin(), effects.end(), effect) == effects.end()) {
        effects.push_back(std::move(effect));
    }
}

int TParticleManager::EffectCount() const {
    return int(std::count_if(effects.begin(), effects.end(),
                             [](const auto& effect) { return !effect->IsDead(); }));
}

void TParticleManager::Update() {
    const float dt = 1.0f / float(updateFrequency);
    // Effects killed from outside since the last step have already let go of theirs.
    int live = 0;
    for (const auto& effect : effects) {
        live += effect->ParticleCount();
    }
    // This goes negative when the limit was lowered below the live count; no births then happen
    // until deaths give room back. Effects earlier in the list take from room first.
    int room = particleLimit - live;
    for (auto& effect : effects) {
        effect->Update(dt, room, random);
    }
    // Dead effects, including those killed from outside, leave the list only here, after their
    // step.
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [](const auto& effect) { return effect->IsDead(); }),
                  effects.end());
    particleCount = 0;
    for (const auto& effect : effects) {
        particleCount += effect->ParticleCount();
    }
}

void TParticleManager::DrawParticles(float /*tween*/) const {
    // The budget is shared across all effects, so when it runs short, effects late in the list
    // lose particles first.
    double budget = DRAW_BUDGET_US;
    drawnLastTime = 0;
    for (const auto& effect : effects) {
        drawnLastTime += effect->Render(view, budget);
    }
    // This is the part of the budget used: for example, 300 µs left gives a cost of 1200.
    drawCostLastTime = DRAW_BUDGET_US - budget;
}

void TParticleManager::ClearAll() {
    for (auto& effect : effects) {
        // Killed before they are dropped, so a caller still holding a pointer sees the effect as
        // dead.
        effect->HardKill();
    }
    effects.clear();
    particleCount = 0;
}
