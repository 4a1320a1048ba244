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
    // A plank of the bar; a longer label gets a wider one, with PADDING of wood on each side.
    static constexpr int MIN_WIDTH = 100;
    static constexpr int PADDING = 16;
    // How far the label's shadow falls right and down.
    static constexpr int SHADOW = 4;

    TGuiWidgetBilgewindButton();
    static TGuiWidgetBilgewindButton* Create(const std::string& text, int x, int y);
    void Render() override;
    // The width that shows the label whole at full size; 0 for a plank without one.
    int FullWidth() const;

    std::string text;
    TImageFontPtr font;  // the game's text font; null: the current font
    TImagePtr img;       // 6 cells: left cap, middle, right cap; then the same lit
    bool border = false;
};
