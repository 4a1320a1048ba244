// Pixel maps and images of the drawing layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Image load flags.
enum TImageFlags {
    IMAGE_MASKED = 1,
    IMAGE_DYNAMIC = 2,
    IMAGE_FILTERED = 4,
    IMAGE_MIPMAPPED = 8,
};

// RGBA, 8 bits a channel, rows top to bottom, bytes in the order R, G, B, A.
struct TPixmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    TPixmap() = default;
    TPixmap(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// Reads a PNG file into RGBA. False (and an untouched pixmap) when the file is missing or
// not a readable PNG; never throws.
bool LoadPng(const std::string& path, TPixmap& out);
bool DecodePng(const uint8_t* data, size_t size, TPixmap& out);
bool SavePng(const std::string& path, const TPixmap& pixmap);

// Something the drawing layer keeps per image (a texture). Opaque above the platform.
class TImageTexture {
  public:
    virtual ~TImageTexture() = default;
};

// An image or animation strip: a pixmap cut into cells of cellWidth x cellHeight, read
// left to right, top to bottom. Frame n of the strip is cell firstCell + n.
class TImage {
  public:
    std::shared_ptr<const TPixmap> pixmap;
    int cellWidth = 0;
    int cellHeight = 0;
    int firstCell = 0;
    int frames = 1;
    int flags = -1;
    float handleX = 0;
    float handleY = 0;
    std::unique_ptr<TImageTexture> texture;

    int Width() const { return cellWidth; }
    int Height() const { return cellHeight; }
    int Frames() const { return frames; }
    void SetHandle(float x, float y) {
        handleX = x;
        handleY = y;
    }
    void MidHandle() { SetHandle(float(cellWidth / 2), float(cellHeight / 2)); }
    // Top-left pixel of a frame inside the pixmap; false when the frame is out of range.
    bool CellOrigin(int frame, int& x, int& y) const;
};
using TImagePtr = std::shared_ptr<TImage>;
