// Stand-ins for the profile dialogs until the toolkit's own arrive.
#pragma once

#include "gui/gui_requester.h"

class TGuiEnterNameRequester : public TGuiWidgetRequester {
  public:
    TGuiEnterNameRequester() {
        rect.w = 560;
        AutoResize();
        rect.y = 70;
        rect.h = 290;
        AutoPosOkButton();
    }
    void ReadInData() {}
};

class TGuiUserProfilesRequester : public TGuiWidgetRequester {
  public:
    TGuiEnterNameRequester* enterName = nullptr;
};
