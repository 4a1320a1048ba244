// The level editor's properties panel: island name, the level shown and the level count,
// the level-order buttons and the parrot flag. The editor scene acts on its widgets.
#pragma once

#include <array>

#include "gui/gui_frame.h"

class TGuiWidgetButton;
class TGuiWidgetSoundCheckbox;
class TGuiWidgetTextbox;

class TGuiLevelProps : public TGuiWidgetFrame {
  public:
    static constexpr int PADDING = 10;
    // The panel ends where the tile palette starts, so the two never overlap.
    static constexpr int BOTTOM = 170;

    struct TLabel {
        const char* key;  // in section "levelEditor"
        TRect rect;       // where it is drawn, measured in the small font
    };

    TGuiLevelProps();
    void Render() override;
    void Update() override;
    virtual void SeperateLine(int& x, int& y);
    // Where the labels and the "/" between the level shown and the level count are drawn,
    // in screen coordinates (they follow the panel when it is dragged).
    std::array<TLabel, 4> Labels() const;
    TRect Slash() const;

    TGuiWidgetTextbox* islandName = nullptr;  // children, owned by the GUI's widget list
    TGuiWidgetTextbox* levels = nullptr;
    TGuiWidgetButton* levelPlus = nullptr;
    TGuiWidgetButton* levelMinus = nullptr;
    TGuiWidgetTextbox* currentLevel = nullptr;
    TGuiWidgetSoundCheckbox* chkParrot = nullptr;
    TGuiWidgetButton* moveLeft = nullptr;
    TGuiWidgetButton* moveRight = nullptr;

  private:
    TRect OnScreen(TRect r) const;

    std::array<TLabel, 4> labels{};  // relative to the panel's corner, like slash
    TRect slash;
    int separatorY = 0;
};
