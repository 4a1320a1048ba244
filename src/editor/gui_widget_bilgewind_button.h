// The plain wooden button of the level editor's command bar.
#pragma once

#include <string>

#include "gui/gui_base.h"
#include "platform/platform.h"

class TGuiWidgetBilgewindButton : public TGuiWidget {
  public:
    static constexpr const char* IMAGE = "gfx/misc/button.png";
    static constexpr int CELL_WIDTH = 36;
    static constexpr int CELL_HEIGHT = 53;

    TGuiWidgetBilgewindButton();
    static TGuiWidgetBilgewindButton* Create(const std::string& text, int x, int y);
    void Render() override;

    std::string text;
    TImageFontPtr font;  // the game's text font; null: the current font
    TImagePtr img;       // 6 cells: left cap, middle, right cap; then the same lit
    bool border = false;
};
