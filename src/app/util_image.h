// Image strips and tiled fills.
#pragma once

#include <string>

#include "platform/image.h"

class TUtilImage {
  public:
    // Loads `file` as `frames` cells side by side. Throws "File <file> not found!" or
    // "Cannot load frames of file: <file>".
    static TImagePtr LoadStrippedImage(const std::string& file, int frames);
    // Fills the rectangle with copies of one cell, the first copy's corner at (x, y),
    // clipped to the current viewport.
    static int DrawRepeated(const TImage& image, int x, int y, int w, int h, int frame);
};
