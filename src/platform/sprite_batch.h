// Many small copies of one image in one call (particles). The software path blends them
// straight into the frame, which costs a fraction of one renderer call per sprite.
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
