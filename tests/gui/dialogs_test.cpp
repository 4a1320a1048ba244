// The standard dialogs against the real profile module, localization and sound manager:
// options that apply at once and are saved, the name entry with its language flags, and the
// crew list's new, edit and remove.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_options_window.h"
#include "gui/gui_profile_dialogs.h"
#include "gui_fixture.h"
#include "player/user_profile.h"

namespace {

// Each dialog test starts on an 800×600 screen with a fresh pointer and profile store and the same
// four saved settings.
class DialogsTest : public GuiTest {
  protected:
    // Known start values let the options test read them back: music 80 shows as the slider at 80
    // %, and high quality and the custom pointer start ticked, so one click clears each.
    void SetUp() override {
        GuiTest::SetUp();
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        TPointer::Reset();
        TUserProfile::Init();
        TUserProfile::Settings().musicVolume = 80;
        TUserProfile::Settings().sfxVolume = 100;
        TUserProfile::Settings().highQuality = 1;
        TUserProfile::Settings().customPointer = 1;
    }
    void TearDown() override {
        // Several tests switch the game to German; this puts English back before the base teardown
        // runs.
        TLocalization::GetInstance().setLanguage(TLocalization::ENGLISH_FILE);
        GuiTest::TearDown();
    }
    // A negative dx or dy aims at the middle of that side; any other value is an offset from the
    // top-left corner. For an 80×30 widget at (100, 100) the default lands on (140, 115), and
    // Click(w, 20, 10) lands on (120, 110).
    void Click(const TGuiWidget* w, int dx = -1, int dy = -1) {
        ClickAt(float(w->rect.x + (dx < 0 ? w->rect.w / 2 : dx)),
                float(w->rect.y + (dy < 0 ? w->rect.h / 2 : dy)));
    }
    // The settings and profiles as the next start of the game would read them.
    static void Reload() {
        // Dropping the profiles held in memory first means every check after it sees only what was
        // written to the profile folder.
        TUserProfile::Reset();
        TUserProfile::Load();
    }
    // The tests rely on the newest profile being the current one, as the crew list's selection of
    // its last entry shows.
    static TUserProfile& AddProfile(const std::string& name, int lanId) {
        TUserProfile& profile = TUserProfile::AddNewUser();
        profile.name = name;
        profile.lanId = lanId;
        return profile;
    }
};

TEST_F(DialogsTest, OptionsShowTheSettingsAndApplyEveryChangeAtOnce) {
    auto* options = new TGuiOptionsWindow();
    EXPECT_EQ(options->rect.x, 140);
    EXPECT_EQ(options->rect.y, 10);
    auto* music = options->sliders[TGuiOptionsWindow::MUSIC];
    EXPECT_EQ(music->rect.x, 350);
    EXPECT_FLOAT_EQ(music->GetPositionInPercent(), 80);
    EXPECT_TRUE(options->gfx->checked);
    EXPECT_FALSE(options->fullscreen->checked);

    // Drag the music knob to the middle: the volume follows while dragging.
    MoveTo(float(music->rect.x + music->rect.w * 8 / 10), float(music->rect.y + 5));
    // The press lands 8/10 along the slider, where the knob for 80 % sits. Four moves then carry
    // it to the half, so the stored volume is 50 and the sound manager's music volume is 50 / 100
    // = 0.5.
    Press();
    DragTo(float(music->rect.x + music->rect.w / 2), float(music->rect.y + 5), 4);
    Frame();  // the window reads the knob where the last frame left it
    EXPECT_EQ(TUserProfile::Settings().musicVolume, 50);
    EXPECT_FLOAT_EQ(TBilgewindSoundManager::GetInstance().globalMusicVolume, 0.5f);
    Release();

    Click(options->gfx);
    Frame();
    EXPECT_EQ(TUserProfile::Settings().highQuality, 0);
    Click(options->customPointer);
    Frame();
    EXPECT_EQ(TUserProfile::Settings().customPointer, 0);
    EXPECT_FALSE(TPointer::GetInstance().renderCustomPointer);
    Click(options->fullscreen);
    Frame();
    // Turning fullscreen on is expected to give the application a non-zero depth and the platform
    // a fullscreen window, and to store fullscreen as 1.
    EXPECT_NE(TApplication::GetInstance().depth, 0);
    EXPECT_TRUE(platform->IsFullscreen());
    EXPECT_EQ(TUserProfile::Settings().fullscreen, 1);
    EXPECT_TRUE(options->fullscreen->checked);

    Click(options->ok);
    Frame();
    EXPECT_FALSE(options->visible);
    Reload();
    EXPECT_EQ(TUserProfile::Settings().musicVolume, 50);
    EXPECT_EQ(TUserProfile::Settings().sfxVolume, 100);
    EXPECT_EQ(TUserProfile::Settings().highQuality, 0);
    EXPECT_EQ(TUserProfile::Settings().fullscreen, 1);
}

// While the effects slider is held it plays a sample, and slideTimer counts the frames since the
// last one. After 70 idle frames the timer is past 60, so the press plays at once and resets it to
// 0. Thirty frames later it reads 30, and at 30 + 31 = 61 it plays again and resets.
TEST_F(DialogsTest, TheEffectsSliderSamplesItsVolumeAboutOnceASecond) {
    auto* options = new TGuiOptionsWindow();
    auto* sfx = options->sliders[TGuiOptionsWindow::SFX];
    Frames(70);
    MoveTo(float(sfx->rect.x + 20), float(sfx->rect.y + 5));
    Press();
    Frame();
    EXPECT_EQ(options->slideTimer, 0) << "idle long enough: the sample plays at once";
    Frames(30);
    EXPECT_EQ(options->slideTimer, 30);
    Frames(31);
    EXPECT_EQ(options->slideTimer, 0) << "the next one after 61 frames";
    Release();
    auto* music = options->sliders[TGuiOptionsWindow::MUSIC];
    // Another 70 idle frames put the timer past 60 again, and pressing the music slider leaves it
    // there.
    Frames(70);
    MoveTo(float(music->rect.x + 20), float(music->rect.y + 5));
    Press();
    EXPECT_GT(options->slideTimer, 60) << "the music slider plays nothing";
}

TEST_F(DialogsTest, AFlagSwitchesTheLanguageAndTheDefaultNameButKeepsATypedName) {
    AddProfile("Sailor", TUserProfile::LAN_ENGLISH);
    auto* dialog = new TGuiEnterNameRequester();
    dialog->Show();
    EXPECT_EQ(dialog->playerName->text, "Sailor");
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), dialog->playerName);
    auto* flags = dialog->lanSelector;
    // Four cells of 44 pixels make 176. A click picks cell x / 44, so x 20 is cell 0 (German) and
    // x 64 is cell 1 (English).
    EXPECT_EQ(flags->rect.w, 44 * 4);
    Click(flags, 20, 10);  // the first flag: German
    Frame();
    EXPECT_EQ(TLocalization::GetInstance().CurrentFile(), TLocalization::GERMAN_FILE);
    // With the name untouched, a language switch also swaps in that language's default name.
    EXPECT_EQ(dialog->playerName->text, "Matrose");
    EXPECT_EQ(TUserProfile::GetCurrent()->lanId, TUserProfile::LAN_GERMAN);

    dialog->playerName->SetText("Jim");
    Click(flags, 64, 10);  // English
    Frame();
    EXPECT_EQ(TLocalization::GetInstance().CurrentFile(), TLocalization::ENGLISH_FILE);
    EXPECT_EQ(dialog->playerName->text, "Jim");

    // The empty right half stores the id but switches no language.
    Click(flags, 44 * 3 + 10, 10);
    EXPECT_EQ(TUserProfile::GetCurrent()->lanId, 3);
    EXPECT_EQ(TLocalization::GetInstance().CurrentFile(), TLocalization::ENGLISH_FILE);
    // x 176 is still inside the bar, since rectangles include their right edge, but 176 / 44 would
    // be 4; the selection stays on the last cell, 3.
    Click(flags, flags->rect.w, 10);
    EXPECT_EQ(flags->selectedFlag, 3) << "the right edge names no flag beyond the last";
}

TEST_F(DialogsTest, TheNameDialogIsAnsweredFromTheKeyboardAlone) {
    AddProfile("Sailor", TUserProfile::LAN_ENGLISH);
    auto* dialog = new TGuiEnterNameRequester();
    dialog->Show();
    Frame();
    // The loop tabs at most three times, so it finds the flag bar wherever it sits among the three
    // stops.
    const std::vector<TGuiWidget*> order = TGuiSystem::FocusOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), dialog->ok);
    for (int i = 0; i < 3 && TGuiSystem::GetFocusWidget() != dialog->lanSelector; ++i) {
        Key(KEY_TAB);
    }
    ASSERT_EQ(TGuiSystem::GetFocusWidget(), dialog->lanSelector);
    Key(KEY_LEFT);  // the German flag
    Frame();
    EXPECT_EQ(TLocalization::GetInstance().CurrentFile(), TLocalization::GERMAN_FILE);
    EXPECT_EQ(dialog->playerName->text, "Matrose");
    // German is the first flag, so a second Left has nowhere to go.
    Key(KEY_LEFT);
    EXPECT_EQ(dialog->lanSelector->selectedFlag, TUserProfile::LAN_GERMAN) << "no flag further";
    Key(KEY_ENTER);  // the flags take no Enter: the dialog's OK does
    Frame();
    EXPECT_FALSE(dialog->visible);
    Reload();
    ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent()->lanId, TUserProfile::LAN_GERMAN);
}

TEST_F(DialogsTest, EnterNameOkStoresTheNameOrKeepsTheOldOneWhenEmpty) {
    AddProfile("Old Tom", TUserProfile::LAN_ENGLISH);
    auto* dialog = new TGuiEnterNameRequester();
    dialog->Show();
    dialog->ReadInData();
    for (int i = 0; i < 10; ++i) {
        // Character 8 is the ASCII backspace. Ten of them are more than the seven letters of "Old
        // Tom", which leaves the box empty.
        platform->InjectChar(8);
    }
    Frame();
    EXPECT_EQ(dialog->playerName->text, "");
    // German is chosen while the name is empty, so the reload must show the old name kept and the
    // new language stored together.
    Click(dialog->lanSelector, 20, 10);
    Key(KEY_ENTER);
    Frame();
    EXPECT_FALSE(dialog->visible);
    EXPECT_TRUE(dialog->okButtonPressed);
    Reload();
    ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Old Tom");
    EXPECT_EQ(TUserProfile::GetCurrent()->lanId, TUserProfile::LAN_GERMAN);
}

TEST_F(DialogsTest, ANameIsStoredAsTypedWhateverItHolds) {
    AddProfile("Sailor", TUserProfile::LAN_ENGLISH);
    auto* dialog = new TGuiEnterNameRequester();
    dialog->Show();
    dialog->playerName->SetText("");
    dialog->playerName->cPos = 0;
    // The box drops the control character \x01 and stops at 15 characters, ending with the space
    // after '>'. Angle brackets, quotes, '&', '=' and ';' are kept and saved as typed.
    Type("<Ann & \"Jo\"=;>\x01 and a very long tail");
    EXPECT_EQ(dialog->playerName->text, "<Ann & \"Jo\"=;> ");
    Click(dialog->ok);
    Frame();
    Reload();
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "<Ann & \"Jo\"=;> ");
}

TEST_F(DialogsTest, TheCrewListAddsEditsAndRemovesOnlyAfterConfirmation) {
    AddProfile("Anne", TUserProfile::LAN_GERMAN);
    AddProfile("Mary", TUserProfile::LAN_ENGLISH);
    auto* enterName = new TGuiEnterNameRequester();
    enterName->Hide();
    auto* crew = new TGuiUserProfilesRequester();
    // The crew list is handed the hidden name dialog that its New button is expected to show.
    crew->enterName = enterName;
    EXPECT_EQ(crew->rect.y, 50);
    // The buttons sit in slots of 134 pixels plus a 5-pixel gap, after a 25-pixel margin: New at x
    // + 25, Remove at x + 164, and OK in the fourth slot at x + 25 + 417 = x + 442.
    EXPECT_EQ(crew->newPlayer->rect.x, crew->rect.x + 25);
    EXPECT_EQ(crew->removePlayer->rect.x, crew->rect.x + 25 + 134 + 5);
    EXPECT_EQ(crew->ok->rect.x, crew->rect.x + 25 + 3 * (134 + 5));
    ASSERT_EQ(crew->playerCanvas->entries.size(), 2u);
    // Mary was added last and is the current profile, so entry 1 is selected.
    EXPECT_EQ(crew->playerCanvas->selected, 1) << "the current profile is selected";

    // Pick Anne in the list.
    auto* list = crew->playerCanvas;
    // Half an entry below the top of the list hits the first entry, Anne.
    Click(list, 40, list->entryHeight / 2);
    Frame();
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Anne");
    EXPECT_EQ(TLocalization::GetInstance().CurrentFile(), TLocalization::GERMAN_FILE)
        << "the game speaks the chosen player's language";

    Click(crew->removePlayer);
    Frame();
    EXPECT_TRUE(crew->areYouSure->visible);
    EXPECT_EQ(TGuiSystem::GetModalElement(), crew->areYouSure);
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 2u);
    Click(crew->areYouSure->cancel);
    Frame();
    EXPECT_FALSE(crew->areYouSure->visible);
    EXPECT_EQ(TUserProfile::GetProfiles().size(), 2u);

    Click(crew->removePlayer);
    Frame();
    Click(crew->areYouSure->ok);
    Frame();
    EXPECT_FALSE(crew->areYouSure->visible);
    ASSERT_EQ(TUserProfile::GetProfiles().size(), 1u);
    ASSERT_EQ(list->entries.size(), 1u);
    EXPECT_EQ(list->entries[0].text, "Mary");
    EXPECT_EQ(list->selected, 0);

    Click(crew->newPlayer);
    Frame();
    EXPECT_TRUE(enterName->visible);
    EXPECT_EQ(TGuiSystem::GetModalElement(), enterName);
    // The list already holds a second entry while the name is still being typed.
    EXPECT_EQ(list->entries.size(), 2u);
    enterName->playerName->SetText("");
    enterName->playerName->cPos = 0;
    Type("Grace");
    Click(enterName->ok);
    Frame();
    Frame();
    EXPECT_EQ(list->entries[1].text, "Grace");
    EXPECT_EQ(list->selected, 1);
    Click(crew->ok);
    Frame();
    EXPECT_FALSE(crew->visible);
    Reload();
    ASSERT_EQ(TUserProfile::GetProfiles().size(), 2u);
    EXPECT_EQ(TUserProfile::GetCurrent()->name, "Grace");
}

// With MAX_PROFILES profiles, New must show the crewFull message instead of the name dialog, add
// no profile and keep the current one. This is checked in English and then in German.
TEST_F(DialogsTest, AFullCrewSaysSoInsteadOfSigningOnAnother) {
    for (int i = 0; i < TUserProfile::MAX_PROFILES; ++i) {
        AddProfile("Sailor " + std::to_string(i), TUserProfile::LAN_ENGLISH);
    }
    // The last profile added is the current one, and it must stay current after each refused New.
    TUserProfile* last = TUserProfile::GetCurrent();
    auto* enterName = new TGuiEnterNameRequester();
    enterName->Hide();
    auto* crew = new TGuiUserProfilesRequester();
    crew->enterName = enterName;
    for (const char* file : {TLocalization::ENGLISH_FILE, TLocalization::GERMAN_FILE}) {
        SCOPED_TRACE(file);
        TLocalization::GetInstance().setLanguage(file);
        Click(crew->newPlayer);
        Frame();
        EXPECT_FALSE(enterName->visible);
        ASSERT_TRUE(crew->crewFull->visible);
        EXPECT_EQ(TGuiSystem::GetModalElement(), crew->crewFull);
        EXPECT_NE(crew->crewFull->text.find("2000"), std::string::npos) << crew->crewFull->text;
        EXPECT_EQ(TUserProfile::GetProfiles().size(), size_t(TUserProfile::MAX_PROFILES));
        EXPECT_EQ(TUserProfile::GetCurrent(), last);
        EXPECT_EQ(crew->playerCanvas->entries.size(), size_t(TUserProfile::MAX_PROFILES));
        Click(crew->crewFull->ok);
        Frame();
        EXPECT_FALSE(crew->crewFull->visible);
    }
    // The loop ended in German, so the message now holds the German word.
    EXPECT_NE(crew->crewFull->text.find("Mannschaft"), std::string::npos) << crew->crewFull->text;
}

}  // namespace
