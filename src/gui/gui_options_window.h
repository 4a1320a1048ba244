// Stand-in for the options window until the toolkit's own arrives: an empty requester of the
// window's size with its OK button, so the main menu can open and close it.
#pragma once

#include "gui/gui_requester.h"

class TGuiOptionsWindow : public TGuiWidgetRequester {
  public:
    TGuiOptionsWindow() {
        rect.w = 520;
        AutoResize();
        rect.y = 70;
        rect.h = 430;
        AutoPosOkButton();
    }
    void ReadInData() {}
};
