// The player dialogs: the crew list (new, remove, edit), the name entry with the language
// flags, and the flag selector itself.
#pragma once

#include <string>

#include "gui/gui_list.h"
#include "gui/gui_requester.h"
#include "gui/gui_textbox.h"

class TGuiLanguageSelector : public TGuiWidget {
  public:
    static constexpr int PADDING = 4;
    static constexpr const char* IMAGE = "languages.png";

    TGuiLanguageSelector();
    void AutoReSize();
    void Render() override;
    void OnMouseHit() override;
    void OnMouseOver() override;
    void OnMouseMove(int dx, int dy) override;
    void OnMouseOut() override;
    // Left and Right choose the flag beside the chosen one, as a click on it would.
    bool AcceptsFocus() const override { return true; }
    bool WantsFocusKey(int key) const override;
    void OnFocusKey(int key) override;
    // Makes the flag's language the profile's and the game's.
    void SelectFlag(int flag);

    TImagePtr flags;  // cell i: flag of language id i; cell `frames`: the highlight
    int frames = 4;
    int hoverFlag = -1;
    int selectedFlag = 1;
    std::string oldUserName;
    bool langChanged = false;
};

class TGuiEnterNameRequester : public TGuiWidgetRequester {
  public:
    TGuiEnterNameRequester();
    void ReadInData();
    void LocaUpdate() override;
    void Update() override;
    void Render() override;
    void OnOk() override;
    void Show() override;

    TGuiWidgetTextbox* playerName = nullptr;
    TGuiLanguageSelector* lanSelector = nullptr;
    bool okButtonPressed = false;
};

class TGuiUserProfilesRequester : public TGuiWidgetRequester {
  public:
    static constexpr int BUTTON_WIDTH = 134;
    static constexpr int BUTTON_PADDING = 5;

    TGuiUserProfilesRequester();
    void UpdatePlayersList();
    // The list's selection becomes the current profile (and its language the game's).
    void SelectUser();
    void LocaUpdate() override;
    void Hide() override;
    void Update() override;
    void Render() override;
    void OnOk() override;
    void AutoResize() override;
    void AutoPosOkButton() override;

    TGuiWidgetSoundButton* newPlayer = nullptr;
    TGuiWidgetSoundButton* removePlayer = nullptr;
    TGuiWidgetSoundButton* editPlayer = nullptr;
    TGuiEnterNameRequester* enterName = nullptr;  // supplied by the owner
    TGuiWidgetList* playerCanvas = nullptr;
    TGuiRequesterPrompt* areYouSure = nullptr;
    TGuiWidgetRequester* crewFull = nullptr;  // "new" at the profile limit
};
