/*
 * Implements a horizontal slider whose knob offset sliderPosX, in pixels from the bar's left edge,
 * is the one state shared by the mouse handlers, the arrow keys and the percent accessors. A mouse
 * press jumps the knob to the pointer and starts a drag. Each Update during the drag shifts the
 * knob by the mouse's movement until release. The bar image sets the widget's size, and the knob
 * image is centred on its handle.
 */
#include "gui/gui_slider.h"

#include <algorithm>

#include "app/input_controller_mouse.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"

TGuiWidgetSliderHorizontal::TGuiWidgetSliderHorizontal() {
    SetBarImage(TGuiSkin::Image(TGuiSkin::Path(BAR_IMAGE)));
    SetSliderImage(TGuiSkin::Image(TGuiSkin::Path(KNOB_IMAGE)));
}

void TGuiWidgetSliderHorizontal::SetBarImage(TImagePtr image) {
    barImage = std::move(image);
    if (barImage) {
        // The widget takes the bar image's size, so rect.w is the knob's full travel.
        rect.w = barImage->Width();
        rect.h = barImage->Height();
    }
}

void TGuiWidgetSliderHorizontal::SetSliderImage(TImagePtr image) {
    sliderImage = std::move(image);
    if (sliderImage) {
        sliderImage->MidHandle();
    }
}

float TGuiWidgetSliderHorizontal::GetPositionInPercent() const {
    // A zero width gives 0 instead of dividing by zero; for example offset 50 on a 200-pixel bar
    // gives 25.
    return rect.w == 0 ? 0.0f : sliderPosX / float(rect.w) * 100.0f;
}

void TGuiWidgetSliderHorizontal::SetPositionInPercent(float percent) {
    sliderPosX = percent * float(rect.w) / 100.0f;
}

void TGuiWidgetSliderHorizontal::Update() {
    if (startSlide) {
        // The offset is clamped to the bar on every frame, so dragging past either end pins the
        // knob there.
        sliderPosX = std::clamp(sliderPosX - TGuiSystem::Mouse().GetDX(), 0.0f, float(rect.w));
    }
}

void TGuiWidgetSliderHorizontal::OnMouseDown() {
    startSlide = true;
    // The pointer's x is taken relative to the bar's left edge, and a negative width counts as 0.
    sliderPosX =
        std::clamp(TGuiSystem::Mouse().GetX() - float(rect.x), 0.0f, float(std::max(0, rect.w)));
}

void TGuiWidgetSliderHorizontal::OnMouseUp() {
    TGuiWidget::OnMouseUp();
    startSlide = false;
}

void TGuiWidgetSliderHorizontal::Render() {
    TPlatform& gfx = Platform();
    if (barImage && sliderImage) {
        gfx.DrawImage(*barImage, float(rect.x), float(rect.y));
        // The knob is drawn at the bar's vertical middle, centred there by MidHandle.
        gfx.DrawImage(*sliderImage, float(rect.x) + sliderPosX, float(rect.y + rect.h / 2));
        return;
    }
    gfx.SetColor(255, 0, 0);
    gfx.DrawRect(float(rect.x), float(rect.y), float(rect.w), float(rect.h));
    gfx.SetColor(0, 255, 0);
    // The fallback knob is a 4-pixel green bar reaching 2 pixels above and below the red bar.
    gfx.DrawRect(float(rect.x) + sliderPosX - 2, float(rect.y - 2), 4, float(rect.h + 4));
    gfx.SetColor(255, 255, 255);
}

bool TGuiWidgetSliderHorizontal::WantsFocusKey(int key) const {
    return key == KEY_LEFT || key == KEY_RIGHT;
}

void TGuiWidgetSliderHorizontal::OnFocusKey(int key) {
    const float step = key == KEY_LEFT ? -KEY_STEP_PERCENT : KEY_STEP_PERCENT;
    // The result is clamped to the bar; for example 98 plus a step of 5 gives 100.
    SetPositionInPercent(std::clamp(GetPositionInPercent() + step, 0.0f, 100.0f));
}
