/*
 * Builds the white particle sprites, whose alpha carries each shape, and loads them as images.
 * Paint evaluates an alpha function over pixel centres mapped to -1..1 and forces every border
 * pixel to zero. Hash, ValueNoise and Fbm supply deterministic noise for the smoke and the flame.
 * TParticleSprites::Load takes each name from a PNG when a usable one exists and paints it
 * otherwise; Get looks images up by their position in ParticleSpriteNames. PaintParticleSprite and
 * Get both fall back to the glow.
 */
#include "particles/particle_sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/platform.h"

namespace {

float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

float Smooth(float edge0, float edge1, float v) {
    // With edge0 greater than edge1 the ramp runs downwards: Smooth(1, 0.25, r) is 1 for r up to
    // 0.25 and 0 from r of 1 on.
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Hash noise, so the smoke looks the same wherever it is built.
float Hash(int x, int y, int seed) {
    // The mixing wraps modulo 2^32. Only 16 bits are kept, so the result lies in 0..1.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float ValueNoise(float x, float y, int seed) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - float(xi), fy = y - float(yi);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    // A bilinear blend of the four corner hashes, using smoothstep weights so the slope is flat at
    // the cell edges.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, int seed) {
    float sum = 0, amp = 0.5f;
    // Four octaves with amplitudes 0.5, 0.25, 0.125 and 0.0625 give a result in 0..0.9375. Each
    // octave uses its own seed.
    for (int octave = 0; octave < 4; ++octave) {
        sum += ValueNoise(x, y, seed + octave) * amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum;
}

template <typename F>
TPixmap Paint(int w, int h, F alphaAt) {
    TPixmap pixmap(w, h);
    // Scaled up, a border that is not fully clear shows as a faint square: every sprite
    // fades to nothing over its outer pixels.
    const float ramp = std::min(w, h) >= 64 ? 3.0f : 2.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            // Pixel centres in -1..1 on both axes.
            const float u = (float(x) + 0.5f) / float(w) * 2 - 1;
            const float v = (float(y) + 0.5f) / float(h) * 2 - 1;
            uint8_t* p = pixmap.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] =
                uint8_t(std::lround(Clamp01(alphaAt(u, v)) * Smooth(0, ramp, float(edge)) * 255));
        }
    }
    return pixmap;
}

// Glows, rings and beams are drawn large; finer pictures keep them smooth when magnified.
TPixmap Glow() {
    return Paint(64, 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float fall = Clamp01(1 - r);
        // At the centre this gives 1, fading to 0 at r of 1, so the corners beyond the circle stay
        // clear.
        return fall * fall * (0.6f + 0.4f * fall);
    });
}

// A streak along x: the effect turns it to face where the particle flies.
TPixmap Spark() {
    return Paint(32, 8, [](float u, float v) {
        const float along = Clamp01(1 - std::fabs(u));
        const float across = std::exp(-v * v * 6);
        return std::pow(along, 1.5f) * across;
    });
}

TPixmap Smoke() {
    return Paint(32, 32, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float n = Fbm((u + 1) * 2.5f, (v + 1) * 2.5f, 11);
        const float body = Smooth(1.0f, 0.25f, r + (n - 0.5f) * 0.6f);
        return body * (0.45f + 0.55f * n);
    });
}

TPixmap Star() {
    return Paint(32, 32, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        const float rays = std::exp(-std::fabs(v) * 22) * Clamp01(1 - std::fabs(u)) +
                           std::exp(-std::fabs(u) * 22) * Clamp01(1 - std::fabs(v));
        const float diag = 0.45f *
                           (std::exp(-std::fabs(u - v) * 30) + std::exp(-std::fabs(u + v) * 30)) *
                           Clamp01(1 - r * 1.6f);
        const float core = std::pow(Clamp01(1 - r * 2.2f), 1.5f);
        return rays + diag + core;
    });
}

// An uneven splinter: a triangle with one long point.
TPixmap Shard() {
    return Paint(16, 16, [](float u, float v) {
        const float ax = -0.9f, ay = -0.3f, bx = 0.95f, by = -0.75f, cx = 0.2f, cy = 0.9f;
        const auto edge = [&](float px, float py, float qx, float qy) {
            const float ex = qx - px, ey = qy - py;
            const float len = std::sqrt(ex * ex + ey * ey);
            // This is the signed distance from the line through p and q; the vertices run so that
            // the inside of the triangle is negative for all three edges.
            return ((u - px) * ey - (v - py) * ex) / len;
        };
        // Inside, every edge is on the same (negative) side.
        const float d =
            std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
        // Alpha is full once the point is 0.12 inside its nearest edge and reaches 0 just outside
        // it.
        return Smooth(-0.02f, 0.12f, -d);
    });
}

TPixmap Ring() {
    return Paint(64, 64, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        // The band peaks at r = 0.8 and drops below 0.02 about 0.21 away, so only r from about
        // 0.59 to 1.01 is drawn.
        const float band = std::exp(-(r - 0.8f) * (r - 0.8f) * 90);
        return band > 0.02f ? band : 0.0f;  // an empty middle costs nothing to draw
    });
}

TPixmap Dot() {
    return Paint(8, 8, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        return Smooth(1.0f, 0.55f, r);
    });
}

// A tall soft shaft of light, brightest near the top.
TPixmap Beam() {
    return Paint(24, 128, [](float u, float v) {
        const float across = std::exp(-u * u * 3.2f) * Smooth(1.0f, 0.7f, std::fabs(u));
        // This fades in over the top strip from v = -1 to -0.75 and fades out from v = 0.1 down to
        // the bottom.
        const float along = Smooth(-1.0f, -0.75f, v) * Smooth(1.0f, 0.1f, v);
        return across * along * 0.9f;
    });
}

// A tongue of flame: a round foot and a ragged point licking upwards.
TPixmap Flame() {
    return Paint(32, 32, [](float u, float v) {
        const float n = Fbm((u + 1) * 3, (v + 1) * 2, 5) - 0.5f;
        // The noise bends the shape only above v = 0.4, and most strongly at the top, so the foot
        // stays round.
        const float wu = u + n * 0.3f * Clamp01(0.4f - v);
        const float footY = v - 0.35f;
        const float foot = Smooth(0.62f, 0.0f, std::sqrt(wu * wu + footY * footY));
        const float rise = Clamp01((v + 0.95f) / 1.3f);  // 0 at the tip, 1 at the foot
        const float width = 0.6f * std::pow(rise, 1.3f);
        // The tongue exists only above the foot's centre and is widest where rise is 1. It fades
        // to a point near v = -0.95.
        const float tongue = v < 0.35f ? Smooth(1.0f, 0.0f, std::fabs(wu) / (width + 0.01f)) *
                                             Smooth(-0.95f, -0.6f, v)
                                       : 0.0f;
        return std::max(foot, tongue);
    });
}

}  // namespace

const std::vector<std::string>& ParticleSpriteNames() {
    // Position 0 is the glow, which Get returns for names not in this list.
    static const std::vector<std::string> names = {"glow", "spark", "smoke", "star", "shard",
                                                   "ring", "dot",   "beam",  "flame"};
    return names;
}

int BorderAlpha(const TPixmap& pixmap) {
    int most = 0;
    for (int y = 0; y < pixmap.height; ++y) {
        for (int x = 0; x < pixmap.width; ++x) {
            // Every pixel is visited, but only those on the outer ring count. An empty pixmap
            // gives 0.
            if (x == 0 || y == 0 || x == pixmap.width - 1 || y == pixmap.height - 1) {
                most = std::max(most, int(pixmap.At(x, y)[3]));
            }
        }
    }
    return most;
}

bool IsParticleSprite(const std::string& name) {
    const auto& names = ParticleSpriteNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TPixmap PaintParticleSprite(const std::string& name) {
    if (name == "spark") {
        return Spark();
    }
    if (name == "smoke") {
        return Smoke();
    }
    if (name == "star") {
        return Star();
    }
    if (name == "shard") {
        return Shard();
    }
    if (name == "ring") {
        return Ring();
    }
    if (name == "dot") {
        return Dot();
    }
    if (name == "beam") {
        return Beam();
    }
    if (name == "flame") {
        return Flame();
    }
    // This handles "glow" and every name not matched above.
    return Glow();
}

void TParticleSprites::Load(const std::string& folder) {
    images.clear();
    painted.clear();
    TPlatform& platform = Platform();
    for (const auto& name : ParticleSpriteNames()) {
        TImagePtr image;
        if (!folder.empty()) {
            TPixmap pixmap;
            // Only files that decode and measure 1 to 256 pixels per side are used; anything else
            // falls through to painting.
            if (LoadPng(folder + "/" + name + ".png", pixmap) && pixmap.width > 0 &&
                pixmap.height > 0 && pixmap.width <= 256 && pixmap.height <= 256) {
                image = platform.CreateImageFromPixmap(
                    std::make_shared<const TPixmap>(std::move(pixmap)));
            }
        }
        if (!image) {
            painted.push_back(name);
            image = platform.CreateImageFromPixmap(
                std::make_shared<const TPixmap>(PaintParticleSprite(name)));
        }
        // Each image is given its handle at the centre, whether it came from a file or was
        // painted.
        image->MidHandle();
        images.push_back(std::move(image));
    }
}

const TImage* TParticleSprites::Get(const std::string& name) const {
    if (images.empty()) {
        return nullptr;
    }
    const auto& names = ParticleSpriteNames();
    const auto it = std::find(names.begin(), names.end(), name);
    // An unknown name yields index 0. The images vector always holds one entry per name after
    // Load, so the index stays in range.
    return images[it == names.end() ? 0 : size_t(it - names.begin())].get();
}
