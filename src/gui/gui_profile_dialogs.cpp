/*
 * Implements the player dialogs. The flag selector maps the mouse position or the Left/Right keys
 * to a flag index; SelectFlag stores that index as the current profile's language and, for English
 * or German, switches the localization and raises langChanged. The name dialog polls that flag in
 * Update and swaps the name for the new language's default only while the name still equals the
 * old default. The profile list fills a list from the stored profiles, opens the name dialog for
 * new and edit, asks through a yes/no prompt before removing, and makes the list's selection
 * current on click or OK.
 */
#include "gui/gui_profile_dialogs.h"

#include <algorithm>

#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_options_window.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"
#include "player/profile_startup.h"
#include "player/user_profile.h"
#include "text/game_fonts.h"

namespace {
// Every action button gets the same fixed width, which AutoPosOkButton relies on to lay them out
// in a row.
TGuiWidgetSoundButton* NewActionButton(TGuiWidget* owner) {
    auto* button = new TGuiWidgetSoundButton();
    button->font = TGuiSkin::RequesterFont();
    button->rect.w = TGuiUserProfilesRequester::BUTTON_WIDTH;
    owner->AddChild(button);
    return button;
}

std::string DefaultUserName() {
    return GetLocalizedKey("application", "defaultUserName").str();
}
}  // namespace

// --- TGuiLanguageSelector ---

TGuiLanguageSelector::TGuiLanguageSelector() {
    flags = TGuiSkin::Strip(TGuiSkin::Path(IMAGE), 5, 40, 25);
    AutoReSize();
}

void TGuiLanguageSelector::AutoReSize() {
    // Without an image the size falls back to the 40 by 25 cells the strip was asked for; with 4
    // frames of 40-wide cells the width is (40 + 4) * 4 = 176.
    const int cellW = flags ? flags->Width() : 40;
    const int cellH = flags ? flags->Height() : 25;
    rect.w = (cellW + PADDING) * frames;
    rect.h = cellH;
}

void TGuiLanguageSelector::Render() {
    if (!flags) {
        return;
    }
    TPlatform& gfx = Platform();
    const int step = flags->Width() + PADDING;
    // At most the first two cells are drawn as flags. Cell `frames` is the highlight, laid over
    // the selected flag and then the hovered one, each only when it is in range.
    for (int i = 0; i < std::min(2, frames); ++i) {
        gfx.DrawImage(*flags, float(rect.x + i * step), float(rect.y), i);
    }
    for (int flag : {selectedFlag, hoverFlag}) {
        if (flag >= 0 && flag < frames) {
            gfx.DrawImage(*flags, float(rect.x + flag * step), float(rect.y), frames);
        }
    }
}

void TGuiLanguageSelector::OnMouseMove(int, int) {
    // One flag step is the cell width plus padding. A mouse 100 pixels right of rect.x with a step
    // of 44 gives index 2; the right edge at 176 would give 4, which is clamped to 3.
    const int step = (flags ? flags->Width() : 40) + PADDING;
    // The right edge belongs to the rectangle too; it must not name a flag beyond the last.
    hoverFlag = std::clamp((int(TGuiSystem::Mouse().GetX()) - rect.x) / step, 0, frames - 1);
}

void TGuiLanguageSelector::OnMouseOver() {
    TGuiWidget::OnMouseOver();
    // Computes the hovered flag at once, so a click without a prior move still has one.
    OnMouseMove(0, 0);
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_HOVER, 1.0f);
}

void TGuiLanguageSelector::OnMouseOut() {
    TGuiWidget::OnMouseOut();
    hoverFlag = -1;
}

void TGuiLanguageSelector::OnMouseHit() {
    TGuiWidget::OnMouseHit();
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK1, 1.0f);
    // A hit can arrive with no hover index, after OnMouseOut or before any move. The mouse
    // position is then read again so the click still picks a flag.
    if (hoverFlag < 0) {
        OnMouseMove(0, 0);
    }
    SelectFlag(hoverFlag);
}

bool TGuiLanguageSelector::WantsFocusKey(int key) const {
    return key == KEY_LEFT || key == KEY_RIGHT;
}

void TGuiLanguageSelector::OnFocusKey(int key) {
    // Only the two languages of the game have flags to choose.
    const int flag =
        std::clamp(selectedFlag + (key == KEY_LEFT ? -1 : 1), 0, std::min(2, frames) - 1);
    // From flag 1, Right gives 2, which is clamped back to 1: no change, so at the ends neither a
    // sound nor a selection happens.
    if (flag != selectedFlag) {
        TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK1, 1.0f);
        SelectFlag(flag);
    }
}

void TGuiLanguageSelector::SelectFlag(int flag) {
    // Any index is written to the current profile's lanId when there is a profile; only the
    // English and German ids change the game's language.
    selectedFlag = flag;
    TUserProfile* profile = TUserProfile::GetCurrent();
    if (profile != nullptr) {
        profile->lanId = selectedFlag;
    }
    if (selectedFlag == TUserProfile::LAN_ENGLISH || selectedFlag == TUserProfile::LAN_GERMAN) {
        // The default name is read before setLanguage, so oldUserName holds the default of the
        // language being left; the name dialog compares against it.
        oldUserName = DefaultUserName();
        TLocalization::GetInstance().setLanguage(ProfileLanguageFile(selectedFlag));
        langChanged = true;
    }
}

// --- TGuiEnterNameRequester ---

TGuiEnterNameRequester::TGuiEnterNameRequester() {
    isModal = true;
    rect.w = 560;
    // AutoResize centres the dialog and places OK. The y and height are then fixed by hand, so
    // AutoPosOkButton runs again to put OK at the new bottom.
    AutoResize();
    rect.y = 70;
    rect.h = 290;
    AutoPosOkButton();
    // The 400-wide box is centred: its left edge is half the dialog's width minus 200 from rect.x.
    playerName =
        TGuiWidgetTextboxSound::CreateTextbox(rect.x + rect.w / 2 - 200, rect.y + 100, 400, 40);
    playerName->PADDING = 10;
    playerName->maxLen = 15;
    playerName->font = TGameFonts::GetInstance().text->font;
    AddChild(playerName);
    lanSelector = new TGuiLanguageSelector();
    lanSelector->rect.SetXY(rect.x + 100, rect.y + 150);
    AddChild(lanSelector);
    ReadInData();
}

void TGuiEnterNameRequester::ReadInData() {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    // Without a current profile the dialog starts with the name Player 1 and English.
    playerName->SetText(profile != nullptr ? profile->name : "Player 1");
    lanSelector->selectedFlag = profile != nullptr ? profile->lanId : TUserProfile::LAN_ENGLISH;
    playerName->CursorToEnd();
}

void TGuiEnterNameRequester::LocaUpdate() {
    TGuiWidgetRequester::LocaUpdate();
}

void TGuiEnterNameRequester::Show() {
    TGuiWidgetRequester::Show();
    // Cleared on every showing, so only an OK pressed during this showing reaches the owner.
    okButtonPressed = false;
    // The name box gets the keyboard at once.
    TGuiSystem::SetActiveWidget(playerName);
    // Letters typed before the dialog opened do not land in the name.
    while (Platform().GetChar() != 0) {
    }
}

void TGuiEnterNameRequester::Update() {
    LocaUpdate();
    TGuiWidgetRequester::Update();
    if (lanSelector->langChanged) {
        // The flag is cleared first so the check runs once per language change. A name the player
        // typed is kept, because it no longer equals the old default.
        lanSelector->langChanged = false;
        if (playerName->text == lanSelector->oldUserName) {
            playerName->SetText(DefaultUserName());
            playerName->CursorToEnd();
        }
    }
}

void TGuiEnterNameRequester::Render() {
    TGuiWidgetRequester::Render();
    DrawDialogHeadline(GetLocalizedKey("dialogs", "enterName").str(), rect.x + rect.w / 2,
                       rect.y + 40, rect.w - 2 * PADDING);
}

void TGuiEnterNameRequester::OnOk() {
    PlayCloseSound();
    if (TUserProfile* profile = TUserProfile::GetCurrent()) {
        // An empty name leaves the profile's name as it was; the language is stored either way.
        if (!playerName->text.empty()) {
            profile->name = playerName->text;
        }
        profile->lanId = lanSelector->selectedFlag;
    }
    // Saved even when there is no current profile.
    TUserProfile::Save();
    Hide();
    // Set after Hide. The profile list reads it, refreshes its entries and clears it.
    okButtonPressed = true;
}

// --- TGuiUserProfilesRequester ---

TGuiUserProfilesRequester::TGuiUserProfilesRequester() {
    isModal = true;
    rect.w = 600;
    // OK gets the action buttons' width before AutoResize, whose call to the overridden
    // AutoPosOkButton lays out all four buttons in one row.
    ok->rect.w = BUTTON_WIDTH;
    newPlayer = NewActionButton(this);
    removePlayer = NewActionButton(this);
    editPlayer = NewActionButton(this);
    AutoResize();
    // Height and y are fixed after AutoResize, so the second AutoPosOkButton moves the row of
    // buttons to the new bottom.
    rect.h = 490;
    rect.y = 50;
    AutoPosOkButton();
    playerCanvas = new TGuiWidgetList();
    // The list keeps its own default height; only its position and width come from the dialog.
    playerCanvas->rect = TRect(rect.x + 25, rect.y + 70, rect.w - 50, playerCanvas->rect.h);
    playerCanvas->font = TGameFonts::GetInstance().text->font;
    AddChild(playerCanvas);
    UpdatePlayersList();
    areYouSure = new TGuiRequesterPrompt();
    // A requester made in the middle of play opens visible, so both helper dialogs are hidden
    // until they are needed.
    areYouSure->Hide();
    crewFull = new TGuiWidgetRequester();
    crewFull->rect.w = 450;
    crewFull->Hide();
}

void TGuiUserProfilesRequester::LocaUpdate() {
    TGuiWidgetRequester::LocaUpdate();
    newPlayer->text = GetLocalizedKey("dialogs", "new").str();
    removePlayer->text = GetLocalizedKey("dialogs", "remove").str();
    editPlayer->text = GetLocalizedKey("dialogs", "edit").str();
}

void TGuiUserProfilesRequester::AutoResize() {
    TGuiWidgetRequester::AutoResize();
}

void TGuiUserProfilesRequester::AutoPosOkButton() {
    // Buttons go left to right from rect.x + 25, each BUTTON_WIDTH plus BUTTON_PADDING apart; with
    // rect.x 100 they start at 125, 264, 403 and 542. A button not yet created is skipped.
    int x = rect.x + 25;
    const int y = rect.y + rect.h - 70;
    for (TGuiWidgetButton* button :
         {static_cast<TGuiWidgetButton*>(newPlayer), static_cast<TGuiWidgetButton*>(removePlayer),
          static_cast<TGuiWidgetButton*>(editPlayer), ok}) {
        if (button == nullptr) {
            continue;
        }
        button->rect.SetXY(x, y);
        x += button->rect.w + BUTTON_PADDING;
    }
}

void TGuiUserProfilesRequester::UpdatePlayersList() {
    // Entries borrow the profile objects, and the row whose id matches the current profile becomes
    // the selection.
    playerCanvas->ClearEntries();
    const TUserProfile* current = TUserProfile::GetCurrent();
    int index = 0;
    for (const auto& profile : TUserProfile::GetProfiles()) {
        playerCanvas->AddEntry(profile->ToString(), profile.get());
        if (current != nullptr && profile->id == current->id) {
            playerCanvas->selected = index;
        }
        ++index;
    }
    playerCanvas->UpdateScrollbar();
}

void TGuiUserProfilesRequester::SelectUser() {
    // The chosen pointer is matched against the live profile list, so only a listed profile can
    // become current; its language file is loaded with it.
    const auto* chosen = static_cast<const TUserProfile*>(playerCanvas->GetSelectedObject());
    for (const auto& profile : TUserProfile::GetProfiles()) {
        if (profile.get() == chosen) {
            TUserProfile::SetCurrent(profile.get());
            TLocalization::GetInstance().setLanguage(ProfileLanguageFile(profile->lanId));
        }
    }
}

void TGuiUserProfilesRequester::Hide() {
    TGuiWidgetRequester::Hide();
    // Closing the list also closes any of its helper dialogs still open.
    if (areYouSure != nullptr) {
        areYouSure->Hide();
    }
    if (enterName != nullptr) {
        enterName->Hide();
    }
    if (crewFull != nullptr) {
        crewFull->Hide();
    }
}

void TGuiUserProfilesRequester::Update() {
    LocaUpdate();
    TGuiWidgetRequester::Update();
    // The base Update may have just closed the dialog through OK; nothing below runs then.
    if (!visible) {
        return;
    }
    // Show resets the name dialog's OK flag and focuses its text box, and ReadInData then fills
    // the dialog from the current profile.
    auto showEnterName = [this] {
        if (enterName != nullptr) {
            enterName->Show();
            enterName->ToFront();
            enterName->ReadInData();
        }
    };
    if (newPlayer->IsClicked()) {
        // A null result means the profile limit is reached. The notice fills its count placeholder
        // with MAX_PROFILES and is resized to its text.
        if (TUserProfile::TryAddNewUser() != nullptr) {
            showEnterName();
            UpdatePlayersList();
        } else {
            TUtilIniKey full = GetLocalizedKey("dialogs", "crewFull");
            full.Assign("count", TUserProfile::MAX_PROFILES);
            crewFull->SetText(full.str());
            crewFull->AutoResize();
            crewFull->Show();
            crewFull->ToFront();
        }
    }
    // Remove only asks when there is a current profile; the removal itself waits for the prompt's
    // yes.
    if (removePlayer->IsClicked() && TUserProfile::GetCurrent() != nullptr) {
        areYouSure->Show();
        areYouSure->ToFront();
    }
    if (areYouSure->ok->IsClicked()) {
        areYouSure->Hide();
        // The list is rebuilt before saving, so its entries no longer point at the removed
        // profile.
        TUserProfile::RemoveCurrentUser();
        UpdatePlayersList();
        TUserProfile::Save();
    }
    if (areYouSure->cancel->IsClicked()) {
        areYouSure->Hide();
    }
    if (editPlayer->IsClicked()) {
        showEnterName();
    }
    // The name dialog's OK flag is consumed here, once, to show the new or edited name.
    if (enterName != nullptr && enterName->okButtonPressed) {
        UpdatePlayersList();
        enterName->okButtonPressed = false;
    }
    // A click on the list makes the selection current at once, not only on OK.
    if (playerCanvas->IsClicked()) {
        SelectUser();
    }
}

void TGuiUserProfilesRequester::Render() {
    TGuiWidgetRequester::Render();
    DrawDialogHeadline(GetLocalizedKey("dialogs", "playerProfiles").str(), rect.x + rect.w / 2,
                       rect.y + 40, rect.w - 2 * PADDING);
}

void TGuiUserProfilesRequester::OnOk() {
    // The selection is applied again on OK and saved before the dialog closes.
    SelectUser();
    TUserProfile::Save();
    Hide();
    PlayCloseSound();
}
