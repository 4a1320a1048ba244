/*
 * Builds a screen that shows the GUI toolkit's widgets, several pinned to a fixed state, plus
 * buttons that open each standard dialog. OnEnter creates everything and records each pinned
 * widget with its state in shownStates; Update writes those states back every frame after the GUI
 * has processed input, then shows whichever dialog's button was clicked; OnLeave clears the
 * widgets and the list together.
 */
#include "scenes/gallery_scene.h"

#include <stdexcept>
#include <string>

#include "app/application.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_frame.h"
#include "gui/gui_list.h"
#include "gui/gui_options_window.h"
#include "gui/gui_profile_dialogs.h"
#include "gui/gui_requester.h"
#include "gui/gui_skin.h"
#include "gui/gui_slider.h"
#include "gui/gui_textbox.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

namespace {
// Makes a sound button in the requester font at x, y with width w; its height is not set here.
TGuiWidgetSoundButton* SoundButton(const std::string& text, int x, int y, int w) {
    auto* button = new TGuiWidgetSoundButton();
    button->font = TGuiSkin::RequesterFont();
    button->text = text;
    button->rect.SetXY(x, y);
    button->rect.w = w;
    return button;
}

void Caption(const std::string& text, int x, int y) {
    TGameFonts::GetInstance().small->Draw(text, float(x), float(y));
}
}  // namespace

int TSceneGallery::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TUtilApplication::Requires(TUtilApplication::SYS_EVENT);
    shownStates.clear();
    const TGuiWidget::TWidgetState states[] = {TGuiWidget::NOTHING, TGuiWidget::HOVER,
                                               TGuiWidget::DOWN};
    const char* stateNames[] = {"Normal", "Hover", "Down"};

    // Each pass adds one plain and one sound button for the same state, so each row shows normal,
    // hover and down side by side; the plain ones step 95 pixels apart, the sound ones 140.
    for (int i = 0; i < 3; ++i) {
        auto* flat = TGuiWidgetButton::Create(stateNames[i], 20 + 95 * i, 62, 85, 28);
        flat->font = TGuiSkin::RequesterFont();
        shownStates.push_back({flat, states[i]});
        shownStates.push_back({SoundButton(stateNames[i], 20 + 140 * i, 112, 130), states[i]});
    }
    // Labels wider than their buttons are fitted, never cut.
    SoundButton(
        "Zur\xfc"
        "ck in den Hafen",
        450, 112, 150);
    // The localized OK label varies in length with the language, which tests fitting in a 60-pixel
    // button.
    SoundButton(GetLocalizedKey("dialogs", "ok").str(), 610, 112, 60);
    const struct {
        const char* file;
        int x;
    } pictures[] = {{"gfx/misc/facebook.png", 320}, {"gfx/misc/twitter.png", 470}};
    for (const auto& picture : pictures) {
        for (int i = 0; i < 3; ++i) {
            // A share picture whose creation throws runtime_error is skipped, and the rest of the
            // screen is still built.
            try {
                shownStates.push_back(
                    {TGuiWidgetImagebutton::Create(picture.file, picture.x + 50 * i, 56, false),
                     states[i]});
            } catch (const std::runtime_error&) {
                // The share pictures are optional in the gallery.
            }
        }
    }

    // Checked on odd i and hovered from i = 2, so the four boxes show every pairing: unchecked
    // normal, checked normal, unchecked hover, checked hover.
    for (int i = 0; i < 4; ++i) {
        auto* box = new TGuiWidgetSoundCheckbox();
        box->rect.SetXY(20 + 50 * i, 192);
        box->checked = i % 2 == 1;
        shownStates.push_back({box, i < 2 ? TGuiWidget::NOTHING : TGuiWidget::HOVER});
    }
    // Sliders are not pinned in shownStates, so they can still be dragged; they start at 25 and 80
    // percent.
    for (int i = 0; i < 2; ++i) {
        auto* slider = new TGuiWidgetSliderHorizontal();
        slider->rect.SetXY(240, 190 + 36 * i);
        slider->SetPositionInPercent(i == 0 ? 25.0f : 80.0f);
    }

    auto* frame = TGuiWidgetFrame::Create(20, 270, 290, 150, TGuiWidgetFrame::STYLE_DRAG);
    frame->SetTitle("Frame (drag me)");
    frame->SetStatus("Status line");
    frame->font = TGameFonts::GetInstance().small->font;
    auto* inFrame = TGuiWidgetButton::Create("Child", 40, 320, 100, 30);
    frame->AddChild(inFrame);

    auto* name = TGuiWidgetTextboxSound::CreateTextbox(330, 270, 230, 44);
    name->PADDING = 8;
    name->font = TGameFonts::GetInstance().text->font;
    name->SetText("Ahoy, Captain!");
    name->CursorToEnd();
    // The name box takes the keyboard focus at once, with its cursor after the preset text.
    TGuiSystem::SetActiveWidget(name);
    auto* notes = TGuiWidgetTextbox::CreateTextbox(330, 324, 230, 96);
    notes->PADDING = 6;
    notes->multiline = true;
    notes->font = TGameFonts::GetInstance().small->font;
    notes->SetText("A multi-line box wraps whole words onto the next line as it fills up.");

    auto* list = new TGuiWidgetList();
    list->rect = TRect(580, 190, 200, 230);
    list->font = TGameFonts::GetInstance().text->font;
    const char* crew[] = {"Bilgewind",   "Nell Harlow",  "Jolly Jack", "Peg-Leg Pete", "Salty Sue",
                          "Barnacle Bo", "One-Eye Otto", "Polly",      "Cookie",       "Swab"};
    for (const char* member : crew) {
        list->AddEntry(member);
    }
    // The second entry starts selected; the scrollbar is updated only after all ten entries are
    // in, so it matches their count.
    list->selected = 1;
    list->UpdateScrollbar();

    auto* flags = new TGuiLanguageSelector();
    flags->rect.SetXY(20, 450);
    flags->selectedFlag = 1;

    // Kept in fields so Update can poll them each frame; they sit 155 pixels apart.
    openOptions = SoundButton("Options", 20, 540, 145);
    openProfiles = SoundButton("Crew", 175, 540, 145);
    openName = SoundButton("Name", 330, 540, 145);
    openMessage = SoundButton("Message", 485, 540, 145);
    openPrompt = SoundButton("Prompt", 640, 540, 145);

    // Each dialog is made once and hidden, and Update only shows and raises it; the profiles
    // dialog is given the name dialog to use.
    options = new TGuiOptionsWindow();
    options->Hide();
    enterName = new TGuiEnterNameRequester();
    enterName->Hide();
    profiles = new TGuiUserProfilesRequester();
    profiles->enterName = enterName;
    profiles->Hide();
    message = new TGuiWidgetRequester();
    message->rect.w = 440;
    message->SetText(
        "Arr! This is a requester. Its height follows its text, and it waits for the "
        "OK button (or Enter, or Escape).");
    // Resized only after the width and text are set, since its height follows the text.
    message->AutoResize();
    message->Hide();
    prompt = new TGuiRequesterPrompt();
    prompt->Hide();
    return 0;
}

int TSceneGallery::Update() {
    // Input is processed first and the pinned states are written afterwards, so hover or press
    // from the mouse never shows on those widgets.
    TGuiSystem::ProcessMessages();
    for (const TStateShown& shown : shownStates) {
        shown.widget->widgetState = shown.state;
    }
    auto open = [](TGuiWidget* dialog) {
        dialog->Show();
        dialog->ToFront();
    };
    if (openOptions->IsClicked()) {
        // Options and profiles are refreshed before they are shown, while the name dialog reads
        // its data after opening.
        options->ReadInData();
        open(options);
    }
    if (openProfiles->IsClicked()) {
        profiles->UpdatePlayersList();
        open(profiles);
    }
    if (openName->IsClicked()) {
        open(enterName);
        enterName->ReadInData();
    }
    if (openMessage->IsClicked()) {
        open(message);
    }
    if (openPrompt->IsClicked()) {
        open(prompt);
    }
    if (prompt->ok->IsClicked()) {
        prompt->Hide();
    }
    // Escape leaves the gallery unless a dialog took it.
    if (Platform().KeyHit(KEY_ESCAPE) != 0 && TGuiSystem::GetModalElement() == nullptr) {
        TApplication::GetInstance().Leave();
    }
    return 0;
}

int TSceneGallery::Render() {
    // Draws an 800 by 600 backdrop, the headline and section captions, then every widget, and the
    // pointer last so it stays on top.
    TPlatform& gfx = Platform();
    gfx.SetBlend(BLEND_ALPHA);
    gfx.SetAlpha(1);
    gfx.SetColor(44, 96, 112);
    gfx.DrawRect(0, 0, 800, 600);
    gfx.SetColor(255, 255, 255);
    TGameFonts::GetInstance().headline->Draw("Widget gallery", 400, 30, true);
    Caption("Buttons: normal, hover, down; long labels fit", 20, 40);
    Caption("Check boxes, sliders", 20, 170);
    Caption("List", 580, 170);
    Caption("Frame, text boxes", 20, 250);
    Caption("Language flags", 20, 430);
    Caption("Dialogs", 20, 520);
    TGuiSystem::RenderAll(true);
    TPointer::GetInstance().Render();
    return 0;
}

int TSceneGallery::OnLeave() {
    // Widgets and shownStates are cleared together, so no pinned entry outlives its widget into
    // the next OnEnter.
    TGuiSystem::ClearWidgets();
    shownStates.clear();
    return 0;
}
