/*
 * Runs one live instance of a resolved effect: per-emitter state follows the shared definition,
 * Update ages, moves and emits particles, and Render draws them. Update and Spawn share a count of
 * free particle slots, room, taking one per particle made and giving one back per particle that
 * dies. Relative emitters keep particles in the effect's own frame and are placed by its angle, z,
 * x and y at draw time; the others are placed in the world at birth.
 */
#include "particles/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "particles/particle_manager.h"
#include "platform/platform.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

// Below this a particle is not worth a draw call.
constexpr float kMinAlpha = 3.0f / 255.0f;
constexpr float kMinSize = 0.75f;

// Pictures that look the same at every angle never pay for a rotated draw.
bool RoundSprite(const std::string& sprite) {
    return sprite == "glow" || sprite == "dot" || sprite == "ring";
}

}  // namespace

// Each state points into def's emitter list, which stays put because the const shared definition
// is held for the effect's lifetime.
TParticleEffect::TParticleEffect(TEffectDefPtr definition) : def(std::move(definition)) {
    emitters.resize(def->emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
        emitters[i].def = &def->emitters[i];
    }
}

// Both flags are set, so Update and Render return at once; particle storage is freed as well as
// emptied.
void TParticleEffect::HardKill() {
    dying = true;
    dead = true;
    for (auto& emitter : emitters) {
        emitter.particles.clear();
        emitter.particles.shrink_to_fit();
    }
}

int TParticleEffect::ParticleCount() const {
    int count = 0;
    for (const auto& emitter : emitters) {
        count += int(emitter.particles.size());
    }
    return count;
}

void TParticleEffect::BindSprites(const std::vector<const TImage*>& images) {
    for (size_t i = 0; i < emitters.size() && i < images.size(); ++i) {
        emitters[i].image = images[i];
    }
}

void TParticleEffect::Spawn(TEmitterState& emitter, int count, int& room, TParticleRandom& random) {
    // Never more than the free slots or MAX_BURST in one call; room falls by the number made.
    count = std::min({count, room, TEffectLibrary::MAX_BURST});
    if (count <= 0) {
        return;
    }
    const TEmitterDef& d = *emitter.def;
    const float rad = angle * kDegToRad;
    const float ca = std::cos(rad), sa = std::sin(rad);
    // Relative particles get no zoom here because Render applies z when it turns them into world
    // space.
    const float scale = d.relative ? 1.0f : z;
    emitter.particles.reserve(emitter.particles.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        TParticle p;
        // Where in the emission area, before the effect's turn and zoom.
        float ox = 0, oy = 0;
        switch (d.shape) {
            case SHAPE_BOX:
                ox = random.Range(-0.5f, 0.5f) * d.areaW;
                oy = random.Range(-0.5f, 0.5f) * d.areaH;
                break;
            case SHAPE_CIRCLE:
            case SHAPE_RING: {
                const float a = random.Range(0, 2 * 3.14159265f);
                // The square root spreads points evenly over the disc instead of crowding the
                // centre; a ring uses the fixed radius 0.5, on the outline of an area W by H.
                const float r = d.shape == SHAPE_RING ? 0.5f : 0.5f * std::sqrt(random.Next());
                ox = std::cos(a) * r * d.areaW;
                oy = std::sin(a) * r * d.areaH;
                break;
            }
            case SHAPE_POINT:
                break;
        }
        ox += d.offsetX;
        oy += d.offsetY;
        // 0 degrees is straight up, angles grow clockwise.
        const float dir = (d.direction + random.Range(-0.5f, 0.5f) * d.spread) * kDegToRad;
        const float speed = random.Range(d.speedMin, d.speedMax);
        // With 0 up and y growing downwards, direction 90 and speed 100 give vx 100 and vy about
        // 0.
        float vx = std::sin(dir) * speed, vy = -std::cos(dir) * speed;
        if (d.relative) {
            p.x = ox;
            p.y = oy;
            p.vx = vx;
            p.vy = vy;
        } else {
            p.x = x + (ox * ca - oy * sa) * scale;
            p.y = y + (ox * sa + oy * ca) * scale;
            p.vx = (vx * ca - vy * sa) * scale;
            p.vy = (vx * sa + vy * ca) * scale;
        }
        // Storing the inverse lets age * invLife be the life fraction t that the curves read.
        p.invLife = 1.0f / random.Range(d.lifeMin, d.lifeMax);
        p.sizeFactor = 1.0f + random.Range(-d.sizeVar, d.sizeVar);
        p.rotation = d.angleMode == ANGLE_RANDOM ? random.Range(0, 360) : d.angle;
        p.spin = random.Range(d.spinMin, d.spinMax);
        emitter.particles.push_back(p);
    }
    room -= count;
}

void TParticleEffect::Update(float dt, int& room, TParticleRandom& random) {
    if (dead) {
        return;
    }
    bool active = false;
    for (auto& emitter : emitters) {
        const TEmitterDef& d = *emitter.def;
        // Age and move the live particles; the dead are swapped out.
        auto& list = emitter.particles;
        // Drag becomes a per-frame factor: drag 0.5 at dt 0.02 keeps 99 % of the speed, and drag *
        // dt of 1 or more stops the particle.
        const float drag = std::max(0.0f, 1.0f - d.drag * dt);
        // World-space particles feel gravity scaled by the effect's zoom, matching how their
        // speeds were scaled at birth.
        const float gravity = d.gravity * (d.relative ? 1.0f : z) * dt;
        const float jitter = d.jitter * dt;
        for (size_t i = 0; i < list.size();) {
            TParticle& p = list[i];
            p.age += dt;
            if (p.age * p.invLife >= 1.0f) {
                // A dead particle is overwritten by the last one and the index is not advanced, so
                // the moved particle is still updated this frame; list order is not kept.
                p = list.back();
                list.pop_back();
                ++room;
                continue;
            }
            p.vy += gravity;
            if (jitter > 0) {
                p.vx += random.Range(-jitter, jitter);
                p.vy += random.Range(-jitter, jitter);
            }
            p.vx *= drag;
            p.vy *= drag;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.rotation += p.spin * dt;
            ++i;
        }

        if (!emitter.finished) {
            emitter.time += dt;
            // Once dying, an emitter stops emitting; its live particles age out normally.
            if (dying) {
                emitter.finished = true;
            } else if (!emitter.started) {
                if (emitter.time >= d.delay) {
                    emitter.started = true;
                    // Subtracting the delay makes time count from the start of emission, so the
                    // duration check below runs in the same frame as the burst.
                    emitter.time -= d.delay;
                    Spawn(emitter, d.burst, room, random);
                }
            }
            if (emitter.started && !emitter.finished) {
                const bool emitting = d.loop || emitter.time < d.duration;
                if (emitting && d.rate > 0) {
                    // Fractions of a particle carry over between frames: rate 30 at dt 0.016 adds
                    // 0.48, so one particle comes every second or third frame.
                    emitter.carry += d.rate * dt;
                    const int count = int(emitter.carry);
                    emitter.carry -= float(count);
                    if (count > room) {
                        emitter.carry = 0;  // a full manager drops particles, it never owes them
                    }
                    Spawn(emitter, count, room, random);
                }
                // A one-shot emitter finishes once time reaches duration; with duration 0 it
                // finishes right after its burst.
                if (!emitting) {
                    emitter.finished = true;
                }
            }
        }
        active = active || !emitter.finished || !list.empty();
    }
    // The effect dies only when every emitter has finished and all its particles are gone.
    if (!active) {
        dead = true;
    }
}

// Returns the number of particles drawn and takes each one's estimated cost from budgetUs.
int TParticleEffect::Render(const TParticleView& view, double& budgetUs) const {
    int drawn = 0;
    if (dead) {
        return drawn;
    }
    const float screenW = float(view.screenW), screenH = float(view.screenH);
    TPlatform& platform = Platform();
    const float rad = angle * kDegToRad;
    const float ca = std::cos(rad), sa = std::sin(rad);
    const float camX = view.screenW * 0.5f - view.originX * view.zoom;
    const float camY = view.screenH * 0.5f - view.originY * view.zoom;
    const float maxSize = std::max(std::fabs(sizeX), std::fabs(sizeY));
    // One batch per emitter; the game draws on one thread, so one buffer serves all.
    static std::vector<TSpriteDraw> batch;
    for (const auto& emitter : emitters) {
        if (emitter.particles.empty() || emitter.image == nullptr) {
            continue;
        }
        const TEmitterDef& d = *emitter.def;
        const TImage& image = *emitter.image;
        const float imageSize = float(std::max(image.Width(), image.Height()));
        if (imageSize <= 0) {
            continue;
        }
        const bool round = RoundSprite(d.sprite);
        const float zoom = z * view.zoom;
        // Blend mode is set once per emitter, since a batch shares one image and one mode.
        platform.SetBlend(d.additive ? BLEND_LIGHT : BLEND_ALPHA);
        for (const TParticle& p : emitter.particles) {
            const float t = p.age * p.invLife;
            const float alpha = d.alpha.At(t);
            if (alpha < kMinAlpha) {
                continue;
            }
            const float size = d.size.At(t) * p.sizeFactor * zoom;
            if (size * maxSize < kMinSize) {
                continue;
            }
            float wx = p.x, wy = p.y;
            if (d.relative) {
                wx = x + (p.x * ca - p.y * sa) * z;
                wy = y + (p.x * sa + p.y * ca) * z;
            }
            const float sx = camX + wx * view.zoom;
            const float sy = camY + wy * view.zoom;
            // Half the diagonal of the drawn picture covers it at any angle.
            const float reach = size * maxSize * 0.71f;
            if (sx + reach < 0 || sy + reach < 0 || sx - reach > view.screenW ||
                sy - reach > view.screenH) {
                continue;
            }
            // The pixels the blender walks: the picture, or its box where the screen's edges
            // cut that smaller. Never past the frame's budget.
            const float drawnW = size * std::fabs(sizeX) / imageSize * float(image.Width());
            const float drawnH = size * std::fabs(sizeY) / imageSize * float(image.Height());
            const float boxW = std::min(sx + reach, screenW) - std::max(sx - reach, 0.0f);
            const float boxH = std::min(sy + reach, screenH) - std::max(sy - reach, 0.0f);
            // Cost is charged on the smaller of the picture's area and its on-screen box; a
            // particle dearer than what remains is skipped, but cheaper ones after it may still be
            // drawn.
            const double cost = TParticleManager::DrawCost(
                std::min(double(drawnW) * double(drawnH), double(boxW) * double(boxH)));
            if (cost > budgetUs) {
                continue;
            }
            budgetUs -= cost;
            ++drawn;
            float rotation = 0;
            if (!round) {
                if (d.angleMode == ANGLE_VELOCITY) {
                    rotation = std::atan2(p.vy, p.vx) * kRadToDeg;
                } else {
                    rotation = p.rotation;
                }
                if (d.relative) {
                    // Relative particles are stored unturned, so the effect's angle is added here
                    // as it is for their position.
                    rotation += angle;
                }
            }
            const TColour c = d.colour.At(t);
            TSpriteDraw& draw = batch.emplace_back();
            draw.x = sx;
            draw.y = sy;
            draw.scaleX = size * sizeX / imageSize;
            draw.scaleY = size * sizeY / imageSize;
            draw.rotation = rotation;
            draw.r = uint8_t(c.r);
            draw.g = uint8_t(c.g);
            draw.b = uint8_t(c.b);
            draw.alpha = std::min(alpha, 1.0f);
        }
        platform.DrawImageBatch(image, batch.data(), batch.size());
        batch.clear();
    }
    return drawn;
}
