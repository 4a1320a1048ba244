/*
 * A wooden plank button drawn from a six-cell strip: a plain set of left cap, middle and right
 * cap, then a lit set used on hover and press. Render picks the set from widgetState and draws a
 * shadowed, fitted label; FullWidth gives the width that label needs, which the editor's bar
 * layout reads.
 */
#include "editor/gui_widget_bilgewind_button.h"

#include <algorithm>

#include "app/util_image.h"
#include "gui/gui_skin.h"
#include "text/game_fonts.h"

TGuiWidgetBilgewindButton::TGuiWidgetBilgewindButton() {
    rect = TRect(0, 0, MIN_WIDTH, CELL_HEIGHT);
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.text) {
        font = fonts.text->font;
    }
    img = TGuiSkin::Strip(IMAGE, 6, CELL_WIDTH, CELL_HEIGHT);
}

TGuiWidgetBilgewindButton* TGuiWidgetBilgewindButton::Create(const std::string& text, int x,
                                                             int y) {
    auto* button = new TGuiWidgetBilgewindButton();
    button->text = text;
    button->rect.SetXY(x, y);
    return button;
}

void TGuiWidgetBilgewindButton::Render() {
    TPlatform& gfx = Platform();
    int base = 0, offset = 0;
    // Hover and press share the lit cells; a press also moves the label by 2 pixels.
    if (widgetState == HOVER) {
        base = 3;
    } else if (widgetState == DOWN) {
        base = 3;
        offset = 2;
    }
    TGuiSkin::SelectFont(font);
    const int x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (img) {
        const int iw = img->Width();
        if (border) {
            gfx.DrawImage(*img, float(x), float(y), base);
            // The middle cell is repeated between the two caps; without a border it fills the
            // whole width.
            TUtilImage::DrawRepeated(*img, x + iw, y, w - 2 * iw, h, base + 1);
            gfx.DrawImage(*img, float(x + w - iw), float(y), base + 2);
        } else {
            TUtilImage::DrawRepeated(*img, x, y, w, h, base + 1);
        }
    }
    if (text.empty()) {
        return;
    }
    gfx.SetColor(0, 0, 0);
    gfx.SetAlpha(0.2f);
    // A faint black copy at SHADOW goes first, so the label is drawn on top of it.
    DrawFittedLabel(text, x, y, w, h, SHADOW);
    gfx.SetAlpha(1);
    if (widgetState == HOVER) {
        gfx.SetColor(255, 255, 255);
    } else {
        // A pressed button's label is grey too; only hover is white.
        gfx.SetColor(192, 192, 192);
    }
    DrawFittedLabel(text, x, y, w, h, offset);
    gfx.SetColor(255, 255, 255);
}

int TGuiWidgetBilgewindButton::FullWidth() const {
    if (text.empty()) {
        return 0;
    }
    TGuiSkin::SelectFont(font);
    // Example: a label 120 pixels wide gets 152; one of 50 still gets 100.
    return std::max(MIN_WIDTH, Platform().TextWidth(text) + 2 * PADDING);
}
