// The widget gallery (--gallery): every widget of the toolkit in its states on one screen,
// and buttons that open each standard dialog. For screenshots, scripted tests and skin work.
#pragma once

#include <vector>

#include "app/scene.h"
#include "gui/gui_base.h"

class TGuiWidgetButton;
class TGuiOptionsWindow;
class TGuiUserProfilesRequester;
class TGuiEnterNameRequester;
class TGuiWidgetRequester;
class TGuiRequesterPrompt;

class TSceneGallery : public TScene {
  public:
    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

  private:
    // Widgets shown in a fixed state whatever the mouse does.
    struct TStateShown {
        TGuiWidget* widget;
        TGuiWidget::TWidgetState state;
    };
    std::vector<TStateShown> shownStates;
    TGuiWidgetButton* openOptions = nullptr;
    TGuiWidgetButton* openProfiles = nullptr;
    TGuiWidgetButton* openName = nullptr;
    TGuiWidgetButton* openMessage = nullptr;
    TGuiWidgetButton* openPrompt = nullptr;
    TGuiOptionsWindow* options = nullptr;
    TGuiUserProfilesRequester* profiles = nullptr;
    TGuiEnterNameRequester* enterName = nullptr;
    TGuiWidgetRequester* message = nullptr;
    TGuiRequesterPrompt* prompt = nullptr;
};
