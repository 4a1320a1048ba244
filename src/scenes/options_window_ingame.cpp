/*
 * Runs the options window shown during a level. The constructor adds a quit button beside OK and
 * builds a hidden confirmation prompt. Update opens the prompt when quit is clicked; once the
 * prompt's OK is clicked, it hides this window and pushes a game-over event. Show pushes a
 * timer-stop event before the base window opens, and Hide pushes the restart event and also closes
 * the prompt.
 */
#include "scenes/options_window_ingame.h"

#include "app/game_event.h"
#include "app/localization.h"
#include "gui/gui_button.h"
#include "gui/gui_requester.h"
#include "gui/gui_skin.h"
#include "player/user_profile.h"

TGuiOptionsWindowIngame::TGuiOptionsWindowIngame() {
    auto* button = new TGuiWidgetSoundButton();
    button->text = GetLocalizedKey("dialogs", "quitGame").str();
    button->font = TGuiSkin::RequesterFont();
    // Both buttons are 200 wide, so AutoPosOkButton can use quit's width to set it flush against
    // the right edge.
    ok->rect.w = 200;
    button->rect.w = 200;
    AddChild(button);
    // quit must be set before AutoPosOkButton runs, because that method skips the quit button
    // while it is null.
    quit = button;
    AutoPosOkButton();
    ReadInData();
    areYouSure = new TGuiRequesterPrompt();
    areYouSure->SetText(GetLocalizedKey("dialogs", "promptEndGame").str());
    areYouSure->AutoResize();
    // The qualified call uses the requester base's Hide directly and bypasses any Hide override of
    // the prompt class.
    areYouSure->TGuiWidgetRequester::Hide();
}

void TGuiOptionsWindowIngame::AutoPosOkButton() {
    // OK sits 25 px in from the left and 70 px above the bottom, and quit mirrors it on the same
    // row at the right.
    ok->rect.SetXY(rect.x + 25, rect.y + rect.h - 70);
    if (quit != nullptr) {
        quit->rect.SetXY(rect.x + rect.w - quit->rect.w - 25, ok->rect.y);
    }
}

void TGuiOptionsWindowIngame::Update() {
    TGuiOptionsWindow::Update();
    quit->text = GetLocalizedKey("dialogs", "quitGame").str();  // the language may change here
    if (quit->IsClicked()) {
        areYouSure->Show();
        areYouSure->ToFront();
    }
    if (areYouSure->visible && areYouSure->ok->IsClicked()) {
        Hide();
        TGameEventSystem::PushEvent(TGameEventGameOver::Create());
    }
}

void TGuiOptionsWindowIngame::Show() {
    TGameEventSystem::PushEvent(TGameEventStopLevelTimer::Create());
    TGuiOptionsWindow::Show();
}

void TGuiOptionsWindowIngame::Hide() {
    TGameEventSystem::PushEvent(TGameEventRestartLevelTimer::Create());
    // areYouSure stays null until the end of the constructor, so a Hide before then must skip it.
    if (areYouSure != nullptr) {
        areYouSure->Hide();
    }
    TGuiOptionsWindow::Hide();
}

void TGuiOptionsWindowIngame::Render() {
    TGuiOptionsWindow::Render();
}

void TGuiOptionsWindowIngame::OnOk() {
    PlayCloseSound();
    // Saving before Hide keeps the settings changed in the window.
    TUserProfile::Save();
    Hide();
}
