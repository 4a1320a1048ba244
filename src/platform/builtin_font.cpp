/*
 * Provides a built-in bitmap font as a TFontSource. The constructor expands each packed glyph into
 * a 6 by 10 white pixmap, three by five font pixels doubled. CharToGlyph maps printable ASCII
 * directly and folds high bytes onto a base letter through BaseLetter. LoadGlyph returns a glyph's
 * pixmap with its offset and advance. A glyph whose bits are all zero keeps a null pixmap but
 * still advances.
 */
#include "platform/builtin_font.h"

#include <array>
#include <cctype>

namespace {

// 3 x 5 pixel glyphs for characters 32..126; each octal digit is one row, the 4-bit the
// left pixel. Lower case shares the capitals, which reads well at this size.
constexpr std::array<unsigned, 95> kGlyphs = {
    000000, 022202, 055000, 057575, 036236, 051245, 025253, 022000,  //  !"#$%&'
    012221, 042224, 005250, 002720, 000024, 000700, 000002, 011244,  // ()*+,-./
    075557, 026227, 071747, 071317, 055711, 074717, 074757, 071111,  // 01234567
    075757, 075717, 002020, 002024, 012421, 007070, 042124, 071202,  // 89:;<=>?
    025743, 025755, 065656, 034443, 065556, 074647, 074644, 034553,  // @ABCDEFG
    055755, 072227, 011152, 055655, 044447, 057755, 065555, 025552,  // HIJKLMNO
    065644, 025563, 065655, 034216, 072222, 055557, 055552, 055775,  // PQRSTUVW
    055255, 055222, 071247, 064446, 044211, 031113, 025000, 000007,  // XYZ[\]^_
    042000, 025755, 065656, 034443, 065556, 074647, 074644, 034553,  // `abcdefg
    055755, 072227, 011152, 055655, 044447, 057755, 065555, 025552,  // hijklmno
    065644, 025563, 065655, 034216, 072222, 055557, 055552, 055775,  // pqrstuvw
    055255, 055222, 071247, 032623, 022222, 062326, 000360,          // xyz{|}~
};

constexpr int kPixel = 2;  // each font pixel is drawn 2 x 2
// With 6-pixel-wide glyphs, this leaves a 2-pixel gap between characters.
constexpr int kAdvance = 4 * kPixel;
constexpr int kLineHeight = 7 * kPixel;

// Accented letters fall back to their base letter.
unsigned char BaseLetter(unsigned char c) {
    static const char* kFrom =
        "\xc0\xc1\xc2\xc3\xc4\xc5\xc7\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd1\xd2\xd3\xd4\xd5\xd6\xd9"
        "\xda\xdb\xdc\xdd\xdf\xe0\xe1\xe2\xe3\xe4\xe5\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf1\xf2"
        "\xf3\xf4\xf5\xf6\xf9\xfa\xfb\xfc\xfd\xff";
    static const char* kTo = "AAAAAACEEEEIIIINOOOOOUUUUYSAAAAAACEEEEIIIINOOOOOUUUUYY";
    // A linear scan of parallel strings: the byte at position i in kFrom maps to the letter at
    // position i in kTo.
    for (int i = 0; kFrom[i] != '\0'; ++i) {
        if (static_cast<unsigned char>(kFrom[i]) == c) {
            return static_cast<unsigned char>(kTo[i]);
        }
    }
    // Any other byte from 0xc0 upward is shown as '?'.
    return '?';
}

class TBuiltinFont : public TFontSource {
  public:
    TBuiltinFont() {
        for (size_t i = 0; i < kGlyphs.size(); ++i) {
            const unsigned bits = kGlyphs[i];
            // This leaves the slot null, so LoadGlyph returns no pixmap for that glyph but still
            // gives it an advance.
            if (bits == 0) {
                continue;
            }
            auto pixmap = std::make_shared<TPixmap>(3 * kPixel, 5 * kPixel);
            for (int row = 0; row < 5; ++row) {
                // Row 0 is shifted by 12 and row 4 by 0, taking three bits each. Column 0 tests
                // the 4 bit and column 2 the 1 bit.
                const unsigned rowBits = (bits >> (3 * (4 - row))) & 7u;
                for (int col = 0; col < 3; ++col) {
                    if ((rowBits & (4u >> col)) == 0) {
                        continue;
                    }
                    for (int py = 0; py < kPixel; ++py) {
                        for (int px = 0; px < kPixel; ++px) {
                            uint8_t* p = pixmap->At(col * kPixel + px, row * kPixel + py);
                            p[0] = p[1] = p[2] = p[3] = 255;
                        }
                    }
                }
            }
            pixmaps[i] = pixmap;
        }
    }
    int CountGlyphs() const override { return int(kGlyphs.size()); }
    int CharToGlyph(unsigned char c) const override {
        if (c >= 32 && c <= 126) {
            return c - 32;
        }
        // Bytes from 127 to 0xbf fall through to -1.
        if (c >= 0xc0) {
            return BaseLetter(c) - 32;
        }
        return -1;
    }
    TGlyphInfo LoadGlyph(int glyph) const override {
        TGlyphInfo info;
        if (glyph < 0 || glyph >= int(kGlyphs.size())) {
            // An out-of-range index returns a default-constructed info.
            return info;
        }
        info.pixmap = pixmaps[size_t(glyph)];
        info.x = 0;
        // Placing the glyph at y = 2 puts the 10-pixel glyph in a 14-pixel line with 2 pixels
        // above and 2 below.
        info.y = kPixel;
        info.advance = kAdvance;
        return info;
    }
    int Height() const override { return kLineHeight; }

  private:
    std::array<std::shared_ptr<const TPixmap>, kGlyphs.size()> pixmaps;
};

}  // namespace

std::shared_ptr<TFontSource> CreateBuiltinFontSource() {
    return std::make_shared<TBuiltinFont>();
}
