// The horizontal slider: a bar with a knob that follows the mouse while it is held.
#pragma once

#include "gui/gui_base.h"
#include "platform/image.h"

class TGuiWidgetSliderHorizontal : public TGuiWidget {
  public:
    static constexpr const char* BAR_IMAGE = "slider/slider.png";
    static constexpr const char* KNOB_IMAGE = "slider/knob.png";

    // Without the skin it draws a red bar with a green knob.
    TGuiWidgetSliderHorizontal();
    void SetBarImage(TImagePtr image);
    void SetSliderImage(TImagePtr image);
    float GetPositionInPercent() const;
    int GetPositionInPixel() const { return int(sliderPosX); }
    // Not clamped: 150 puts the knob beyond the bar until the next drag.
    void SetPositionInPercent(float percent);
    void Update() override;
    void Render() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    bool AcceptsFocus() const override { return true; }
    bool WantsFocusKey(int key) const override;
    // Left and Right move the knob a step.
    void OnFocusKey(int key) override;
    static constexpr float KEY_STEP_PERCENT = 5;

    float sliderPosX = 0;  // knob offset from the left edge, 0 to rect.w
    bool startSlide = false;
    TImagePtr barImage;
    TImagePtr sliderImage;
};
