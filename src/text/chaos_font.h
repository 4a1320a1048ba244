// The font module: a glyph sheet (PNG) plus a metrics file beside it become a font source
// for the drawing layer. Three metrics layouts are read: ".suc" (square cells with
// per-glyph origins and advances), ".dat" (rectangles on one sheet with a mask colour) and
// auto-sized sheets (one cell per character of a list, widths found from the pixels).
//
// Metrics files can be damaged. Whatever is whole is loaded, the rest is ignored: glyphs
// never reach outside the sheet, numbers out of range are clamped, and no size read from
// a file decides how much memory is taken.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "text/font_loader.h"

class TChaosFontGlyph {
  public:
    std::shared_ptr<TPixmap> G_Pixmap;  // the glyph's own copy of its cell; null = none
    float G_Advance = 0;
    int G_X = 0, G_Y = 0;  // top-left of the pixmap relative to the pen
    int G_Width = 0, G_Height = 0;

    const std::shared_ptr<TPixmap>& Pixels() const { return G_Pixmap; }
    float Advance() const { return G_Advance; }
    void GetRect(int& x, int& y, int& w, int& h) const {
        x = G_X;
        y = G_Y;
        w = G_Width;
        h = G_Height;
    }
};

class TChaosFont : public TFontSource {
  public:
    static constexpr int GLYPH_COUNT = 255;
    static constexpr int FIRST_CHAR = 32;
    static constexpr int LAST_CHAR = 254;
    // Loader selector and options in Flags.
    static constexpr int FLAG_FIXED_WIDTH = 0x1;
    static constexpr int FLAG_AUTO_SIZED = 0x400;
    static constexpr int FLAG_SUC = 0x800;   // exact value 2048 selects the ".suc" loader
    static constexpr int FLAG_DAT = 0x1000;  // exact value 4096 selects the ".dat" loader

    TChaosFontGlyph NullGlyph;
    std::array<std::unique_ptr<TChaosFontGlyph>, GLYPH_COUNT> Glyphs;
    int FontHeight = 0;
    int ImageFlags = 0;
    int Flags = 0;

    int Style() const;
    int Height() const override { return FontHeight; }
    int CountGlyphs() const override { return GLYPH_COUNT; }
    int CharToGlyph(unsigned char code) const override;
    TGlyphInfo LoadGlyph(int index) const override;
    // The glyph in a slot, or the null glyph.
    const TChaosFontGlyph& Glyph(int index) const;

    // pathOrCharacters is the metrics path, or the character list of an auto-sized sheet.
    static std::shared_ptr<TChaosFont> Load(const std::string& source, int cellWidth,
                                            int cellHeight, int spaceWidth,
                                            const std::string& pathOrCharacters, int spacing,
                                            int imageFlags, int flags);
    static std::shared_ptr<TChaosFont> SucoFontLoader(std::shared_ptr<TChaosFont> font,
                                                      const std::string& sheetPath,
                                                      const std::string& metricsPath, int spacing);
    static std::shared_ptr<TChaosFont> FontCandyLoader(std::shared_ptr<TChaosFont> font,
                                                       const std::string& sheetPath,
                                                       const std::string& metricsPath, int spacing);
    static std::shared_ptr<TChaosFont> AutoSizedFontLoader(
        std::shared_ptr<TChaosFont> font, const std::string& sheetPath, int cellWidth,
        int cellHeight, int spaceWidth, const std::string& characters, int spacing);
    static void CreateSpace(TChaosFont& font, int width);
    // The non-fatal message box of the font module.
    static void Error(const std::string& message);
    // The font module's file test: a file or a folder of that name exists.
    static bool FileExists(const std::string& path);
};

// What TBitmapFont hands the loader beyond path, size and style; set right before each
// load and kept between loads.
struct TPendingFontSettings {
    std::string pathOrCharacters;
    int cellHeight = 0;
    int spaceWidth = 0;
    int spacing = 0;
    int imageFlags = 0;
    int loaderFlags = 0;
};
TPendingFontSettings& PendingFontSettings();

class TChaosFontLoader : public TFontLoader {
  public:
    std::shared_ptr<TFontSource> LoadFont(const std::string& source, int size, int style) override;
    // Registers the module's loader at the head of the chain, once.
    static void Install();
};
