/*
 * Loads skin images through TGuiSystem's skin store and provides the drawing helpers that widgets
 * share: text labels and lines that shrink instead of overflowing, a keyboard focus frame, an info
 * box backing, parchment fields and list selection bands. The fitted-text helpers register their
 * box with the platform only while they draw, through a scope object that clears it on every exit.
 * Most helpers set colour and alpha directly and leave the colour white. DrawFocusFrame instead
 * restores the colour and alpha it found.
 */
#include "gui/gui_skin.h"

#include <algorithm>

#include "gui/gui_base.h"
#include "player/user_profile.h"
#include "text/game_fonts.h"

TImagePtr TGuiSkin::Strip(const std::string& path, int cells, int cellWidth, int cellHeight) {
    // The key holds the cell count and sizes, so one file cut two ways gets two entries; for
    // example "a.png" with 4 cells and default sizes becomes "a.png#4x0x0".
    const std::string key = path + "#" + std::to_string(cells) + "x" + std::to_string(cellWidth) +
                            "x" + std::to_string(cellHeight);
    return TGuiSystem::SkinImage(key, [&]() -> TImagePtr {
        // The file is decoded into a pixmap only to learn its size for cell dimensions left at 0.
        TPixmap probe;
        // A cell count of 0 or less is rejected here, before the width is divided by it.
        if (!LoadPng(path, probe) || cells <= 0) {
            return nullptr;
        }
        // For example, a 320-pixel-wide image with 4 cells and cellWidth 0 gives cells 80 wide,
        // each as tall as the whole image.
        const int w = cellWidth > 0 ? cellWidth : probe.width / cells;
        const int h = cellHeight > 0 ? cellHeight : probe.height;
        // A derived size of 0, as when the image is narrower than the cell count, yields null
        // rather than a load.
        TImagePtr strip = w > 0 && h > 0 ? Platform().LoadAnimImage(path, w, h, 0, cells) : nullptr;
        if (strip) {
            // The handle goes at the top-left so draw coordinates name a cell's corner.
            strip->SetHandle(0, 0);
        }
        return strip;
    });
}

TImagePtr TGuiSkin::Image(const std::string& path) {
    return TGuiSystem::SkinImage(path, [&] {
        TImagePtr image = Platform().LoadImage(path);
        if (image) {
            image->SetHandle(0, 0);
        }
        return image;
    });
}

void TGuiSkin::Clear() {
    TGuiSystem::ClearSkinImages();
}

std::string TGuiSkin::Path(const std::string& name) {
    return TGuiSystem::GetImageFolder() + name;
}

TImageFontPtr TGuiSkin::RequesterFont() {
    return TGameFonts::GetInstance().text->font;
}

void TGuiSkin::SelectFont(const TImageFontPtr& font) {
    // A null font leaves whatever font is already selected.
    if (font) {
        Platform().SetImageFont(font);
    }
}

namespace {
// Glyph outlines reach a little beyond a text's advance width.
constexpr int INSET = 3;

// Names the box of the texts drawn while it lives, for the layout check.
class TTextBoxScope {
  public:
    TTextBoxScope(int x, int y, int w, int h) { Platform().SetTextBox(x, y, w, h); }
    // The box is reset on every exit from the scope, including the early returns in the
    // fitted-text helpers.
    ~TTextBoxScope() { Platform().SetTextBox(0, 0, 0, 0); }
    // Copying is deleted so one set is matched by exactly one reset.
    TTextBoxScope(const TTextBoxScope&) = delete;
    TTextBoxScope& operator=(const TTextBoxScope&) = delete;
};

// Draws `text` with its top left at (x, y), `scale` times its size.
void DrawScaled(const std::string& text, float x, float y, float scale) {
    TPlatform& gfx = Platform();
    // Scales of 1 or more draw at normal size; only shrinking touches the platform scale.
    if (scale >= 1) {
        gfx.DrawText(text, x, y);
        return;
    }
    float sx = 1, sy = 1;
    // The caller's scale is saved and restored around the draw.
    gfx.GetScale(sx, sy);
    gfx.SetScale(scale, scale);
    gfx.DrawText(text, x, y);
    gfx.SetScale(sx, sy);
}
}  // namespace

void DrawFittedLabel(const std::string& text, int x, int y, int w, int h, int d) {
    TPlatform& gfx = Platform();
    // The registered box is widened by d to cover the shifted label.
    const TTextBoxScope box(x, y, w + d, h + d);
    // Room is the width less an inset on both sides and the offset d, never below 1; for example w
    // 100 and d 2 give 100 - 6 - 2 = 92.
    const int room = std::max(1, w - 2 * INSET - d);
    const int tw = gfx.TextWidth(text);
    const int th = gfx.TextHeight(text);
    if (tw <= room) {
        gfx.DrawText(text, float(x + w / 2 - tw / 2 + d), float(y + h / 2 - th / 2 + d));
        return;
    }
    // For example, a 184-pixel label in room 92 draws at scale 0.5, starting at x + INSET + d and
    // centred vertically on its scaled height.
    const float scale = float(room) / float(tw);
    DrawScaled(text, float(x + INSET + d) + (float(room) - float(tw) * scale) / 2,
               float(y + d) + (float(h) - float(th) * scale) / 2, scale);
}

void DrawFittedLine(const std::string& text, int x, int y, int w, int h) {
    TPlatform& gfx = Platform();
    const TTextBoxScope box(x, y, w, h);
    // Only one inset is taken, on the right, because the line starts at x rather than being
    // centred.
    const int room = std::max(1, w - INSET);
    const int tw = gfx.TextWidth(text);
    const float scale = tw > room ? float(room) / float(tw) : 1.0f;
    const float th = float(gfx.TextHeight(text)) * scale;
    // Whole pixels, as an unscaled line always was.
    DrawScaled(text, float(x), float(y + int((float(h) - th) / 2)), scale);
}

namespace {
// A hollow box of the given thickness, drawn as four bars.
void DrawBox(TPlatform& gfx, float x, float y, float w, float h, float t) {
    // Top and bottom bars span the full width; the side bars fill only between them, so no corner
    // is drawn twice.
    gfx.DrawRect(x, y, w, t);
    gfx.DrawRect(x, y + h - t, w, t);
    gfx.DrawRect(x, y + t, t, h - 2 * t);
    gfx.DrawRect(x + w - t, y + t, t, h - 2 * t);
}
}  // namespace

float TGuiSkin::DialogTextScale() {
    return TUserProfile::Comfort().TextScale();
}

void DrawFocusFrame(int x, int y, int w, int h) {
    TPlatform& gfx = Platform();
    int r = 255, g = 255, b = 255;
    // Colour and alpha are read first so they can be put back at the end.
    gfx.GetColor(r, g, b);
    const float alpha = gfx.GetAlpha();
    gfx.SetAlpha(1);
    gfx.SetColor(72, 42, 20);
    // The dark band runs from 5 to 1 pixels outside the box and the gold band covers 4 to 2
    // outside, leaving one dark pixel on each side of the gold.
    DrawBox(gfx, float(x - 5), float(y - 5), float(w + 10), float(h + 10), 5);
    gfx.SetColor(255, 200, 64);
    DrawBox(gfx, float(x - 4), float(y - 4), float(w + 8), float(h + 8), 3);
    gfx.SetColor(r, g, b);
    gfx.SetAlpha(alpha);
}

void DrawInfoBox(int x, int y, int w, int h) {
    TPlatform& gfx = Platform();
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    gfx.SetColor(40, 26, 14);
    gfx.SetAlpha(0.85f);
    // The fill is inset by 2 on every side so the corners left out by the rim stay open.
    gfx.DrawRect(fx + 2, fy + 2, fw - 4, fh - 4);
    gfx.SetAlpha(1);
    // Rim: the dark outline outside, brass inside, corners cut by a pixel.
    gfx.SetColor(74, 42, 20);
    gfx.DrawRect(fx + 2, fy, fw - 4, 1);
    gfx.DrawRect(fx + 2, fy + fh - 1, fw - 4, 1);
    gfx.DrawRect(fx, fy + 2, 1, fh - 4);
    gfx.DrawRect(fx + fw - 1, fy + 2, 1, fh - 4);
    gfx.SetColor(216, 168, 58);
    gfx.DrawRect(fx + 2, fy + 1, fw - 4, 2);
    gfx.DrawRect(fx + 2, fy + fh - 3, fw - 4, 2);
    gfx.DrawRect(fx + 1, fy + 2, 2, fh - 4);
    gfx.DrawRect(fx + fw - 3, fy + 2, 2, fh - 4);
    gfx.SetColor(255, 255, 255);
}

void SetInkColor() {
    Platform().SetColor(INK_R, INK_G, INK_B);
}

void DrawParchmentField(int x, int y, int w, int h, int lift) {
    TPlatform& gfx = Platform();
    struct TTone {
        int r, g, b;
    };
    constexpr TTone paper[] = {{234, 216, 178}, {240, 225, 190}, {250, 240, 214}};
    // Lift values outside 0 to 2 are clamped; for example 5 uses the lightest tone.
    const TTone& tone = paper[std::clamp(lift, 0, 2)];
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    gfx.SetAlpha(1);
    gfx.SetColor(tone.r, tone.g, tone.b);
    gfx.DrawRect(fx, fy, fw, fh);
    gfx.SetColor(206, 180, 132);
    // The shadow is a 3-pixel strip under the top edge and a 2-pixel strip down the left side.
    gfx.DrawRect(fx, fy, fw, 3);
    gfx.DrawRect(fx, fy + 3, 2, fh - 3);
    gfx.SetColor(120, 82, 46);
    // The 1-pixel rim is drawn last, over the ends of the shadow.
    DrawBox(gfx, fx, fy, fw, fh, 1);
    gfx.SetColor(255, 255, 255);
}

void DrawSelectionBand(int x, int y, int w, int h, bool selected) {
    TPlatform& gfx = Platform();
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    gfx.SetColor(240, 186, 84);
    // A selected row is nearly opaque; a hovered row is faint and has no rim.
    gfx.SetAlpha(selected ? 0.9f : 0.35f);
    gfx.DrawRect(fx, fy, fw, fh);
    if (selected) {
        gfx.SetAlpha(1);
        gfx.SetColor(168, 112, 40);
        DrawBox(gfx, fx, fy, fw, fh, 1);
    }
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
}
