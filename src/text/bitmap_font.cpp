/*
 * Loads bitmap fonts through the font loader: each entry installs the chaos font loader, fills the
 * shared pending settings, and makes the single LoadImageFont call last.
 */
#include "text/bitmap_font.h"

#include "text/chaos_font.h"
#include "text/font_loader.h"

namespace {
constexpr int kSmoothSheetFlags = IMAGE_MASKED | IMAGE_FILTERED | IMAGE_MIPMAPPED;
}

TImageFontPtr TBitmapFont::LoadWithMetrics(const std::string& source, int style, int spacing,
                                           const std::string& extension, int loaderFlags) {
    TChaosFontLoader::Install();
    // The metrics file shares the image's path with its extension swapped: "fonts/big.png" with
    // ".suc" gives "fonts/big.suc", and a source with no dot gives the extension alone.
    const size_t dot = source.rfind('.');
    const std::string metricsPath =
        (dot == std::string::npos ? std::string() : source.substr(0, dot)) + extension;
    TPendingFontSettings& pending = PendingFontSettings();
    pending.pathOrCharacters = metricsPath;
    // A missing metrics file stops here with an error and a null font, before the image is loaded.
    if (!TChaosFont::FileExists(metricsPath)) {
        TChaosFont::Error("File " + metricsPath + " Not found...");
        return nullptr;
    }
    pending.imageFlags = (style & FONT_STYLE_SMOOTH) != 0 ? kSmoothSheetFlags : IMAGE_MASKED;
    pending.loaderFlags = loaderFlags;
    pending.spacing = spacing;
    return TFontLoader::LoadImageFont(source, 0, style);
}

TImageFontPtr TBitmapFont::Load(const std::string& source, int style, int spacing) {
    return LoadWithMetrics(source, style, spacing, ".suc", TChaosFont::FLAG_SUC);
}

TImageFontPtr TBitmapFont::LoadCandy(const std::string& source, int style, int spacing) {
    return LoadWithMetrics(source, style, spacing, ".dat", TChaosFont::FLAG_DAT);
}

// Grid fonts need no metrics file: the characters string takes the place of the path in the
// pending settings, and the style is always smooth.
TImageFontPtr TBitmapFont::LoadBitmapFont(const std::string& source, int cellWidth, int cellHeight,
                                          int spaceWidth, const std::string& characters,
                                          int spacing, int flags) {
    TChaosFontLoader::Install();
    TPendingFontSettings& pending = PendingFontSettings();
    pending.pathOrCharacters = characters;
    pending.cellHeight = cellHeight;
    pending.spaceWidth = spaceWidth;
    pending.imageFlags = kSmoothSheetFlags;
    pending.loaderFlags = flags | TChaosFont::FLAG_AUTO_SIZED;
    pending.spacing = spacing;
    return TFontLoader::LoadImageFont(source, cellWidth, FONT_STYLE_SMOOTH);
}
