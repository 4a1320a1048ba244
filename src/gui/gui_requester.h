// The game's message box: a modal, centred nine-slice panel with word-wrapped text, an optional
// icon, an OK button and optional share buttons; and the yes/no prompt built on it.
//
// Owners Show() it and either poll ok->IsClicked() / cancel->IsClicked() after
// ProcessMessages or give it an onCompleteEvent. Enter presses OK; Escape presses cancel, or
// OK when there is no cancel button.
#pragma once

#include <string>

#include "app/game_event.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "platform/image.h"

class TGuiWidgetRequester : public TGuiWidget {
  public:
    static constexpr int PADDING = 25;
    static constexpr const char* FRAME_IMAGE = "requester/requester.png";
    static constexpr int FRAME_CELL = 80;
    // Text stays this far inside the frame's outer edge, clear of its planks.
    static constexpr int FRAME_TEXT_INSET = 12;

    TGuiWidgetRequester();
    virtual void LocaUpdate();
    // Adds the share buttons when the game's configuration has social features on.
    void CreateShareButtons(const std::string& headline, const std::string& subheadline,
                            const std::string& description, const std::string& message);
    void SetIcon(TImagePtr image) { icon = std::move(image); }
    void SetText(const std::string& newText) { text = newText; }
    void RenderFrame();
    // Centres the requester on the screen, as tall as its text plus 100.
    virtual void AutoResize();
    virtual void AutoPosOkButton();
    void PlayOpenSound();
    void PlayCloseSound();
    // Close sound, the completion event (pushed once), hide.
    virtual void OnOk();
    void Render() override;
    void Update() override;
    void Show() override;
    // Forgets an Enter or Escape not yet read, so it cannot answer a dialog just opened.
    static void DropPendingAnswerKeys();
    void Hide() override;
    void OnShortcutKeys() override;
    // The button Escape presses: cancel where there is one, else OK.
    virtual TGuiWidgetButton* EscapeButton() { return ok; }

    TGuiWidgetImagebutton* facebook = nullptr;
    TGuiWidgetImagebutton* twitter = nullptr;
    std::string twitterUrl;
    std::string facebookUrl;
    TGameEventPtr onCompleteEvent;
    std::string text;
    // Optional lines above the text: a short kicker in gold ("Achievement unlocked!") and a
    // headline in the large font (the achievement's own name), so the news stands out.
    std::string kicker;
    std::string headline;
    TGuiWidgetButton* ok = nullptr;
    TImagePtr icon;

  private:
    // Height the kicker and headline take above the text (0 without them).
    int HeadingHeight() const;
};

// The requesters' nine-slice panel (wooden frame around parchment) at any place and size.
void DrawRequesterFrame(int x, int y, int w, int h);

class TGuiRequesterPrompt : public TGuiWidgetRequester {
  public:
    TGuiRequesterPrompt();
    // Yes and no (the plain requester would relabel the yes button "OK").
    void LocaUpdate() override;
    virtual void OnCancel();
    void Update() override;
    void Render() override { TGuiWidgetRequester::Render(); }
    void AutoPosOkButton() override;
    // Only the sound: the owner reacts to ok->IsClicked() and hides the prompt.
    void OnOk() override;
    void Show() override { TGuiWidgetRequester::Show(); }
    TGuiWidgetButton* EscapeButton() override { return cancel; }

    std::string headline;
    TGuiWidgetButton* cancel = nullptr;
};
