// fontgen: renders a TrueType face into one of the game's glyph sheets (PNG) and the ".suc"
// metrics file beside it. Every glyph gets a dark outline and a soft drop shadow around a
// white-to-cream fill, so text reads on the busy artwork and still takes SetColor tints.
//
// usage: fontgen FONT.ttf PIXEL_SIZE OUTLINE SHADOW OUT.png OUT.suc
// (OUTLINE in pixels, fractions allowed; SHADOW a whole pixel offset)
//
// Output is a pure function of the face file and the arguments: same input, same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/stream.h"

namespace {

// One rendered coverage map, placed relative to the pen (x right, y down from the baseline).
struct TCoverage {
    int left = 0, top = 0;  // top-left of the map relative to the pen on the baseline
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;

    uint8_t At(int x, int y) const {
        x -= left;
        y -= top;
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return alpha[size_t(y) * size_t(width) + size_t(x)];
    }
};

struct TRenderedGlyph {
    int code = 0;
    int left = 0, top = 0;  // relative to the pen on the baseline
    TPixmap pixmap;
    float advance = 0;
};

TCoverage ToCoverage(FT_Glyph glyph) {
    TCoverage coverage;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return coverage;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    coverage.left = bitmapGlyph->left;
    coverage.top = -bitmapGlyph->top;
    coverage.width = int(bitmap.width);
    coverage.height = int(bitmap.rows);
    coverage.alpha.resize(size_t(coverage.width) * size_t(coverage.height));
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            coverage.alpha[size_t(y) * size_t(coverage.width) + size_t(x)] =
                bitmap.buffer[y * bitmap.pitch + x];
        }
    }
    FT_Done_Glyph(glyph);
    return coverage;
}

// Straight-alpha "over" of one colour layer with the given coverage.
void Over(uint8_t* dst, int r, int g, int b, float a) {
    if (a <= 0) {
        return;
    }
    const float da = float(dst[3]) / 255.0f;
    const float oa = a + da * (1 - a);
    const auto mix = [&](int src, uint8_t d) {
        return uint8_t(std::lround((float(src) * a + float(d) * da * (1 - a)) / oa));
    };
    dst[0] = mix(r, dst[0]);
    dst[1] = mix(g, dst[1]);
    dst[2] = mix(b, dst[2]);
    dst[3] = uint8_t(std::lround(oa * 255.0f));
}

class TFontRenderer {
  public:
    TFontRenderer(FT_Face face_, FT_Stroker stroker_, float outline_, int shadow_)
        : face(face_), stroker(stroker_), outline(outline_), shadow(shadow_) {}

    bool Render(int code, TRenderedGlyph& out) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        if (index == 0 && code == 0xA0) {
            index = FT_Get_Char_Index(face, ' ');  // the no-break space looks like a space
        }
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) {
            return false;
        }
        FT_Glyph fillGlyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &fillGlyph) != 0) {
            return false;
        }
        FT_Glyph borderGlyph = nullptr;
        FT_Glyph_Copy(fillGlyph, &borderGlyph);
        if (outline > 0) {
            FT_Glyph_StrokeBorder(&borderGlyph, stroker, 0, 1);
        }
        const TCoverage fill = ToCoverage(fillGlyph);
        const TCoverage border = ToCoverage(borderGlyph);
        out.code = code;
        // Half the outline as extra tracking keeps outlined letters apart without spreading
        // the words; rounded, so the pen stays on whole pixels.
        out.advance = float(face->glyph->advance.x) / 64.0f + std::round(outline * 0.5f);

        int x0 = std::min(fill.left, border.left), y0 = std::min(fill.top, border.top);
        int x1 = std::max(fill.left + fill.width, border.left + border.width + shadow);
        int y1 = std::max(fill.top + fill.height, border.top + border.height + shadow);
        if (fill.width == 0 || fill.height == 0) {
            x0 = y0 = x1 = y1 = 0;  // nothing to draw (a space)
        }
        out.left = x0;
        out.top = y0;
        out.pixmap = TPixmap(x1 - x0, y1 - y0);
        // The fill runs from white at the cap height to a warm cream at the baseline.
        const float capTop = -float(face->size->metrics.ascender) / 64.0f * 0.75f;
        for (int y = y0; y < y1; ++y) {
            const float t = std::clamp((float(y) - capTop) / -capTop, 0.0f, 1.0f);
            const int fillG = int(std::lround(255 - 13 * t));
            const int fillB = int(std::lround(255 - 45 * t));
            for (int x = x0; x < x1; ++x) {
                uint8_t* px = out.pixmap.At(x - x0, y - y0);
                if (shadow > 0) {
                    Over(px, 0, 0, 0, float(border.At(x - shadow, y - shadow)) / 255.0f * 0.55f);
                }
                if (outline > 0) {
                    Over(px, 34, 20, 8, float(border.At(x, y)) / 255.0f);
                }
                Over(px, 255, fillG, fillB, float(fill.At(x, y)) / 255.0f);
            }
        }
        return true;
    }

  private:
    FT_Face face;
    FT_Stroker stroker;
    float outline;
    int shadow;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "usage: fontgen FONT.ttf PIXEL_SIZE OUTLINE SHADOW OUT.png OUT.suc\n";
        return 2;
    }
    const std::string fontPath = argv[1];
    const int pixelSize = std::atoi(argv[2]);
    const float outline = float(std::atof(argv[3]));
    const int shadow = std::atoi(argv[4]);
    const std::string pngPath = argv[5], sucPath = argv[6];
    if (pixelSize < 4 || pixelSize > 256 || outline < 0 || outline > 16 || shadow < 0 ||
        shadow > 16) {
        std::cerr << "fontgen: size, outline or shadow out of range\n";
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::cerr << "fontgen: cannot open font " << fontPath << "\n";
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    FT_Stroker_New(library, &stroker);
    FT_Stroker_Set(stroker, FT_Fixed(std::lround(outline * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);

    TFontRenderer renderer(face, stroker, outline, shadow);
    std::vector<TRenderedGlyph> glyphs;
    float spaceAdvance = float(pixelSize) / 4.0f;
    for (int code = 32; code <= 254; ++code) {
        if (code >= 127 && code < 160) {
            continue;  // control codes: no glyphs
        }
        TRenderedGlyph glyph;
        if (!renderer.Render(code, glyph)) {
            continue;
        }
        if (code == 32) {
            spaceAdvance = glyph.advance;  // the space lives in the header, not in a record
            continue;
        }
        glyphs.push_back(std::move(glyph));
    }

    const int ascent = int(std::ceil(float(face->size->metrics.ascender) / 64.0f));
    const int descent = int(std::ceil(-float(face->size->metrics.descender) / 64.0f));
    const int border = int(std::ceil(outline));
    const int baseline = border + ascent;  // from the top of the line
    const int fontHeight = baseline + descent + border + shadow;

    int cell = 1;
    for (const auto& glyph : glyphs) {
        cell = std::max({cell, glyph.pixmap.width, glyph.pixmap.height});
    }
    constexpr int kColumns = 16;
    const int frames = int(glyphs.size());
    const int rows = std::max(1, (frames + kColumns - 1) / kColumns);
    TPixmap sheet(kColumns * cell, rows * cell);
    TStream suc;
    if (!suc.Open(sucPath, "w")) {
        std::cerr << "fontgen: cannot write " << sucPath << "\n";
        return 1;
    }
    suc.WriteInt(frames);
    suc.WriteInt(cell);
    suc.WriteInt(fontHeight);
    suc.WriteInt(int(std::lround(spaceAdvance)));
    for (int i = 0; i < frames; ++i) {
        const auto& glyph = glyphs[size_t(i)];
        const int cx = (i % kColumns) * cell, cy = (i / kColumns) * cell;
        for (int y = 0; y < glyph.pixmap.height; ++y) {
            for (int x = 0; x < glyph.pixmap.width; ++x) {
                std::copy_n(glyph.pixmap.At(x, y), 4, sheet.At(cx + x, cy + y));
            }
        }
        // The loader negates the origins: the pixmap lands at pen + (left, baseline + top).
        suc.WriteInt(glyph.code);
        suc.WriteInt(glyph.pixmap.width);
        suc.WriteInt(glyph.pixmap.height);
        suc.WriteFloat(float(-glyph.left));
        suc.WriteFloat(float(-(baseline + glyph.top)));
        suc.WriteFloat(glyph.advance);
    }
    suc.Close();
    const bool ok = suc.Good() && SavePng(pngPath, sheet);

    FT_Stroker_Done(stroker);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) {
        std::cerr << "fontgen: cannot write " << pngPath << "\n";
        return 1;
    }
    return 0;
}
