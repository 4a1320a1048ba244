// A window with a title bar, borders and a status strip, optionally dragged by its title bar.
#pragma once

#include <string>

#include "gui/gui_base.h"
#include "platform/image.h"
#include "platform/platform.h"

class TGuiWidgetFrame : public TGuiWidget {
  public:
    static constexpr int STYLE_DRAG = 4;

    TGuiWidgetFrame();
    static TGuiWidgetFrame* Create(int x, int y, int w, int h, int style);
    // Loads the border images; a missing one is simply not drawn (and measures 0).
    void InitWidget();
    void SetInnerWidth(int iw);
    void SetInnerHeight(int ih);
    int GetX() const { return rect.x; }
    int GetY() const { return rect.y; }
    int GetInnerWindowX() const;
    int GetInnerWindowY() const;
    int GetInnerWidth() const;
    virtual int GetInnerHeight() const;
    // Where the status line is written: between the side borders, above the bottom border.
    TRect StatusStrip() const;
    virtual void DrawTopBar();
    void DrawRightBorder();
    void DrawLeftBorder();
    virtual void DrawBottomBorder();
    void SetTitle(const std::string& text) { title = text; }
    void SetStatus(const std::string& text) { status = text; }
    void Render() override;
    void OnMouseHit() override;
    void OnMouseUp() override;
    void Update() override;

    TImagePtr topBar;
    TImagePtr rightBorder;
    TImagePtr leftBorder;
    TImagePtr bottomBorder;
    TImagePtr resizeBottom;
    bool startDrag = false;
    int style = STYLE_DRAG;
    std::string title = "title";
    std::string status = "status";
    TImageFontPtr font;  // of the title and status; null: the current font
};

// Width and height of an image that may be missing.
int ImageW(const TImagePtr& image);
int ImageH(const TImagePtr& image);
