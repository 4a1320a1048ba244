/*
 * Draws and drives the button widgets: the flat bevelled button, the skinned label button built
 * from a three-cell strip, its variant that plays click and hover sounds, and a picture button cut
 * from one image into state cells. Each Render picks its colours or cell from widgetState, which
 * TGuiWidget's mouse handling sets. The Enter and Space keys end in the same clicked flag a mouse
 * click sets, so callers can poll IsClicked for both.
 */
#include "gui/gui_button.h"

#include <stdexcept>

#include "app/util_image.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_skin.h"

// Runs before any Create sets the real rectangle; the skinned buttons derived from this class also
// start from this 30 by 20.
TGuiWidgetButton::TGuiWidgetButton() {
    rect.w = 30;
    rect.h = 20;
}

TGuiWidgetButton* TGuiWidgetButton::Create(const std::string& text, int x, int y, int w, int h) {
    auto* button = new TGuiWidgetButton();
    button->text = text;
    button->rect = TRect(x, y, w, h);
    return button;
}

void TGuiWidgetButton::AutoResize() {
    TGuiSkin::SelectFont(font);
    // Measured in the button's own font, which is why that font is selected first; 20 pixels of
    // room are added to the label width.
    rect.w = Platform().TextWidth(text) + 20;
}

void TGuiWidgetButton::Press() {
    clicked = true;
}

bool TGuiWidgetButton::WantsFocusKey(int key) const {
    return key == KEY_ENTER || key == KEY_SPACE;
}

void TGuiWidgetButton::OnFocusKey(int) {
    Press();
}

bool TGuiWidgetImagebutton::WantsFocusKey(int key) const {
    return key == KEY_ENTER || key == KEY_SPACE;
}

void TGuiWidgetImagebutton::OnFocusKey(int) {
    clicked = true;
}

void TGuiWidgetButton::Render() {
    TPlatform& gfx = Platform();
    const float x = float(rect.x), y = float(rect.y), w = float(rect.w), h = float(rect.h);
    gfx.SetColor(89, 145, 191);
    gfx.DrawRect(x, y, w, h);
    // Swapping the dark and light edges while held makes the bevel look sunk instead of raised.
    const bool down = widgetState == DOWN;
    const TColor dark(9, 54, 105), light(135, 188, 242);
    (down ? dark : light).Set();
    gfx.DrawLine(x, y, x + w, y);
    gfx.DrawLine(x, y, x, y + h);
    (down ? light : dark).Set();
    gfx.DrawLine(x, y + h, x + w, y + h);
    gfx.DrawLine(x + w, y, x + w, y + h);

    TGuiSkin::SelectFont(font);
    gfx.SetColor(0, 0, 0);
    // A faint black copy drawn with offset 2 acts as a drop shadow; the real label below uses the
    // same offset only while held, so it appears to sink onto its shadow.
    gfx.SetAlpha(0.2f);
    DrawFittedLabel(text, rect.x, rect.y, rect.w, rect.h, 2);
    gfx.SetAlpha(1.0f);
    const int grey = widgetState == HOVER ? 255 : 192;
    gfx.SetColor(grey, grey, grey);
    DrawFittedLabel(text, rect.x, rect.y, rect.w, rect.h, down ? 2 : 0);
    gfx.SetColor(255, 255, 255);
}

namespace {
TImagePtr ButtonStrip() {
    const std::string path = TGuiSkin::Path(TGuiWidgetButtonImage::IMAGE);
    TImagePtr strip =
        TGuiSkin::Strip(path, 3, TGuiWidgetButtonImage::CELL, TGuiWidgetButtonImage::CELL);
    if (!strip) {
        throw std::runtime_error("Image not foudn: " + path);
    }
    return strip;
}
}  // namespace

TGuiWidgetButtonImage::TGuiWidgetButtonImage() {
    // The height follows the skin strip, and the width keeps the base button's 30 until a caller
    // sets it. ButtonStrip throws when the skin image is missing, so construction fails instead of
    // giving a button without an image.
    rect.h = ButtonStrip()->Height();
}

void TGuiWidgetButtonImage::Render() {
    TPlatform& gfx = Platform();
    const TImagePtr strip = ButtonStrip();
    // Tint 200 normally, 255 on hover, 168 while held, and only while held is the label shifted by
    // 2.
    int grey = 200, d = 0;
    if (widgetState == HOVER) {
        grey = 255;
    } else if (widgetState == DOWN) {
        grey = 168;
        d = 2;
    }
    gfx.SetColor(grey, grey, grey);
    gfx.SetScale(1, 1);
    // Cell 0 is the left cap, cell 1 fills the middle and cell 2 is the right cap; for w 200 the
    // middle runs 114 pixels from x + 43.
    gfx.DrawImage(*strip, float(rect.x), float(rect.y), 0);
    TUtilImage::DrawRepeated(*strip, rect.x + CELL, rect.y, rect.w - 2 * CELL, CELL, 1);
    gfx.DrawImage(*strip, float(rect.x + rect.w - CELL), float(rect.y), 2);
    const int textGrey = widgetState == HOVER ? 255 : 192;
    gfx.SetColor(textGrey, textGrey, textGrey);
    TGuiSkin::SelectFont(font);
    // The caps' outer parts are frame, not room for the label.
    const int margin = std::min(12, rect.w / 8);
    // For w 200 the margin is min(12, 25) = 12, while a narrow 64-pixel button gets 8, so the
    // label keeps some room.
    DrawFittedLabel(text, rect.x + margin, rect.y, rect.w - 2 * margin, rect.h, d);
    gfx.SetColor(255, 255, 255);
}

void TGuiWidgetSoundButton::OnMouseHit() {
    TGuiWidgetButtonImage::OnMouseHit();
    // The click sound comes after the base handler here, but before it in OnFocusKey; either way
    // it plays once per activation.
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK1, 1.0f);
}

void TGuiWidgetSoundButton::OnFocusKey(int key) {
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK1, 1.0f);
    TGuiWidgetButtonImage::OnFocusKey(key);
}

void TGuiWidgetSoundButton::OnMouseOver() {
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_HOVER, 1.0f);
    TGuiWidgetButtonImage::OnMouseOver();
}

TGuiWidgetImagebutton* TGuiWidgetImagebutton::Create(const std::string& file, int x, int y,
                                                     bool noDownImage) {
    TPixmap probe;
    // The PNG is read only to learn its size, from which the cell width follows.
    if (!LoadPng(file, probe) || probe.width <= 0) {
        throw std::runtime_error("Image " + file + " couldn't be loaded!");
    }
    const int cells = noDownImage ? 2 : 3;
    // A 90-pixel-wide image with three cells gives cells and a button 30 wide; an image narrower
    // than its cell count gives 0 and no strip, which ends in the throw below.
    const int cellW = probe.width / cells;
    TImagePtr strip;
    if (cellW > 0) {
        strip = Platform().LoadAnimImage(file, cellW, probe.height, 0, cells);
    }
    if (strip) {
        // Drawn from its corner whatever the loader's mid-handle setting is.
        strip->SetHandle(0, 0);
    }
    if (!strip) {
        throw std::runtime_error("Image " + file + " couldn't be loaded!");
    }
    auto* button = new TGuiWidgetImagebutton();
    button->noDownImage = noDownImage;
    button->rect = TRect(x, y, cellW, probe.height);
    button->img = std::move(strip);
    return button;
}

void TGuiWidgetImagebutton::Render() {
    // Cell 0 is normal, 1 hover and 2 down; without a down image the hover cell is reused while
    // held.
    int cell = 0;
    if (widgetState == HOVER) {
        cell = 1;
    } else if (widgetState == DOWN) {
        cell = noDownImage ? 1 : 2;
    }
    if (img) {
        Platform().DrawImage(*img, float(rect.x), float(rect.y), cell);
    }
}
