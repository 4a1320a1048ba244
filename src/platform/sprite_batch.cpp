#include "platform/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// v / 255 rounded down, exact for any product of two bytes (v <= 65025).
inline uint32_t Div255(uint32_t v) {
    return (v + 1 + (v >> 8)) >> 8;
}

#if defined(__SSE2__)
// The same in every 16-bit lane.
inline __m128i Div255(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)),
                          8);
}

// Two texels in 16-bit lanes, R, G, B, A each, reordered to the frame's B, G, R, A.
inline __m128i ToFrameOrder(__m128i rgba) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(rgba, _MM_SHUFFLE(3, 0, 1, 2)),
                               _MM_SHUFFLE(3, 0, 1, 2));
}

// Each pixel's alpha lane copied into its four lanes.
inline __m128i SpreadAlpha(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
}
#endif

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

// The first i in [from, to] where `holds` is true, for a test that is false up to some i and
// true from there on; `guess` is within a step or two of the answer. Returns `to` if it is
// never true before that. No division: the guess comes from a multiply by a reciprocal.
template <class Test>
inline int64_t FirstTrue(double guess, int64_t from, int64_t to, const Test& holds) {
    int64_t i = int64_t(std::clamp(guess, double(from), double(to)));
    while (i < to && !holds(i)) {
        ++i;
    }
    while (i > from && holds(i - 1)) {
        --i;
    }
    return i;
}

// Narrows [from, to) to the steps i where 0 <= start + i * step <= last; `inv` is 1 / step.
inline void Inside(int64_t start, int64_t step, double inv, int64_t last, int64_t& from,
                   int64_t& to) {
    if (from >= to) {
        return;
    }
    if (step == 0) {
        if (start < 0 || start > last) {
            to = from;
        }
        return;
    }
    const double toZero = double(-start) * inv, toLast = double(last - start) * inv;
    int64_t first = 0, end = 0;
    if (step > 0) {
        first = FirstTrue(toZero, from, to, [&](int64_t i) { return start + i * step >= 0; });
        end = FirstTrue(toLast, from, to, [&](int64_t i) { return start + i * step > last; });
    } else {
        first = FirstTrue(toLast, from, to, [&](int64_t i) { return start + i * step <= last; });
        end = FirstTrue(toZero, from, to, [&](int64_t i) { return start + i * step < 0; });
    }
    from = first;
    to = std::max(first, end);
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

bool vectorBlending = true;

// One pixel of a span (the blender's reference; the vector loop gives the same bytes).
template <bool Additive, bool White>
inline void BlendPixel(uint32_t* out, const uint8_t* t, uint64_t tint, uint32_t mr, uint32_t mg,
                       uint32_t mb, uint32_t a8m) {
    const uint32_t sa = (t[3] * a8m + 0x8000u) >> 16;  // rounded: opaque stays 255
    if (sa == 0) {
        return;
    }
    uint64_t colour = tint;
    if (!White) {
        colour = (uint64_t(Mul255(t[0], mr)) << 32) | (uint64_t(Mul255(t[1], mg)) << 16) |
                 Mul255(t[2], mb);
    }
    const uint32_t d = *out;
    if (Additive) {
        const uint32_t add = Gather(((colour * sa) >> 8) & kLanes);
        uint64_t lanes = Spread(d) + Spread(add);
        const uint64_t over = (lanes >> 8) & 0x0000000100010001ull;
        lanes = (lanes | (over * 0xFF)) & kLanes;
        *out = (d & 0xFF000000u) | Gather(lanes);
    } else {
        uint64_t lanes = Spread(d);
        const uint32_t w = sa + (sa >> 7);  // 0..256
        lanes = ((colour * w + lanes * (256 - w)) >> 8) & kLanes;
        const uint32_t da = w + (((d >> 24) * (256 - w)) >> 8);
        *out = (std::min(da, 255u) << 24) | Gather(lanes);
    }
}

#if defined(__SSE2__)
// Two pixels in 16-bit lanes (B, G, R, A each): the texels `t` (still R, G, B, A) over `d`.
// The same arithmetic as BlendPixel, lane for lane; a pixel whose alpha comes out 0 gets
// back exactly what it had, so nothing needs masking.
template <bool Additive, bool White>
inline __m128i BlendLanes(__m128i t, __m128i d, __m128i tint, __m128i mul, __m128i a8m,
                          __m128i alphaLane) {
    const __m128i ta = SpreadAlpha(t);
    // (ta * a8m + 0x8000) >> 16 from the high and low halves of the product.
    const __m128i sa =
        _mm_add_epi16(_mm_mulhi_epu16(ta, a8m), _mm_srli_epi16(_mm_mullo_epi16(ta, a8m), 15));
    __m128i colour = tint;
    if (!White) {
        const __m128i m = _mm_add_epi16(_mm_mullo_epi16(ToFrameOrder(t), mul), _mm_set1_epi16(128));
        colour = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);  // alpha lane 0
    }
    if (Additive) {
        return _mm_srli_epi16(_mm_mullo_epi16(colour, sa), 8);  // alpha lane adds 0
    }
    const __m128i w = _mm_add_epi16(sa, _mm_srli_epi16(sa, 7));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), w);
    const __m128i mixed =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(colour, w), _mm_mullo_epi16(d, rest)), 8);
    return _mm_add_epi16(mixed, _mm_and_si128(w, alphaLane));  // packing clamps alpha to 255
}
#endif

// One row of one sprite. `tint` holds the colour in lanes; `a8m` is alpha * 257. Plain: drawn
// by alpha at full alpha without a tint, so opaque texels are copied as they are.
template <bool Additive, bool White, bool Plain = false>
void BlendSpan(const TSpan& span, const uint8_t* texels, int texPitch, uint64_t tint, uint32_t mr,
               uint32_t mg, uint32_t mb, uint32_t a8m) {
    uint32_t* out = span.out;
    // Unsigned, so the step past the end of the span cannot overflow.
    uint32_t fu = uint32_t(span.fu), fv = uint32_t(span.fv);
    const uint32_t stepU = uint32_t(span.stepU), stepV = uint32_t(span.stepV);
    // Every step of the span lies inside the picture (see the row set-up below); an upright
    // sprite reads one texel row.
    const bool upright = span.stepV == 0;
    const uint8_t* row = texels + (fv >> 16) * texPitch;
    auto texel = [&] {
        return upright ? row + (fu >> 16) * 4 : texels + (fv >> 16) * texPitch + (fu >> 16) * 4;
    };
    int i = 0;
#if defined(__SSE2__)
    if (vectorBlending && span.count >= 4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i tintLanes =
            _mm_set_epi16(0, short(mr), short(mg), short(mb), 0, short(mr), short(mg), short(mb));
        const __m128i a8mLanes = _mm_set1_epi16(short(a8m));
        const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        for (; i + 4 <= span.count; i += 4, out += 4) {
            // Gathered in registers: four stores and one wide load would stall on forwarding.
            __m128i four[4];
            for (__m128i& g : four) {
                int32_t v = 0;
                std::memcpy(&v, texel(), 4);
                g = _mm_cvtsi32_si128(v);
                fu += stepU;
                fv += stepV;
            }
            const __m128i t = _mm_unpacklo_epi64(_mm_unpacklo_epi32(four[0], four[1]),
                                                 _mm_unpacklo_epi32(four[2], four[3]));
            const __m128i alphas = _mm_and_si128(t, _mm_set1_epi32(int(0xFF000000u)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) {
                continue;  // four clear texels
            }
            if (Plain && _mm_movemask_epi8(
                             _mm_cmpeq_epi32(alphas, _mm_set1_epi32(int(0xFF000000u)))) == 0xFFFF) {
                // Four opaque texels at full alpha, untinted: the blend gives the texels
                // themselves, red and blue swapped into the frame's order.
                const __m128i byte = _mm_set1_epi32(0xFF);
                const __m128i swapped =
                    _mm_or_si128(_mm_and_si128(t, _mm_set1_epi32(int(0xFF00FF00u))),
                                 _mm_or_si128(_mm_slli_epi32(_mm_and_si128(t, byte), 16),
                                              _mm_and_si128(_mm_srli_epi32(t, 16), byte)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), swapped);
                continue;
            }
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            const __m128i tLo = _mm_unpacklo_epi8(t, zero), tHi = _mm_unpackhi_epi8(t, zero);
            const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
            const __m128i lo =
                BlendLanes<Additive, White>(tLo, dLo, tintLanes, tintLanes, a8mLanes, alphaLane);
            const __m128i hi =
                BlendLanes<Additive, White>(tHi, dHi, tintLanes, tintLanes, a8mLanes, alphaLane);
            const __m128i result =
                Additive ? _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)) : _mm_packus_epi16(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
        }
    }
#endif
    for (; i < span.count; ++i, ++out, fu += stepU, fv += stepV) {
        BlendPixel<Additive, White>(out, texel(), tint, mr, mg, mb, a8m);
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
        // Full-screen pictures that rock (the menu's cabin) are mostly opaque texels.
        const bool plain = a8 == 255 && mr == 255 && mg == 255 && mb == 255;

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
        const double invU = stepU != 0 ? 1.0 / double(stepU) : 0.0;
        const double invV = stepV != 0 ? 1.0 / double(stepV) : 0.0;
        for (int y = y0; y < y1; ++y, rowU += dudy, rowV += dvdy) {
            // Texel steps in 16.16; only the part of the row inside the picture is walked,
            // found exactly so the span needs no checks.
            const int32_t fu = Fixed(rowU), fv = Fixed(rowV);
            int64_t from = 0, to = x1 - x0;
            Inside(fu, stepU, invU, (int64_t(cw) << 16) - 1, from, to);
            Inside(fv, stepV, invV, (int64_t(ch) << 16) - 1, from, to);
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
                Inside(int64_t(fu) - (int64_t(first) << 16), stepU, invU,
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
                    BlendSpan<true, true>(span, texels, texPitch, tint, mr, mg, mb, a8m);
                } else {
                    BlendSpan<true, false>(span, texels, texPitch, tint, mr, mg, mb, a8m);
                }
            } else if (plain) {
                BlendSpan<false, false, true>(span, texels, texPitch, tint, mr, mg, mb, a8m);
            } else if (white) {
                BlendSpan<false, true>(span, texels, texPitch, tint, mr, mg, mb, a8m);
            } else {
                BlendSpan<false, false>(span, texels, texPitch, tint, mr, mg, mb, a8m);
            }
        }
    }
}

void BlendCopy(const TPixelTarget& target, const uint8_t* texels, int texPitch, int w, int h, int x,
               int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool additive) {
    const int x0 = std::max(x, target.clipX0), y0 = std::max(y, target.clipY0);
    const int x1 = std::min(x + w, target.clipX1), y1 = std::min(y + h, target.clipY1);
    if (target.pixels == nullptr || texels == nullptr || x0 >= x1 || y0 >= y1) {
        return;
    }
    const int count = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* in = texels + size_t(row - y) * size_t(texPitch) + size_t(x0 - x) * 4;
        uint32_t* out = target.pixels + size_t(row) * size_t(target.pitch) + size_t(x0);
        int i = 0;
#if defined(__SSE2__)
        if (vectorBlending) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i full = _mm_set1_epi16(255);
            const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
            const __m128i mod = _mm_set_epi16(a, r, g, b, a, r, g, b);
            // Two texels (R, G, B, A lanes) over two pixels (B, G, R, A lanes).
            auto lanes = [&](__m128i t, __m128i d) {
                const __m128i c = Div255(_mm_mullo_epi16(ToFrameOrder(t), mod));
                const __m128i sa = SpreadAlpha(c);
                const __m128i colour = Div255(_mm_mullo_epi16(c, sa));
                if (additive) {
                    return _mm_andnot_si128(alphaLane, colour);
                }
                const __m128i src =
                    _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, sa));
                return _mm_add_epi16(src, Div255(_mm_mullo_epi16(_mm_sub_epi16(full, sa), d)));
            };
            for (; i + 4 <= count; i += 4) {
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
                const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
                const __m128i mixed = _mm_packus_epi16(lanes(_mm_unpacklo_epi8(t, zero), dLo),
                                                       lanes(_mm_unpackhi_epi8(t, zero), dHi));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                                 additive ? _mm_adds_epu8(d, mixed) : mixed);
            }
        }
#endif
        for (; i < count; ++i) {
            const uint8_t* t = in + i * 4;
            const uint32_t sa = Div255(t[3] * uint32_t(a));
            const uint32_t c[3] = {Div255(Div255(t[2] * uint32_t(b)) * sa),
                                   Div255(Div255(t[1] * uint32_t(g)) * sa),
                                   Div255(Div255(t[0] * uint32_t(r)) * sa)};
            const uint32_t d = out[i];
            uint32_t result = 0;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = (d >> (8 * k)) & 0xFF;
                const uint32_t mixed =
                    additive ? std::min(c[k] + v, 255u) : c[k] + Div255((255 - sa) * v);
                result |= mixed << (8 * k);
            }
            const uint32_t da = d >> 24;
            out[i] = result | ((additive ? da : sa + Div255((255 - sa) * da)) << 24);
        }
    }
}

void SetVectorBlending(bool on) {
    vectorBlending = on;
}

void BlendFill(const TPixelTarget& target, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g,
               uint8_t b, uint8_t a) {
    x0 = std::max(x0, target.clipX0);
    y0 = std::max(y0, target.clipY0);
    x1 = std::min(x1, target.clipX1);
    y1 = std::min(y1, target.clipY1);
    if (target.pixels == nullptr || x0 >= x1 || y0 >= y1) {
        return;
    }
    const uint32_t keep = 255u - a;
    const uint32_t pr = Div255(r * uint32_t(a)), pg = Div255(g * uint32_t(a));
    const uint32_t pb = Div255(b * uint32_t(a)), pa = a;  // drawn alpha is 255
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0);
        int i = 0;
        const int count = x1 - x0;
#if defined(__SSE2__)
        if (vectorBlending) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i keepLanes = _mm_set1_epi16(short(keep));
            const __m128i add = _mm_set_epi16(short(pa), short(pr), short(pg), short(pb), short(pa),
                                              short(pr), short(pg), short(pb));
            auto lanes = [&](__m128i v) {
                return _mm_add_epi16(Div255(_mm_mullo_epi16(v, keepLanes)), add);
            };
            for (; i + 4 <= count; i += 4) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
                const __m128i result = _mm_packus_epi16(lanes(_mm_unpacklo_epi8(d, zero)),
                                                        lanes(_mm_unpackhi_epi8(d, zero)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
            }
        }
#endif
        for (; i < count; ++i) {
            const uint32_t d = out[i];
            const uint32_t nb = Div255((d & 0xFF) * keep) + pb;
            const uint32_t ng = Div255(((d >> 8) & 0xFF) * keep) + pg;
            const uint32_t nr = Div255(((d >> 16) & 0xFF) * keep) + pr;
            const uint32_t na = Div255((d >> 24) * keep) + pa;
            out[i] = (na << 24) | (nr << 16) | (ng << 8) | nb;
        }
    }
}
