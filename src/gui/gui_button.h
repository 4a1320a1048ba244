// Buttons: the flat bevelled button, the skinned image button with a label, its variant with
// click and hover sounds, and the picture button cut from one image.
#pragma once

#include <string>

#include "gui/gui_base.h"
#include "platform/platform.h"

class TGuiWidgetButton : public TGuiWidget {
  public:
    TGuiWidgetButton();
    static TGuiWidgetButton* Create(const std::string& text, int x, int y, int w, int h);
    void SetText(const std::string& newText) { text = newText; }
    // Width of the label plus 20.
    void AutoResize();
    void Update() override { TGuiWidget::Update(); }
    void Render() override;
    // Makes the button clicked for this frame, as a click with the mouse would (Enter and
    // Escape in dialogs).
    void Press();
    bool AcceptsFocus() const override { return true; }
    bool WantsFocusKey(int key) const override;
    void OnFocusKey(int key) override;

    std::string text;
    TImageFontPtr font;  // null: the current font
};

class TGuiWidgetButtonImage : public TGuiWidgetButton {
  public:
    static constexpr const char* IMAGE = "requester/button.png";
    static constexpr int CELL = 43;

    // Throws "Image not foudn: <folder>requester/button.png" without the skin.
    TGuiWidgetButtonImage();
    void Render() override;

    TImagePtr precalcedImage;  // stays null
};

class TGuiWidgetSoundButton : public TGuiWidgetButtonImage {
  public:
    void OnMouseHit() override;
    void OnMouseOver() override;
    void OnFocusKey(int key) override;
};

class TGuiWidgetImagebutton : public TGuiWidget {
  public:
    // Cuts `file` into 3 cells (normal, hover, down), or 2 with noDownImage. Throws
    // "Image <file> couldn't be loaded!".
    static TGuiWidgetImagebutton* Create(const std::string& file, int x, int y, bool noDownImage);
    void Render() override;
    bool AcceptsFocus() const override { return focusable; }
    bool WantsFocusKey(int key) const override;
    void OnFocusKey(int key) override;

    TImagePtr img;
    bool noDownImage = false;
    // Off for buttons that are part of a bigger widget the keys already work (a list's
    // scroll arrows).
    bool focusable = true;
};
