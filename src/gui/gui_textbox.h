// The editable text field: takes the keyboard while it is the active widget, wraps at word
// boundaries, shows a blinking cursor and places it where the mouse clicks.
#pragma once

#include <string>

#include "gui/gui_base.h"
#include "gui/gui_frame.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"

class TGuiWidgetTextbox : public TGuiWidgetFrame {
  public:
    TGuiWidgetTextbox();
    static TGuiWidgetTextbox* CreateTextbox(int x, int y, int w, int h);
    // Keeps the first maxLen characters; the cursor stays where it is.
    void SetText(const std::string& newText);
    void CursorToEnd() { cPos = int(text.size()); }
    // Inserts at the cursor unless the box is full or the character is not allowed.
    virtual void InsertChar(const std::string& character);
    // Removes the p-th character (counting from 1) and moves the cursor back by one.
    virtual void RemoveChar(int position);
    void Render() override;
    void DrawTopBar() override;
    int GetInnerHeight() const override;
    void DrawBottomBorder() override;
    void Update() override;
    void OnActivate() override;
    void OnMouseHit() override;
    // Tab stops here; the box types what the keys say while it has the focus.
    bool AcceptsFocus() const override { return true; }

    int PADDING = 2;
    TImageFontPtr font;
    bool multiline = false;
    std::string text;
    int maxLen = 10000;
    int cPos = 0;
    bool cursorJump = false;
    std::string allowedChars;
    TColor textColor{INK_R, INK_G, INK_B};
};

class TGuiWidgetTextboxSound : public TGuiWidgetTextbox {
  public:
    static TGuiWidgetTextboxSound* CreateTextbox(int x, int y, int w, int h);
    void InsertChar(const std::string& character) override;
    void RemoveChar(int position) override;
};
