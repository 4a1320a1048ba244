/*
 * Builds and runs the options window: two volume sliders and six sound checkboxes stacked in one
 * column of lines, each with a localized label drawn to its left. The constructor loads the stored
 * settings and the display's mode into the widgets. Every Update writes the widgets back into the
 * profile settings, the comfort settings and the sound manager, so a change takes effect in the
 * same frame. OK only saves the profile and closes. DrawDialogHeadline and DrawDialogLabel are
 * text helpers shared by the game's dialogs.
 */
#include "gui/gui_options_window.h"

#include <stdexcept>

#include "app/application.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "audio/bilgewind_sound_manager.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "text/game_fonts.h"

// Saves the platform's current scale and restores it after drawing, so a shrunken headline leaves
// no scale behind; for example, with maxWidth 400 a 500-wide text is drawn at 0.8. The width > 0
// test keeps the division off zero.
void DrawDialogHeadline(const std::string& text, int x, int y, int maxWidth) {
    const TGameFont& font = *TGameFonts::GetInstance().headline;
    const int width = font.GetWidth(text);
    TPlatform& gfx = Platform();
    float sx = 1, sy = 1;
    gfx.GetScale(sx, sy);
    if (width > maxWidth && width > 0) {
        const float scale = float(maxWidth) / float(width);
        gfx.SetScale(scale, scale);
    }
    font.Draw(text, float(x), float(y), true);
    gfx.SetScale(sx, sy);
}

void DrawDialogLabel(const std::string& text, int x, const TGuiWidget& lineOf) {
    const TGameFont& font = *TGameFonts::GetInstance().text;
    TPlatform& gfx = Platform();
    TGuiSkin::SelectFont(font.font);
    // The text font is selected first so the platform measures the height with it; a 20-high label
    // on a line at y 300 with height 40 is drawn at 300 + 20 - 10 = 310.
    const int th = gfx.TextHeight(text);
    font.Draw(text, float(x), float(lineOf.rect.y + lineOf.rect.h / 2 - th / 2));
}

TGuiOptionsWindow::TGuiOptionsWindow() {
    rect.w = 520;
    // AutoResize centres the window and places OK. The fixed y and height below replace its
    // values, so AutoPosOkButton must run again or OK would stay at the old bottom.
    AutoResize();
    // Three lines taller than the five settings alone needed, for the comfort options; it
    // reaches nearly from the top of the screen to the bottom.
    rect.y = 10;
    rect.h = 580;
    AutoPosOkButton();
    const int x = rect.x, y = rect.y;
    // Slider i sits on line i and checkbox i on line SLIDER_COUNT + i, so the first checkbox
    // (graphics) is at y + 100 + 50 * 2 = y + 200 and the last at y + 450.
    for (int i = 0; i < SLIDER_COUNT; ++i) {
        sliders[size_t(i)] = new TGuiWidgetSliderHorizontal();
        sliders[size_t(i)]->rect.SetXY(x + 210, y + FIRST_LINE + LINE_STEP * i);
        AddChild(sliders[size_t(i)]);
    }
    TGuiWidgetSoundCheckbox** boxes[] = {&gfx,        &fullscreen, &customPointer,
                                         &calmMotion, &largeText,  &keyboardCursor};
    for (int i = 0; i < 6; ++i) {
        *boxes[i] = new TGuiWidgetSoundCheckbox();
        (*boxes[i])->rect.SetXY(x + 330, y + FIRST_LINE + LINE_STEP * (SLIDER_COUNT + i));
        AddChild(*boxes[i]);
    }
    ReadInData();
}

void TGuiOptionsWindow::ReadInData() {
    const TProfileSettings& settings = TUserProfile::Settings();
    sliders[MUSIC]->SetPositionInPercent(float(settings.musicVolume));
    sliders[SFX]->SetPositionInPercent(float(settings.sfxVolume));
    gfx->checked = settings.highQuality != 0;
    // The full-screen box shows the display's actual mode, not the stored setting.
    fullscreen->checked = TApplication::GetInstance().depth != 0;
    customPointer->checked = settings.customPointer != 0;
    const TComfortSettings& comfort = TUserProfile::Comfort();
    calmMotion->checked = comfort.calmMotion;
    largeText->checked = comfort.largeText;
    keyboardCursor->checked = comfort.cursorAlwaysVisible;
}

void TGuiOptionsWindow::Update() {
    TGuiWidgetRequester::Update();
    TProfileSettings& settings = TUserProfile::Settings();
    TApplication& app = TApplication::GetInstance();
    // A failed toggle is swallowed. Afterwards the box and the stored setting are both read back
    // from the display's depth, so they show the mode the game really ended in.
    if (fullscreen->IsClicked()) {
        try {
            app.ToggleFullscreen();
        } catch (const std::runtime_error&) {
            // No full screen on this desktop: the game stays in its window.
        }
        // The click flag is cleared by hand so the toggle runs once per click.
        fullscreen->clicked = false;
        fullscreen->checked = app.depth != 0;
        settings.fullscreen = app.depth != 0 ? 1 : 0;
    }
    if (customPointer->IsClicked()) {
        settings.customPointer = customPointer->checked ? 1 : 0;
        TPointer::GetInstance().CustomPointer(settings.customPointer != 0);
        customPointer->clicked = false;
    }
    // Sliders and the remaining boxes are copied into the settings every frame, not only when they
    // change; a percent becomes a 0..1 volume below, so 75 gives 0.75.
    settings.musicVolume = int(sliders[MUSIC]->GetPositionInPercent());
    settings.sfxVolume = int(sliders[SFX]->GetPositionInPercent());
    settings.highQuality = gfx->checked ? 1 : 0;
    TComfortSettings& comfort = TUserProfile::Comfort();
    comfort.calmMotion = calmMotion->checked;
    comfort.largeText = largeText->checked;
    comfort.cursorAlwaysVisible = keyboardCursor->checked;
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    // The timer counts every frame. While the effects slider is being dragged, a sample plays at
    // most once every 61 frames, so the new level is heard without a flood of clicks.
    ++slideTimer;
    if (sliders[SFX]->startSlide && slideTimer > 60) {
        slideTimer = 0;
        sound.PlaySfx(SFX_CLICK1COPY, 1.0f);
    }
    sound.globalMusicVolume = float(settings.musicVolume) / 100.0f;
    sound.globalSfxVolume = float(settings.sfxVolume) / 100.0f;
    sound.UpdateVolume();
}

void TGuiOptionsWindow::Render() {
    TGuiWidgetRequester::Render();
    const int x = rect.x, y = rect.y;
    DrawDialogHeadline(GetLocalizedKey("dialogs", "options").str(), x + rect.w / 2, y + 40,
                       rect.w - 2 * PADDING);
    const char* keys[] = {"music",         "sfx",        "highQualityGfx", "fullscreen",
                          "customPointer", "calmMotion", "largeText",      "keyboardCursor"};
    const TGuiWidget* lines[] = {sliders[MUSIC], sliders[SFX], gfx,       fullscreen,
                                 customPointer,  calmMotion,   largeText, keyboardCursor};
    // The keys and lines arrays pair up by index, so each label is centred on its own widget's
    // line.
    for (int i = 0; i < 8; ++i) {
        DrawDialogLabel(GetLocalizedKey("dialogs", keys[i]).str(), x + 50, *lines[i]);
    }
}

void TGuiOptionsWindow::OnOk() {
    // Nothing is applied here: Update has already put every change into effect, so OK only saves
    // and closes.
    PlayCloseSound();
    TUserProfile::Save();
    Hide();
}
