/*
 * Draws the check box from a three-cell skin strip and flips its checked flag on a completed
 * click, or on Enter or Space while it has the focus. The sound variant adds a sound to hover, to
 * a click and to a key toggle.
 */
#include "gui/gui_checkbox.h"

#include "app/input_controller_mouse.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"

TGuiWidgetCheckbox::TGuiWidgetCheckbox() {
    // Without the skin image checkboxImage stays null, and Render then draws nothing.
    if (TImagePtr image = TGuiSkin::Strip(TGuiSkin::Path(IMAGE), 3)) {
        SetCheckboxImage(std::move(image));
    }
}

void TGuiWidgetCheckbox::SetCheckboxImage(TImagePtr image) {
    checkboxImage = std::move(image);
    if (checkboxImage) {
        // The size follows the image, so the area that takes clicks matches what is drawn.
        rect.w = checkboxImage->Width();
        rect.h = checkboxImage->Height();
    }
}

void TGuiWidgetCheckbox::Render() {
    if (!checkboxImage) {
        return;
    }
    TPlatform& gfx = Platform();
    const float x = float(rect.x), y = float(rect.y);
    if (widgetState == NOTHING) {
        gfx.DrawImage(*checkboxImage, x, y, 0);
    } else {
        // While hovered or pressed the lit cell is drawn, dimmed to half brightness while the left
        // button is held.
        const bool held = TGuiSystem::Mouse().IsMouseDown(TInputControllerMouse::BUTTON_LEFT) != 0;
        const int grey = held ? 128 : 255;
        gfx.SetColor(grey, grey, grey);
        gfx.DrawImage(*checkboxImage, x, y, 1);
        gfx.SetColor(255, 255, 255);
    }
    if (checked) {
        gfx.DrawImage(*checkboxImage, x, y, 2);
    }
}

void TGuiWidgetCheckbox::OnMouseUp() {
    TGuiWidget::OnMouseUp();
    // Flips only when the base handler has marked the release as a click, so a press that does not
    // end as a click leaves it unchanged.
    if (clicked) {
        checked = !checked;
    }
}

bool TGuiWidgetCheckbox::WantsFocusKey(int key) const {
    return key == KEY_ENTER || key == KEY_SPACE;
}

void TGuiWidgetCheckbox::OnFocusKey(int) {
    checked = !checked;
    // Setting clicked as well lets callers polling IsClicked react to a key toggle just as to a
    // mouse one.
    clicked = true;
}

void TGuiWidgetSoundCheckbox::OnFocusKey(int key) {
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CHECKBOX, 1.0f);
    TGuiWidgetCheckbox::OnFocusKey(key);
}

void TGuiWidgetSoundCheckbox::OnMouseHit() {
    TGuiWidgetCheckbox::OnMouseHit();
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CHECKBOX, 1.0f);
}

void TGuiWidgetSoundCheckbox::OnMouseOver() {
    TGuiWidgetCheckbox::OnMouseOver();
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_HOVER, 1.0f);
}
