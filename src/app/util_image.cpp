/*
 * Loads horizontal frame strips and tiles a rectangle with one frame, both through the platform
 * layer.
 */
#include "app/util_image.h"

#include <algorithm>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/stream.h"

TImagePtr TUtilImage::LoadStrippedImage(const std::string& file, int frames) {
    if (FileType(file) != FILETYPE_FILE) {
        throw std::runtime_error("File " + file + " not found!");
    }
    TPlatform& platform = Platform();
    const TImagePtr whole = platform.LoadImage(file);
    if (!whole || frames < 1 || whole->Width() / frames < 1) {
        throw std::runtime_error("Cannot load frames of file: " + file);
    }
    // The whole image is loaded first only to learn its size. Each frame is the width divided by
    // frames in whole pixels, so a 100-pixel strip of 3 frames gives 33-pixel cells and leaves the
    // last column unused.
    TImagePtr strip =
        platform.LoadAnimImage(file, whole->Width() / frames, whole->Height(), 0, frames);
    if (!strip) {
        throw std::runtime_error("Cannot load frames of file: " + file);
    }
    return strip;
}

int TUtilImage::DrawRepeated(const TImage& image, int x, int y, int w, int h, int frame) {
    // A rectangle starting left of or above the origin loses the part beyond it.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    const int cellW = image.Width();
    const int cellH = image.Height();
    if (w <= 0 || h <= 0 || cellW <= 0 || cellH <= 0) {
        return 0;
    }
    TPlatform& platform = Platform();
    int vx = 0, vy = 0, vw = 0, vh = 0;
    platform.GetViewport(vx, vy, vw, vh);
    // The part of the rectangle inside the viewport.
    const int left = std::max(x, vx);
    const int top = std::max(y, vy);
    const int right = std::min(x + w, vx + vw);
    const int bottom = std::min(y + h, vy + vh);
    if (right <= left || bottom <= top) {
        return 0;
    }
    platform.SetViewport(left, top, right - left, bottom - top);
    // Copies start on the grid anchored at (x, y), from the first one that shows.
    const int firstX = x + (left - x) / cellW * cellW;
    const int firstY = y + (top - y) / cellH * cellH;
    for (int ty = firstY; ty < bottom; ty += cellH) {
        for (int tx = firstX; tx < right; tx += cellW) {
            platform.DrawImage(image, float(tx) + image.handleX, float(ty) + image.handleY, frame);
        }
    }
    // The caller's viewport is restored afterwards.
    platform.SetViewport(vx, vy, vw, vh);
    return 0;
}
