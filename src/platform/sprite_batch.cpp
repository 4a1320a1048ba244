#include "platform/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// a * b / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The three colour channels spread into 16-bit lanes of one word (R at 32, G at 16, B at 0),
// so one multiply scales all three.
constexpr uint64_t kLanes = 0x000000FF00FF00FFull;

inline uint64_t Spread(uint32_t argb) {
    return (uint64_t(argb & 0xFF0000) << 16) | (uint64_t(argb & 0xFF00) << 8) | (argb & 0xFF);
}

inline uint32_t Gather(uint64_t lanes) {
    return uint32_t(((lanes >> 16) & 0xFF0000) | ((lanes >> 8) & 0xFF00) | (lanes & 0xFF));
}

// Whether every visible texel of a picture is white: then the tint alone gives the colour.
// Particle sprites are; remembered per pixmap so the scan is done once.
bool WhitePixmap(const std::shared_ptr<const TPixmap>& pixmap) {
    struct TSeen {
        std::weak_ptr<const TPixmap> owner;
        bool white = false;
    };
    static std::unordered_map<const TPixmap*, TSeen> seen;
    auto it = seen.find(pixmap.get());
    if (it != seen.end() && it->second.owner.lock() == pixmap) {
        return it->second.white;
    }
    bool white = true;
    const auto& p = pixmap->pixels;
    for (size_t i = 0; i + 3 < p.size() && white; i += 4) {
        white = p[i + 3] == 0 || (p[i] == 255 && p[i + 1] == 255 && p[i + 2] == 255);
    }
    if (seen.size() > 256) {
        seen.clear();
    }
    seen[pixmap.get()] = TSeen{pixmap, white};
    return white;
}

struct TSpan {
    uint32_t* out;
    int count;
    int32_t fu, fv, stepU, stepV;  // texel position, 16.16
};

// One row of one sprite. `tint` holds the colour in lanes; `a8m` is alpha * 257.
template <bool Additive, bool White>
void BlendSpan(const TSpan& span, const uint8_t* texels, int texPitch, int cw, int ch,
               uint64_t tint, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t a8m) {
    uint32_t* out = span.out;
    int32_t fu = span.fu, fv = span.fv;
    // An upright sprite reads one texel row per span.
    const bool upright = span.stepV == 0;
    if (upright && (fv < 0 || (fv >> 16) >= ch)) {
        return;
    }
    const uint8_t* row = texels + (fv >> 16) * texPitch;
    for (int i = 0; i < span.count; ++i, ++out, fu += span.stepU, fv += span.stepV) {
        const int iu = fu >> 16;
        const uint8_t* t;
        if (upright) {
            if (fu < 0 || iu >= cw) {
                continue;  // rounding at the ends of the span
            }
            t = row + iu * 4;
        } else {
            const int iv = fv >> 16;
            if ((fu | fv) < 0 || iu >= cw || iv >= ch) {
                continue;
            }
            t = texels + iv * texPitch + iu * 4;
        }
        const uint32_t sa = (t[3] * a8m) >> 16;
        if (sa == 0) {
            continue;
        }
        uint64_t colour = tint;
        if (!White) {
            colour = (uint64_t(Mul255(t[0], mr)) << 32) | (uint64_t(Mul255(t[1], mg)) << 16) |
                     Mul255(t[2], mb);
        }
        const uint32_t d = *out;
        uint64_t lanes = Spread(d);
        if (Additive) {
            lanes += ((colour * sa) >> 8) & kLanes;
            const uint64_t over = (lanes >> 8) & 0x0000000100010001ull;
            lanes = (lanes | (over * 0xFF)) & kLanes;
            *out = (d & 0xFF000000u) | Gather(lanes);
        } else {
            const uint32_t w = sa + (sa >> 7);  // 0..256
            lanes = ((colour * w + lanes * (256 - w)) >> 8) & kLanes;
            const uint32_t da = w + (((d >> 24) * (256 - w)) >> 8);
            *out = (std::min(da, 255u) << 24) | Gather(lanes);
        }
    }
}

}  // namespace

void BlendSprites(const TPixelTarget& target, const TImage& image, int frame,
                  const TSpriteDraw* sprites, size_t count, bool additive) {
    if (target.pixels == nullptr || !image.pixmap) {
        return;
    }
    int cellX = 0, cellY = 0;
    if (!image.CellOrigin(frame, cellX, cellY)) {
        return;
    }
    const TPixmap& pixmap = *image.pixmap;
    const int cw = image.cellWidth, ch = image.cellHeight;
    if (cw <= 0 || ch <= 0) {
        return;
    }
    const int texPitch = pixmap.width * 4;
    const uint8_t* texels = pixmap.pixels.data() + cellY * texPitch + cellX * 4;
    const bool white = WhitePixmap(image.pixmap);
    constexpr float kFix = 65536.0f;

    for (size_t n = 0; n < count; ++n) {
        const TSpriteDraw& s = sprites[n];
        const uint32_t a8 = uint32_t(std::lround(std::clamp(s.alpha, 0.0f, 1.0f) * 255));
        const float ax = std::fabs(s.scaleX), ay = std::fabs(s.scaleY);
        if (a8 == 0 || ax < 1e-4f || ay < 1e-4f || !std::isfinite(s.x) || !std::isfinite(s.y) ||
            !std::isfinite(s.rotation)) {
            continue;
        }
        const float w = float(cw) * ax, h = float(ch) * ay;
        // The handle lands on (x, y); a mirrored scale mirrors it too.
        const float hx = (s.scaleX >= 0 ? image.handleX : float(cw) - image.handleX) * ax;
        const float hy = (s.scaleY >= 0 ? image.handleY : float(ch) - image.handleY) * ay;
        const float px = target.originX + s.x, py = target.originY + s.y;
        const float rad = s.rotation * 3.14159265358979f / 180.0f;
        const float c = s.rotation == 0 ? 1.0f : std::cos(rad);
        const float sn = s.rotation == 0 ? 0.0f : std::sin(rad);

        // Bounding box of the turned picture, clipped.
        const float lx[4] = {-hx, w - hx, w - hx, -hx};
        const float ly[4] = {-hy, -hy, h - hy, h - hy};
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int i = 0; i < 4; ++i) {
            const float qx = px + lx[i] * c - ly[i] * sn;
            const float qy = py + lx[i] * sn + ly[i] * c;
            minX = std::min(minX, qx);
            maxX = std::max(maxX, qx);
            minY = std::min(minY, qy);
            maxY = std::max(maxY, qy);
        }
        const int x0 = std::max(target.clipX0, int(std::floor(std::max(minX, -1e6f))));
        const int x1 = std::min(target.clipX1, int(std::ceil(std::min(maxX, 1e6f))));
        const int y0 = std::max(target.clipY0, int(std::floor(std::max(minY, -1e6f))));
        const int y1 = std::min(target.clipY1, int(std::ceil(std::min(maxY, 1e6f))));
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }

        // Screen to texel: turn back, add the handle, undo the scale; a mirror runs the
        // texel coordinate backwards.
        float dudx = c / ax, dvdx = -sn / ay;
        const float su = s.scaleX < 0 ? -1.0f : 1.0f, sv = s.scaleY < 0 ? -1.0f : 1.0f;
        dudx *= su;
        dvdx *= sv;
        const uint32_t mr = s.r, mg = s.g, mb = s.b;
        const uint64_t tint = (uint64_t(mr) << 32) | (uint64_t(mg) << 16) | mb;
        const uint32_t a8m = a8 * 257;

        // Texel position of the first pixel centre of the first row, and its steps.
        const float dudy = sn / ax * su, dvdy = c / ay * sv;
        float rowU, rowV;
        {
            const float dx = float(x0) + 0.5f - px, dy = float(y0) + 0.5f - py;
            rowU = (dx * c + dy * sn + hx) / ax;
            rowV = (-dx * sn + dy * c + hy) / ay;
            if (su < 0) {
                rowU = float(cw) - rowU;
            }
            if (sv < 0) {
                rowV = float(ch) - rowV;
            }
        }
        const bool flatU = std::fabs(dudx) < 1e-6f, flatV = std::fabs(dvdx) < 1e-6f;
        const float invU = flatU ? 0 : 1.0f / dudx, invV = flatV ? 0 : 1.0f / dvdx;
        for (int y = y0; y < y1; ++y, rowU += dudy, rowV += dvdy) {
            const float u = rowU, v = rowV;
            // Only the part of the row inside the picture is walked.
            int from = 0, to = x1 - x0;
            const auto inside = [&](float start, bool flat, float inv, float limit) {
                if (flat) {
                    if (start < 0 || start >= limit) {
                        to = 0;
                    }
                    return;
                }
                float i0 = -start * inv, i1 = (limit - start) * inv;
                if (i0 > i1) {
                    std::swap(i0, i1);
                }
                i0 = std::clamp(i0, -1e6f, 1e6f);
                i1 = std::clamp(i1, -1e6f, 1e6f);
                from = std::max(from, int(i0) - 1);
                to = std::min(to, int(i1) + 2);
            };
            inside(u, flatU, invU, float(cw));
            inside(v, flatV, invV, float(ch));
            if (from >= to) {
                continue;
            }
            TSpan span;
            span.out = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0 + from);
            span.count = to - from;
            span.stepU = int32_t(dudx * kFix);
            span.stepV = int32_t(dvdx * kFix);
            span.fu = int32_t(std::floor((u + dudx * float(from)) * kFix));
            span.fv = int32_t(std::floor((v + dvdx * float(from)) * kFix));
            if (additive) {
                if (white) {
                    BlendSpan<true, true>(span, texels, texPitch, cw, ch, tint, mr, mg, mb, a8m);
                } else {
                    BlendSpan<true, false>(span, texels, texPitch, cw, ch, tint, mr, mg, mb, a8m);
                }
            } else if (white) {
                BlendSpan<false, true>(span, texels, texPitch, cw, ch, tint, mr, mg, mb, a8m);
            } else {
                BlendSpan<false, false>(span, texels, texPitch, cw, ch, tint, mr, mg, mb, a8m);
            }
        }
    }
}
