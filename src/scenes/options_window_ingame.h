// The options window of a running level: the usual settings, plus "Quit Game" behind an
// are-you-sure prompt. While it is open the level timer stands still.
#pragma once

#include "gui/gui_options_window.h"

class TGuiWidgetButton;
class TGuiRequesterPrompt;

class TGuiOptionsWindowIngame : public TGuiOptionsWindow {
  public:
    TGuiOptionsWindowIngame();

    void AutoPosOkButton() override;
    void Update() override;
    void Show() override;
    void Render() override;
    void OnOk() override;
    void Hide() override;

    TGuiWidgetButton* quit = nullptr;  // children and prompt: the GUI's widget list owns them
    TGuiRequesterPrompt* areYouSure = nullptr;
};
