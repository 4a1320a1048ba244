// Small glyph sheets and metrics files made in the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/stream.h"

// Little-endian metrics bytes, written the way the font files store them.
class TMetricsBytes {
  public:
    TMetricsBytes& Int(int32_t value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(char((bits >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    TMetricsBytes& Float(float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    // One ".suc" glyph record.
    TMetricsBytes& Suc(int32_t code, int32_t w, int32_t h, float originX, float originY,
                       float advance) {
        return Int(code).Int(w).Int(h).Float(originX).Float(originY).Float(advance);
    }
    TMetricsBytes& Cut(size_t size) {
        bytes.resize(size);
        return *this;
    }
    bool Write(const std::string& path) const { return WriteFileAtomic(path, bytes); }

    std::string bytes;
};

// A sheet of columns x rows square cells; cell n is filled with the colour (n + 1) * 10,
// 200, 100 so a glyph's pixels tell which frame they were copied from.
inline TPixmap NumberedSheet(int cell, int columns, int rows) {
    TPixmap sheet(cell * columns, cell * rows);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const int n = (y / cell) * columns + x / cell;
            uint8_t* p = sheet.At(x, y);
            p[0] = uint8_t((n + 1) * 10);
            p[1] = 200;
            p[2] = 100;
            p[3] = 255;
        }
    }
    return sheet;
}

// Which numbered frame a glyph pixmap was copied from; -1 when it is not one.
inline int FrameOf(const TPixmap* pixmap) {
    if (pixmap == nullptr || pixmap->width == 0) {
        return -1;
    }
    return pixmap->At(0, 0)[0] / 10 - 1;
}
