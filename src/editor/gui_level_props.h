// The level editor's properties panel: island name, the level shown and the level count,
// the level-order buttons and the parrot flag. The editor scene acts on its widgets.
#pragma once

#include "gui/gui_frame.h"

class TGuiWidgetButton;
class TGuiWidgetSoundCheckbox;
class TGuiWidgetTextbox;

class TGuiLevelProps : public TGuiWidgetFrame {
  public:
    static constexpr int PADDING = 10;

    TGuiLevelProps();
    void Render() override;
    void Update() override;
    virtual void SeperateLine(int& x, int& y);

    TGuiWidgetTextbox* islandName = nullptr;  // children, owned by the GUI's widget list
    TGuiWidgetTextbox* levels = nullptr;
    TGuiWidgetButton* levelPlus = nullptr;
    TGuiWidgetButton* levelMinus = nullptr;
    TGuiWidgetTextbox* currentLevel = nullptr;
    TGuiWidgetSoundCheckbox* chkParrot = nullptr;
    TGuiWidgetButton* moveLeft = nullptr;
    TGuiWidgetButton* moveRight = nullptr;
};
