// Blending straight into a software frame: many small copies of one image in one call
// (particles), and translucent fills. Both cost a fraction of what the renderer's own
// per-pixel paths cost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image.h"

// One copy of the image: drawn with its handle at (x, y), like DrawImage under the given
// scale, rotation (degrees), colour and alpha.
struct TSpriteDraw {
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    uint8_t r = 255, g = 255, b = 255;
    float alpha = 1;
};

// An ARGB8888 frame to blend into, with the drawing origin and the clip rectangle
// (x0, y0 inclusive, x1, y1 exclusive).
struct TPixelTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    float originX = 0, originY = 0;
};

// Blends the sprites additively (BLEND_LIGHT) or by alpha (BLEND_ALPHA), sampling the
// image's frame at the nearest texel. Other blend modes are not handled here.
void BlendSprites(const TPixelTarget& target, const TImage& image, int frame,
                  const TSpriteDraw* sprites, size_t count, bool additive);

// Blends one colour at alpha `a` over the rectangle [x0, x1) x [y0, y1) of the frame, cut to
// the clip rectangle: every channel becomes c * (255 - a) / 255 + v * a / 255 with both
// products rounded down (for alpha, v is 255), the very bytes the software renderer's blended fill
// gives.
void BlendFill(const TPixelTarget& target, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g,
               uint8_t b, uint8_t a);

// Copies a w x h block of RGBA texels (rows `texPitch` bytes apart) to (x, y) of the frame,
// cut to the clip rectangle, tinted by (r, g, b) and faded by `a` as the software renderer
// does with a colour or alpha modulation: every texel channel times its modulation / 255,
// colours times the result's alpha / 255, then over the pixel (v + (255 - alpha) * c / 255)
// or, additive, added and clamped. Every division rounds down: the renderer's very bytes.
void BlendCopy(const TPixelTarget& target, const uint8_t* texels, int texPitch, int w, int h, int x,
               int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool additive);

// Tests only: false blends a pixel at a time, the reference the vector loops must match.
void SetVectorBlending(bool on);
