#include "platform/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What the blender wants to know of a picture, worked out once per pixmap: whether every
// visible texel is white (then the tint alone gives the colour, as for particle sprites),
// and where each texel row starts and ends being visible (round sprites skip their corners).
struct TPixmapInfo {
    std::weak_ptr<const TPixmap> owner;
    bool white = true;
    std::vector<int> first, last;  // per pixmap row; first > last for an empty row
};

const TPixmapInfo& Describe(const std::shared_ptr<const TPixmap>& pixmap) {
    static std::unordered_map<const TPixmap*, TPixmapInfo> seen;
    auto it = seen.find(pixmap.get());
    if (it != seen.end() && it->second.owner.lock() == pixmap) {
        return it->second;
    }
    if (seen.size() > 256) {
        seen.clear();
    }
    TPixmapInfo info;
    info.owner = pixmap;
    const TPixmap& p = *pixmap;
    info.first.assign(size_t(p.height), p.width);
    info.last.assign(size_t(p.height), -1);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* t = p.At(x, y);
            if (t[3] == 0) {
                continue;
            }
            info.white = info.white && t[0] == 255 && t[1] == 255 && t[2] == 255;
            info.first[size_t(y)] = std::min(info.first[size_t(y)], x);
            info.last[size_t(y)] = x;
        }
    }
    return seen[pixmap.get()] = std::move(info);
}

inline int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
    return -FloorDiv(-a, b);
}

// Narrows [from, to) to the steps i where 0 <= start + i * step <= last.
inline void Inside(int64_t start, int64_t step, int64_t last, int64_t& from, int64_t& to) {
    if (step == 0) {
        if (start < 0 || start > last) {
            to = from;
        }
    } else if (step > 0) {
        from = std::max(from, CeilDiv(-start, step));
        to = std::min(to, FloorDiv(last - start, step) + 1);
    } else {
        from = std::max(from, CeilDiv(start - last, -step));
        to = std::min(to, FloorDiv(start, -step) + 1);
    }
}

inline int32_t Fixed(float v) {
    const float f = std::clamp(v * 65536.0f, -1.0e9f, 1.0e9f);
    const int32_t i = int32_t(f);
    return float(i) > f ? i - 1 : i;  // floor, without a library call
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
    // Unsigned, so the step past the end of the span cannot overflow.
    uint32_t fu = uint32_t(span.fu), fv = uint32_t(span.fv);
    const uint32_t stepU = uint32_t(span.stepU), stepV = uint32_t(span.stepV);
    // Every step of the span lies inside the picture (see Span below); an upright sprite
    // reads one texel row.
    const bool upright = span.stepV == 0;
    const uint8_t* row = texels + (fv >> 16) * texPitch;
    (void)cw;
    (void)ch;
    for (int i = 0; i < span.count; ++i, ++out, fu += stepU, fv += stepV) {
        const uint8_t* t =
            upright ? row + (fu >> 16) * 4 : texels + (fv >> 16) * texPitch + (fu >> 16) * 4;
        const uint32_t sa = (t[3] * a8m + 0x8000u) >> 16;  // rounded: opaque stays 255
        if (sa == 0) {
            continue;
        }
        uint64_t colour = tint;
        if (!White) {
            colour = (uint64_t(Mul255(t[0], mr)) << 32) | (uint64_t(Mul255(t[1], mg)) << 16) |
                     Mul255(t[2], mb);
        }
        const uint32_t d = *out;
        if (Additive) {
            const uint32_t add = Gather(((colour * sa) >> 8) & kLanes);
#if defined(__SSE2__)
            // One saturating byte add does all three channels (and leaves alpha alone).
            *out = uint32_t(_mm_cvtsi128_si32(
                _mm_adds_epu8(_mm_cvtsi32_si128(int(d)), _mm_cvtsi32_si128(int(add)))));
#else
            uint64_t lanes = Spread(d) + Spread(add);
            const uint64_t over = (lanes >> 8) & 0x0000000100010001ull;
            lanes = (lanes | (over * 0xFF)) & kLanes;
            *out = (d & 0xFF000000u) | Gather(lanes);
#endif
        } else {
            uint64_t lanes = Spread(d);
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
    const TPixmapInfo& info = Describe(image.pixmap);
    const bool white = info.white;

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
        const int32_t stepU = int32_t(std::clamp(dudx * 65536.0f, -1.0e9f, 1.0e9f));
        const int32_t stepV = int32_t(std::clamp(dvdx * 65536.0f, -1.0e9f, 1.0e9f));
        for (int y = y0; y < y1; ++y, rowU += dudy, rowV += dvdy) {
            // Texel steps in 16.16; only the part of the row inside the picture is walked,
            // found exactly so the span needs no checks.
            const int32_t fu = Fixed(rowU), fv = Fixed(rowV);
            int64_t from = 0, to = x1 - x0;
            Inside(fu, stepU, (int64_t(cw) << 16) - 1, from, to);
            Inside(fv, stepV, (int64_t(ch) << 16) - 1, from, to);
            if (from >= to) {
                continue;
            }
            if (stepV == 0) {
                // Upright: walk only the visible stretch of this texel row.
                const size_t texRow = size_t(cellY + (fv >> 16));
                const int first = std::max(info.first[texRow] - cellX, 0);
                const int last = std::min(info.last[texRow] - cellX, cw - 1);
                if (first > last) {
                    continue;
                }
                Inside(int64_t(fu) - (int64_t(first) << 16), stepU,
                       (int64_t(last - first + 1) << 16) - 1, from, to);
                if (from >= to) {
                    continue;
                }
            }
            TSpan span;
            span.out = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0 + from);
            span.count = int(to - from);
            span.stepU = stepU;
            span.stepV = stepV;
            span.fu = int32_t(fu + stepU * from);
            span.fv = int32_t(fv + stepV * from);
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
