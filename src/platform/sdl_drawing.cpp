// The SDL platform's images and drawing: textures made from pixmaps on first use, the
// drawing state, sprites, shapes, text and pixel-exact collisions.
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl_texture.h"
#include "platform/text_encoding.h"

namespace {

// Moves on whenever a renderer opens or closes (TSdlTexture::NewRendererGeneration).
uint64_t gRendererGeneration = 1;

// Checks every fourth byte from index 3, the alpha of each RGBA pixel; an empty pixmap counts as
// opaque.
bool AllOpaque(const TPixmap& pixmap) {
    for (size_t i = 3; i < pixmap.pixels.size(); i += 4) {
        if (pixmap.pixels[i] != 255) {
            return false;
        }
    }
    return true;
}

// BLEND_ALPHA and any unknown mode fall through to ordinary alpha blending.
SDL_BlendMode SdlBlend(int blend) {
    switch (blend) {
        case BLEND_SOLID:
            return SDL_BLENDMODE_NONE;
        case BLEND_LIGHT:
            return SDL_BLENDMODE_ADD;
        case BLEND_SHADE:
            return SDL_BLENDMODE_MUL;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 128.
uint8_t ToByte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A float coordinate cut toward zero, as the software renderer turns them into pixels.
int TruncToPixel(float v) {
    // Clamping to ±1e6 keeps the int conversion in range; -2.7 becomes -2, not -3.
    const float limit = 1.0e6f;
    return int(std::clamp(v, -limit, limit));
}

}  // namespace

TSdlTexture::~TSdlTexture() {
    // A texture from an earlier renderer generation is not destroyed here.
    if (texture != nullptr && generation == gRendererGeneration) {
        SDL_DestroyTexture(texture);
    }
}

void TSdlTexture::NewRendererGeneration() {
    // Every cached TSdlTexture now has an older generation, so TextureOf rebuilds each one on its
    // next use.
    ++gRendererGeneration;
}

// ---------------------------------------------------------------- images

TImagePtr TSdlPlatform::LoadImage(const std::string& path, int flags) {
    // The whole PNG becomes a single frame; cell sizes of 0 mean the full pixmap.
    auto pixmap = std::make_shared<TPixmap>();
    if (!LoadPng(path, *pixmap)) {
        return nullptr;
    }
    return CreateImageFromPixmap(pixmap, 0, 0, 1, flags);
}

TImagePtr TSdlPlatform::LoadAnimImage(const std::string& path, int cellWidth, int cellHeight,
                                      int firstCell, int cellCount, int flags) {
    auto pixmap = std::make_shared<TPixmap>();
    if (!LoadPng(path, *pixmap)) {
        return nullptr;
    }
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > pixmap->width ||
        cellHeight > pixmap->height || firstCell < 0 || cellCount <= 0) {
        return nullptr;
    }
    // A 256x128 sheet with 32x32 cells has 8*4 = 32 cells, so firstCell 30 with cellCount 3 (33 >
    // 32) is refused.
    const int cells = (pixmap->width / cellWidth) * (pixmap->height / cellHeight);
    if (firstCell + cellCount > cells) {
        return nullptr;
    }
    auto image = CreateImageFromPixmap(pixmap, cellWidth, cellHeight, cellCount, flags);
    // The first cell is applied to the image only after creation, because CreateImageFromPixmap
    // has no parameter for it.
    image->firstCell = firstCell;
    return image;
}

TImagePtr TSdlPlatform::CreateImageFromPixmap(std::shared_ptr<const TPixmap> pixmap, int cellWidth,
                                              int cellHeight, int cellCount, int flags) {
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) {
        return nullptr;
    }
    auto image = std::make_shared<TImage>();
    // A cell size of 0 or less means the whole pixmap, and the frame count is never below 1.
    image->cellWidth = cellWidth > 0 ? cellWidth : pixmap->width;
    image->cellHeight = cellHeight > 0 ? cellHeight : pixmap->height;
    image->frames = std::max(1, cellCount);
    image->flags = flags;
    image->pixmap = std::move(pixmap);
    // MidHandle runs only when autoMidHandle is set; otherwise the handle keeps TImage's default.
    if (autoMidHandle) {
        image->MidHandle();
    }
    return image;
}

// Makes the texture lazily on first draw and caches it on the image, tagged with the renderer
// generation. It returns null with no renderer, and also when creation fails, so callers skip the
// draw.
SDL_Texture* TSdlPlatform::TextureOf(const TImage& image) {
    if (renderer == nullptr || !image.pixmap) {
        return nullptr;
    }
    auto* existing = static_cast<TSdlTexture*>(image.texture.get());
    if (existing != nullptr && existing->generation == gRendererGeneration) {
        return existing->texture;
    }
    const TPixmap& pixmap = *image.pixmap;
    // ARGB8888 is the layout SDL's software blitters are fastest with.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, pixmap.width, pixmap.height);
    if (texture == nullptr) {
        return nullptr;
    }
    // Both formats use 4 bytes per pixel, so the converted buffer has the same size as the source.
    std::vector<uint8_t> converted(pixmap.pixels.size());
    SDL_ConvertPixels(pixmap.width, pixmap.height, SDL_PIXELFORMAT_RGBA32, pixmap.pixels.data(),
                      pixmap.width * 4, SDL_PIXELFORMAT_ARGB8888, converted.data(),
                      pixmap.width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), pixmap.width * 4);
    // Flags of -1 count as filtered, as does IMAGE_FILTERED.
    const bool filtered = image.flags == -1 || (image.flags & IMAGE_FILTERED) != 0;
    SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The texture belongs to the image; images are shared objects that the drawing layer
    // may annotate even through a const reference.
    const_cast<TImage&>(image).texture =
        std::make_unique<TSdlTexture>(texture, gRendererGeneration, AllOpaque(pixmap));
    return texture;
}

// False until TextureOf has built a texture for this image.
bool TSdlPlatform::OpaqueTexture(const TImage& image) const {
    const auto* texture = static_cast<const TSdlTexture*>(image.texture.get());
    return texture != nullptr && texture->opaque;
}

// ---------------------------------------------------------------- drawing state

void TSdlPlatform::SetColor(int r, int g, int b) {
    colorR = std::clamp(r, 0, 255);
    colorG = std::clamp(g, 0, 255);
    colorB = std::clamp(b, 0, 255);
}

void TSdlPlatform::GetColor(int& r, int& g, int& b) const {
    r = colorR;
    g = colorG;
    b = colorB;
}

void TSdlPlatform::SetAlpha(float value) {
    alpha = std::clamp(value, 0.0f, 1.0f);
}

// Scales are not clamped; a negative scale mirrors the picture in DrawFrameAt and the batch
// drawers.
void TSdlPlatform::SetScale(float x, float y) {
    scaleX = x;
    scaleY = y;
}

void TSdlPlatform::GetScale(float& x, float& y) const {
    x = scaleX;
    y = scaleY;
}

void TSdlPlatform::SetOrigin(float x, float y) {
    originX = x;
    originY = y;
}

void TSdlPlatform::GetOrigin(float& x, float& y) const {
    x = originX;
    y = originY;
}

void TSdlPlatform::ApplyDrawState(SDL_Texture* texture, bool opaqueTexture) {
    const Uint8 a = ToByte(alpha);
    SDL_SetTextureColorMod(texture, Uint8(colorR), Uint8(colorG), Uint8(colorB));
    SDL_SetTextureAlphaMod(texture, a);
    // A fully opaque texture drawn at full alpha with alpha blending looks the same without
    // blending, so the cheaper copy is used when opaqueShortcut allows it.
    const bool copy = opaqueShortcut && opaqueTexture && a == 255 && blendMode == BLEND_ALPHA;
    SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SdlBlend(blendMode));
}

void TSdlPlatform::ApplyColorState() {
    // Solid ignores alpha and always copies; otherwise alpha 1.0 with alpha blending takes the
    // same copy shortcut as textures.
    const Uint8 a = blendMode == BLEND_SOLID ? 255 : ToByte(alpha);
    const bool copy =
        blendMode == BLEND_SOLID || (opaqueShortcut && a == 255 && blendMode == BLEND_ALPHA);
    SDL_SetRenderDrawBlendMode(renderer, copy ? SDL_BLENDMODE_NONE : SdlBlend(blendMode));
    SDL_SetRenderDrawColor(renderer, Uint8(colorR), Uint8(colorG), Uint8(colorB), a);
}

// ---------------------------------------------------------------- drawing

void TSdlPlatform::DrawFrameAt(const TImage& image, int frame, float x, float y, float handleX,
                               float handleY, float srcX, float srcY, float srcW, float srcH,
                               float dstW, float dstH) {
    // Zero alpha draws nothing, even in solid mode.
    if (renderer == nullptr || alpha <= 0.0f || srcW <= 0 || srcH <= 0) {
        return;
    }
    int cellX = 0, cellY = 0;
    if (!image.CellOrigin(frame, cellX, cellY)) {
        return;
    }
    SDL_Texture* texture = TextureOf(image);
    if (texture == nullptr) {
        return;
    }
    const float sx = scaleX, sy = scaleY;
    const float w = dstW * std::fabs(sx);
    const float h = dstH * std::fabs(sy);
    if (w <= 0 || h <= 0) {
        return;
    }
    // The handle is the point that lands on (x, y) and the pivot of the rotation; with a
    // mirrored scale it sits on the mirrored side of the picture.
    const float kx = dstW / srcW, ky = dstH / srcH;
    // The handle is scaled from source to destination units and mirrored when the scale is
    // negative. For example, with srcW 32, dstW 64, handleX 8 and sx -1: kx is 2, so hx = 64 - 16
    // = 48.
    const float hx = (sx >= 0 ? handleX * kx : dstW - handleX * kx) * std::fabs(sx);
    const float hy = (sy >= 0 ? handleY * ky : dstH - handleY * ky) * std::fabs(sy);
    // The source rectangle is cut to whole texels inside the frame's cell.
    SDL_Rect src{cellX + int(srcX), cellY + int(srcY), int(srcW), int(srcH)};
    SDL_FRect dst{originX + x - hx, originY + y - hy, w, h};
    int flip = SDL_FLIP_NONE;
    if (sx < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (sy < 0) {
        flip |= SDL_FLIP_VERTICAL;
    }
    const bool upright = rotation == 0.0f && flip == SDL_FLIP_NONE;
    // The headless blender gets the first chance; when it takes the draw, the renderer is not
    // used.
    if (upright && BlendCopyHeadless(image, src, dst)) {
        return;
    }
    ApplyDrawState(texture, OpaqueTexture(image));
    if (upright) {
        SDL_RenderCopyF(renderer, texture, &src, &dst);
        return;
    }
    // Rotated or mirrored: one textured quad. This avoids the software renderer's
    // per-call rotated copy of the picture, which is what made sprites and particles slow.
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    // Texture coordinates are normalised to 0..1; a mirrored axis swaps its pair instead of
    // flipping the copy.
    float u0 = float(src.x) / float(texW), u1 = float(src.x + src.w) / float(texW);
    float v0 = float(src.y) / float(texH), v1 = float(src.y + src.h) / float(texH);
    if (sx < 0) {
        std::swap(u0, u1);
    }
    if (sy < 0) {
        std::swap(v0, v1);
    }
    // Rotation is in degrees and turns about the point (px, py), where the handle lands.
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float px = originX + x, py = originY + y;
    // Corners go clockwise from top-left, relative to the handle, before rotation.
    const float lx[4] = {-hx, w - hx, w - hx, -hx};
    const float ly[4] = {-hy, -hy, h - hy, h - hy};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    const SDL_Color color{Uint8(colorR), Uint8(colorG), Uint8(colorB),
                          blendMode == BLEND_SOLID ? Uint8(255) : ToByte(alpha)};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = SDL_FPoint{px + lx[i] * c - ly[i] * s, py + lx[i] * s + ly[i] * c};
        quad[i].color = color;
        quad[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    // Two triangles, 0-1-2 and 0-2-3, cover the quad.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, quad, 4, kIndices, 6);
}

void TSdlPlatform::DrawImage(const TImage& image, float x, float y, int frame) {
    // Headless, a turned sprite costs far less through the sprite blender than through the
    // software renderer's textured triangles; both sample the nearest texel.
    const bool blendable = blendMode == BLEND_ALPHA || blendMode == BLEND_LIGHT;
    // A non-null surface is the headless software frame. Only a turned sprite with positive scales
    // in alpha or light mode goes through the sprite blender here.
    if (surface != nullptr && rotation != 0.0f && blendable && scaleX > 0 && scaleY > 0) {
        TSpriteDraw sprite;
        sprite.x = x;
        sprite.y = y;
        sprite.scaleX = scaleX;
        sprite.scaleY = scaleY;
        sprite.rotation = rotation;
        sprite.r = uint8_t(colorR);
        sprite.g = uint8_t(colorG);
        sprite.b = uint8_t(colorB);
        sprite.alpha = alpha;
        DrawImageBatch(image, &sprite, 1, frame);
        return;
    }
    // The whole cell is drawn at its own size; scaling comes from scaleX and scaleY inside
    // DrawFrameAt.
    DrawFrameAt(image, frame, x, y, image.handleX, image.handleY, 0, 0, float(image.cellWidth),
                float(image.cellHeight), float(image.cellWidth), float(image.cellHeight));
}

// Each sprite carries its own colour, alpha, scale and rotation. Blend modes other than alpha and
// light go to the base class.
void TSdlPlatform::DrawImageBatch(const TImage& image, const TSpriteDraw* sprites, size_t count,
                                  int frame) {
    if (renderer == nullptr || count == 0) {
        return;
    }
    const bool additive = blendMode == BLEND_LIGHT;
    if (!additive && blendMode != BLEND_ALPHA) {
        TPlatform::DrawImageBatch(image, sprites, count, frame);
        return;
    }
    if (surface != nullptr) {
        BlendIntoFrame([&](const TPixelTarget& target) {
            BlendSprites(target, image, frame, sprites, count, additive);
        });
        return;
    }
    // Windowed: one textured triangle list for the whole batch.
    int cellX = 0, cellY = 0;
    SDL_Texture* texture = TextureOf(image);
    if (texture == nullptr || !image.CellOrigin(frame, cellX, cellY)) {
        return;
    }
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    // The texture's own tint is reset because each vertex carries its sprite's colour and alpha;
    // the batch skips the opaque-copy shortcut.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SdlBlend(blendMode));
    const float cw = float(image.cellWidth), ch = float(image.cellHeight);
    // Every sprite in the batch shares one frame, so the cell's coordinates are computed once.
    const float u0 = float(cellX) / float(texW), u1 = float(cellX + image.cellWidth) / float(texW);
    const float v0 = float(cellY) / float(texH), v1 = float(cellY + image.cellHeight) / float(texH);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(count * 4);
    indices.reserve(count * 6);
    for (size_t n = 0; n < count; ++n) {
        const TSpriteDraw& s = sprites[n];
        const float ax = std::fabs(s.scaleX), ay = std::fabs(s.scaleY);
        const float w = cw * ax, h = ch * ay;
        // The handle is mirrored on a negative scale, as in DrawFrameAt, but without a
        // source-to-destination ratio.
        const float hx = (s.scaleX >= 0 ? image.handleX : cw - image.handleX) * ax;
        const float hy = (s.scaleY >= 0 ? image.handleY : ch - image.handleY) * ay;
        const float rad = s.rotation * float(M_PI) / 180.0f;
        const float c = std::cos(rad), sn = std::sin(rad);
        const float px = originX + s.x, py = originY + s.y;
        const float lx[4] = {-hx, w - hx, w - hx, -hx};
        const float ly[4] = {-hy, -hy, h - hy, h - hy};
        // A negative scale swaps the left and right (or top and bottom) texture coordinates of the
        // quad.
        const float us[4] = {s.scaleX < 0 ? u1 : u0, s.scaleX < 0 ? u0 : u1, s.scaleX < 0 ? u0 : u1,
                             s.scaleX < 0 ? u1 : u0};
        const float vs[4] = {s.scaleY < 0 ? v1 : v0, s.scaleY < 0 ? v1 : v0, s.scaleY < 0 ? v0 : v1,
                             s.scaleY < 0 ? v0 : v1};
        const SDL_Color color{s.r, s.g, s.b, ToByte(s.alpha)};
        // Indices are offset by this sprite's first vertex, since all sprites share one vertex
        // list.
        const int base = int(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(
                SDL_Vertex{SDL_FPoint{px + lx[i] * c - ly[i] * sn, py + lx[i] * sn + ly[i] * c},
                           color, SDL_FPoint{us[i], vs[i]}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(base + i);
        }
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
}

void TSdlPlatform::DrawSubImageRect(const TImage& image, float x, float y, float w, float h,
                                    float sx, float sy, float sw, float sh, int frame) {
    // The source rectangle is clipped to the cell: with cellWidth 32 and sx 40, sx becomes 32 and
    // sw becomes 0 or less, so DrawFrameAt draws nothing.
    sx = std::clamp(sx, 0.0f, float(image.cellWidth));
    sy = std::clamp(sy, 0.0f, float(image.cellHeight));
    sw = std::min(sw, float(image.cellWidth) - sx);
    sh = std::min(sh, float(image.cellHeight) - sy);
    // A handle of (0, 0) puts (x, y) at the top-left of the drawn part.
    DrawFrameAt(image, frame, x, y, 0, 0, sx, sy, sw, sh, w, h);
}

// Fans triangles out from vertex 0, so the shape must be convex or at least visible whole from its
// first point; 5 points give 3 triangles and 9 vertices. Points are used as given, with no origin
// or scale.
void TSdlPlatform::FillPolygon(const float* xs, const float* ys, int count) {
    if (renderer == nullptr || count < 3) {
        return;
    }
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(size_t(count - 2) * 3);
    const SDL_Color color{Uint8(colorR), Uint8(colorG), Uint8(colorB),
                          blendMode == BLEND_SOLID ? Uint8(255) : ToByte(alpha)};
    for (int i = 1; i + 1 < count; ++i) {
        const int idx[3] = {0, i, i + 1};
        for (int k : idx) {
            SDL_Vertex v{};
            v.position = SDL_FPoint{xs[k], ys[k]};
            v.color = color;
            vertices.push_back(v);
        }
    }
    // Sets the blend mode and colour for the untextured geometry drawn below.
    ApplyColorState();
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
}

void TSdlPlatform::DrawRect(float x, float y, float w, float h) {
    // Solid mode still fills at zero alpha, because it ignores alpha.
    if (renderer == nullptr || (alpha <= 0.0f && blendMode != BLEND_SOLID)) {
        return;
    }
    const float sw = w * scaleX, sh = h * scaleY;
    const float px = originX + x, py = originY + y;
    if (rotation == 0.0f) {
        // Negative scales are normalised: px 100 with sw -20 gives x 80 and width 20.
        SDL_FRect rect{sw >= 0 ? px : px + sw, sh >= 0 ? py : py + sh, std::fabs(sw),
                       std::fabs(sh)};
        if (!BlendFillHeadless(rect)) {
            ApplyColorState();
            SDL_RenderFillRectF(renderer, &rect);
        }
        return;
    }
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    // A turned rectangle pivots on its top-left corner, unlike sprites, which turn about their
    // handle.
    const float cx[4] = {0, sw, sw, 0}, cy[4] = {0, 0, sh, sh};
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = px + cx[i] * c - cy[i] * s;
        ys[i] = py + cx[i] * s + cy[i] * c;
    }
    FillPolygon(xs, ys, 4);
}

// Takes over only translucent alpha fills on the headless surface; opaque or other fills go back
// to the renderer when it returns false.
bool TSdlPlatform::BlendFillHeadless(const SDL_FRect& rect) {
    const Uint8 a = ToByte(alpha);
    if (surface == nullptr || !opaqueShortcut || blendMode != BLEND_ALPHA || a == 255) {
        return false;
    }
    // The rectangle the software renderer would fill: at least a pixel each way.
    const int x = TruncToPixel(rect.x), y = TruncToPixel(rect.y);
    // Widths cut toward zero and then kept at least 1: a width of 0.4 still fills one pixel.
    const int w = std::max(TruncToPixel(rect.w), 1), h = std::max(TruncToPixel(rect.h), 1);
    return BlendIntoFrame([&](const TPixelTarget& target) {
        BlendFill(target, x, y, x + w, y + h, Uint8(colorR), Uint8(colorG), Uint8(colorB), a);
    });
}

// Returns false, leaving the draw to the renderer, unless every condition below holds.
bool TSdlPlatform::BlendCopyHeadless(const TImage& image, const SDL_Rect& src,
                                     const SDL_FRect& dst) {
    // Only what the renderer does with its slow general blender: a tinted or faded copy, or
    // an added one, at the picture's own size. Plain copies keep the renderer's fast paths.
    const Uint8 a = ToByte(alpha);
    const bool additive = blendMode == BLEND_LIGHT;
    const bool modulated = colorR != 255 || colorG != 255 || colorB != 255 || a != 255;
    if (surface == nullptr || !opaqueShortcut || !image.pixmap ||
        (!additive && (blendMode != BLEND_ALPHA || !modulated))) {
        return false;
    }
    // Only unscaled copies: a dst.w of 32.9 cuts to 32 and matches a src.w of 32.
    if (TruncToPixel(dst.w) != src.w || TruncToPixel(dst.h) != src.h) {
        return false;
    }
    const TPixmap& pixmap = *image.pixmap;
    // The source rectangle must lie wholly inside the pixmap, since BlendCopy reads rows straight
    // from it.
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > pixmap.width ||
        src.y + src.h > pixmap.height) {
        return false;
    }
    return BlendIntoFrame([&](const TPixelTarget& target) {
        BlendCopy(target, pixmap.At(src.x, src.y), pixmap.width * 4, src.w, src.h,
                  TruncToPixel(dst.x), TruncToPixel(dst.y), Uint8(colorR), Uint8(colorG),
                  Uint8(colorB), a, additive);
    });
}

template <class Blend>
bool TSdlPlatform::BlendIntoFrame(const Blend& blend) {
    // After whatever the renderer still holds, so the drawing order stays.
    SDL_RenderFlush(renderer);
    // A surface that fails to lock returns false, so the caller falls back to the renderer.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    TPixelTarget pixels;
    pixels.pixels = static_cast<uint32_t*>(surface->pixels);
    // The pitch is in bytes, and pixels are 32-bit words.
    pixels.pitch = surface->pitch / 4;
    // The clip is intersected with the surface: clipX -10 with clipW 100 on a 640-wide surface
    // gives columns 0 to 90.
    pixels.clipX0 = std::max(0, clipX);
    pixels.clipY0 = std::max(0, clipY);
    pixels.clipX1 = std::min(surface->w, clipX + clipW);
    pixels.clipY1 = std::min(surface->h, clipY + clipH);
    pixels.originX = originX;
    pixels.originY = originY;
    blend(pixels);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

void TSdlPlatform::DrawLine(float x1, float y1, float x2, float y2) {
    if (renderer == nullptr) {
        return;
    }
    // Lines are shifted by the origin only; scale and rotation do not apply.
    ApplyColorState();
    SDL_RenderDrawLineF(renderer, originX + x1, originY + y1, originX + x2, originY + y2);
}

// Approximates the oval with 48 points; scale changes the size, but (x, y) is moved only by the
// origin, and rotation is not applied.
void TSdlPlatform::DrawOval(float x, float y, float w, float h) {
    constexpr int kSegments = 48;
    const float rx = w * scaleX / 2, ry = h * scaleY / 2;
    const float cx = originX + x + rx, cy = originY + y + ry;
    float xs[kSegments], ys[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const float a = float(i) * 2.0f * float(M_PI) / kSegments;
        xs[i] = cx + rx * std::cos(a);
        ys[i] = cy + ry * std::sin(a);
    }
    FillPolygon(xs, ys, kSegments);
}

TImageFont& TSdlPlatform::CurrentFont() {
    return imageFont ? *imageFont : *builtinFont;
}

// Glyph info is loaded on every call and returned even when there is no image, so callers can
// still advance the pen. Images are cached per glyph index in the font.
const TImage* TSdlPlatform::GlyphImage(TImageFont& font, int glyph, TGlyphInfo& info) {
    info = font.Source().LoadGlyph(glyph);
    if (!info.pixmap || info.pixmap->width <= 0 || info.pixmap->height <= 0) {
        return nullptr;
    }
    auto& images = font.GlyphImages();
    if (glyph < 0 || size_t(glyph) >= images.size()) {
        return nullptr;
    }
    if (!images[size_t(glyph)]) {
        images[size_t(glyph)] = CreateImageFromPixmap(info.pixmap, 0, 0, 1, font.GlyphFlags());
        if (images[size_t(glyph)]) {
            // The handle is set to the top-left so that the glyph offsets in DrawText place each
            // glyph exactly.
            images[size_t(glyph)]->SetHandle(0, 0);
        }
    }
    return images[size_t(glyph)].get();
}

void TSdlPlatform::SetTextBox(int x, int y, int w, int h) {
    textBox[0] = x;
    textBox[1] = y;
    textBox[2] = w;
    textBox[3] = h;
}

void TSdlPlatform::DrawText(const std::string& text, float x, float y) {
    TImageFont& font = CurrentFont();
    if (logTexts && !text.empty()) {
        char line[160];
        // A log entry reads "x y w h|", then the text box or "-|" when none is set, then the text
        // in UTF-8.
        std::snprintf(line, sizeof line, "%d %d %d %d|", int(std::floor(x)), int(std::floor(y)),
                      int(std::ceil(float(TextWidth(text)) * scaleX)),
                      int(std::ceil(float(TextHeight(text)) * scaleY)));
        std::string entry = line;
        if (textBox[2] > 0) {
            std::snprintf(line, sizeof line, "%d %d %d %d|", textBox[0], textBox[1], textBox[2],
                          textBox[3]);
            entry += line;
        } else {
            entry += "-|";
        }
        textLog.push_back(entry + Latin1ToUtf8(text));
    }
    // The pen runs along the rotated baseline from (x, y); each glyph's offset is scaled and then
    // turned by the same angle.
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    float pen = 0;
    for (unsigned char ch : text) {
        const int glyph = font.Source().CharToGlyph(ch);
        if (glyph < 0) {
            continue;
        }
        TGlyphInfo info;
        const TImage* image = GlyphImage(font, glyph, info);
        if (image != nullptr) {
            const float lx = (pen + info.x) * scaleX;
            const float ly = info.y * scaleY;
            // DrawImage applies scale and rotation again to the glyph picture itself.
            DrawImage(*image, x + lx * c - ly * s, y + lx * s + ly * c, 0);
        }
        // A glyph with no picture, such as a space, still moves the pen by its advance.
        pen += info.advance;
    }
}

int TSdlPlatform::TextWidth(const std::string& text) {
    TImageFont& font = CurrentFont();
    int width = 0;
    for (unsigned char ch : text) {
        const int glyph = font.Source().CharToGlyph(ch);
        if (glyph < 0) {
            continue;
        }
        // Truncates after every glyph, so advances of 5.5 and 5.5 give int(5.5) = 5 and then
        // int(10.5) = 10.
        width = int(float(width) + font.Source().LoadGlyph(glyph).advance);
    }
    return width;
}

int TSdlPlatform::TextHeight(const std::string&) {
    // The height depends on the font alone, not on the text.
    return CurrentFont().Source().Height();
}

bool TSdlPlatform::ImagesCollide(const TDrawnImage& a, const TDrawnImage& b) const {
    if (a.image == nullptr || b.image == nullptr || !a.image->pixmap || !b.image->pixmap) {
        return false;
    }
    // Map every screen pixel in the overlap of both bounding boxes back into each image.
    struct TMapped {
        const TDrawnImage* d;
        int cellX = 0, cellY = 0;
        float c = 1, s = 0;
        bool valid = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    auto prepare = [](const TDrawnImage& d) {
        TMapped m;
        m.d = &d;
        // A zero scale marks the image as unusable, since solidAt divides by the scales.
        m.valid = d.image->CellOrigin(d.frame, m.cellX, m.cellY) && d.scaleX != 0 && d.scaleY != 0;
        const float rad = d.rotation * float(M_PI) / 180.0f;
        m.c = std::cos(rad);
        m.s = std::sin(rad);
        const float w = float(d.image->cellWidth), h = float(d.image->cellHeight);
        const float lx[4] = {-d.image->handleX, w - d.image->handleX, w - d.image->handleX,
                             -d.image->handleX};
        const float ly[4] = {-d.image->handleY, -d.image->handleY, h - d.image->handleY,
                             h - d.image->handleY};
        // Builds the screen-space bounding box of the rotated, scaled cell from its four corners.
        m.minX = m.minY = 1e30f;
        m.maxX = m.maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float px = lx[i] * d.scaleX, py = ly[i] * d.scaleY;
            const float X = d.x + px * m.c - py * m.s, Y = d.y + px * m.s + py * m.c;
            m.minX = std::min(m.minX, X);
            m.maxX = std::max(m.maxX, X);
            m.minY = std::min(m.minY, Y);
            m.maxY = std::max(m.maxY, Y);
        }
        return m;
    };
    // Undoes the translation, rotation and scale to find the image pixel under a screen point; any
    // alpha above 0 counts as solid.
    auto solidAt = [](const TMapped& m, float X, float Y) {
        const TDrawnImage& d = *m.d;
        const float dx = X - d.x, dy = Y - d.y;
        const float px = (dx * m.c + dy * m.s) / d.scaleX + d.image->handleX;
        const float py = (-dx * m.s + dy * m.c) / d.scaleY + d.image->handleY;
        const int ix = int(std::floor(px)), iy = int(std::floor(py));
        if (ix < 0 || iy < 0 || ix >= d.image->cellWidth || iy >= d.image->cellHeight) {
            return false;
        }
        return d.image->pixmap->At(m.cellX + ix, m.cellY + iy)[3] > 0;
    };
    const TMapped ma = prepare(a), mb = prepare(b);
    if (!ma.valid || !mb.valid) {
        return false;
    }
    // When the boxes do not overlap, x1 <= x0 or y1 <= y0, the loops do not run, and the result is
    // false.
    const int x0 = int(std::floor(std::max(ma.minX, mb.minX)));
    const int x1 = int(std::ceil(std::min(ma.maxX, mb.maxX)));
    const int y0 = int(std::floor(std::max(ma.minY, mb.minY)));
    const int y1 = int(std::ceil(std::min(ma.maxY, mb.maxY)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples each pixel at its centre; the first pixel solid in both images ends the
            // search.
            const float X = float(x) + 0.5f, Y = float(y) + 0.5f;
            if (solidAt(ma, X, Y) && solidAt(mb, X, Y)) {
                return true;
            }
        }
    }
    return false;
}
