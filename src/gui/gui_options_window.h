// The options window: music and effects volume, graphics quality, full screen, the pirate
// pointer and the comfort options (calm motion, larger text, a keyboard cursor that stays).
// Every change takes effect at once; OK saves the profile file.
#pragma once

#include <array>

#include "gui/gui_checkbox.h"
#include "gui/gui_requester.h"
#include "gui/gui_skin.h"
#include "gui/gui_slider.h"

class TGuiOptionsWindow : public TGuiWidgetRequester {
  public:
    static constexpr int MUSIC = 0;
    static constexpr int SFX = 1;
    static constexpr int SLIDER_COUNT = 2;
    // Eight lines from the first slider down, this far apart.
    static constexpr int FIRST_LINE = 100;
    static constexpr int LINE_STEP = 50;

    TGuiOptionsWindow();
    // Shows the stored settings and the display's mode.
    void ReadInData();
    void Update() override;
    void Render() override;
    void OnOk() override;

    std::array<TGuiWidgetSliderHorizontal*, SLIDER_COUNT> sliders{};
    TGuiWidgetSoundCheckbox* gfx = nullptr;
    TGuiWidgetSoundCheckbox* fullscreen = nullptr;
    TGuiWidgetSoundCheckbox* customPointer = nullptr;
    TGuiWidgetSoundCheckbox* calmMotion = nullptr;
    TGuiWidgetSoundCheckbox* largeText = nullptr;
    TGuiWidgetSoundCheckbox* keyboardCursor = nullptr;
    int slideTimer = 0;
};

// Draws a dialog's headline centred at (x, y), scaled down when it is wider than maxWidth;
// shared by the game's dialogs.
void DrawDialogHeadline(const std::string& text, int x, int y, int maxWidth);
// A label left-aligned at x, centred vertically on the widget's line.
void DrawDialogLabel(const std::string& text, int x, const TGuiWidget& lineOf);
