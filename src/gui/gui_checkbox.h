// The check box (toggled by a click) and its variant with sounds.
#pragma once

#include "gui/gui_base.h"
#include "platform/image.h"

class TGuiWidgetCheckbox : public TGuiWidget {
  public:
    static constexpr const char* IMAGE = "checkbox.png";

    // Without the skin the box keeps its 100 x 100 rectangle and draws nothing.
    TGuiWidgetCheckbox();
    void SetCheckboxImage(TImagePtr image);
    void Update() override { TGuiWidget::Update(); }
    void Render() override;
    void OnMouseUp() override;
    bool AcceptsFocus() const override { return true; }
    bool WantsFocusKey(int key) const override;
    // Enter or Space toggles it, as a click does.
    void OnFocusKey(int key) override;

    bool checked = false;
    TImagePtr checkboxImage;  // 3 cells: box, box lit, tick
};

class TGuiWidgetSoundCheckbox : public TGuiWidgetCheckbox {
  public:
    void OnMouseHit() override;
    void OnMouseOver() override;
    void OnFocusKey(int key) override;
};
