/*
 * Decodes PNG data from memory or from a file into the RGBA layout of TPixmap with libpng, writes
 * a TPixmap back as an 8-bit RGBA PNG, and finds animation cells inside an image's pixmap. libpng
 * reports an error by jumping back to the setjmp point of the function that called it, which frees
 * the library state and returns false. The output pixmap is assigned only after decoding has fully
 * succeeded.
 */
#include "platform/image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/stream.h"

// Cells are counted row by row across the pixmap. Example: a pixmap 100 wide with cells 32 wide
// holds 3 cells a row, and the last 4 columns go unused. With firstCell 2, frame 2 is cell 4, so x
// = 32 and y = cellHeight. The result is false when the cell's bottom edge would pass the pixmap.
bool TImage::CellOrigin(int frame, int& x, int& y) const {
    if (!pixmap || cellWidth <= 0 || cellHeight <= 0 || frame < 0 || frame >= frames) {
        return false;
    }
    const int perRow = pixmap->width / cellWidth;
    if (perRow <= 0) {
        return false;
    }
    const int cell = firstCell + frame;
    x = (cell % perRow) * cellWidth;
    y = (cell / perRow) * cellHeight;
    return y + cellHeight <= pixmap->height;
}

TImageFont::TImageFont(std::shared_ptr<TFontSource> source_, int glyphFlags_)
    : source(std::move(source_)), glyphFlags(glyphFlags_) {
    if (source) {
        const int count = source->CountGlyphs();
        // A negative glyph count leaves the table empty instead of turning into a huge size.
        glyphImages.resize(size_t(count > 0 ? count : 0));
    }
}

namespace {

struct TPngReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<TPngReader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the setjmp in DecodePng, so a short buffer fails the
    // decode instead of reading past its end.
    if (reader->pos + length > reader->size) {
        png_error(png, "truncated PNG");
    }
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
}

void SilentWarning(png_structp, png_const_charp) {}

// Largest picture we accept; guards against absurd headers asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, TPixmap& out) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, SilentWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    TPngReader reader{data, size, 0};
    TPixmap result;
    std::vector<png_bytep> rows;
    // Any libpng error from here on comes back here, so each failure frees the read structs and
    // leaves out as it was.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // This is refused before anything is allocated. The largest picture accepted is 16384 x 16384
    // x 4 bytes, which is 1 GiB.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // The transforms below turn every colour type and bit depth into 8-bit RGBA, four bytes a
    // pixel, matching TPixmap. Palettes and grey become RGB, a tRNS chunk becomes an alpha
    // channel, and a picture with neither gets an opaque alpha byte.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    // This lets png_read_image run every interlace pass into the full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result = TPixmap(int(width), int(height));
    rows.resize(height);
    // The row pointers go straight into the result's pixel buffer, so libpng decodes in place.
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = result.At(0, int(y));
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = std::move(result);
    return true;
}

bool LoadPng(const std::string& path, TPixmap& out) {
    TStream stream;
    if (!stream.Open(path, "r")) {
        return false;
    }
    const std::vector<uint8_t> data = stream.ReadAll();
    return DecodePng(data.data(), data.size(), out);
}

bool SavePng(const std::string& path, const TPixmap& pixmap) {
    if (pixmap.width <= 0 || pixmap.height <= 0) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, SilentWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    // On a write error the half-written file is closed and deleted.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(pixmap.width), png_uint_32(pixmap.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixmap.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixmap.At(0, y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The fclose result matters, because buffered bytes can fail to reach the file when they are
    // flushed.
    return std::fclose(file) == 0;
}
