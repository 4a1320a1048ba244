/*
 * Shows the localized credit lines one at a time, each fading in, held for a time that grows with
 * its word count, then fading out, wrapping back to the first line; TLogo fades a picture in while
 * shrinking it. Update drives a three-state machine over counter, alpha and timer, and Render only
 * draws from that state, so nothing moves unless Update runs each frame.
 */
#include "scenes/credits_renderer.h"

#include "app/localization.h"
#include "app/util_string.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

CreditsRenderer::CreditsRenderer() {
    LocaUpdate();
}

int CreditsRenderer::LocaUpdate() {
    // The localized entry has its version placeholder filled in and is cut at each '|' into lines;
    // an empty result becomes one empty line, so CurrentLine always has an element to return.
    TUtilIniKey key = GetLocalizedKey("mainMenu", "credits");
    credits = TUtilString::Split(key.Assign("version", BILGEWIND_VERSION).str(), "|");
    if (credits.empty()) {
        credits.push_back("");
    }
    // A language change can shorten the list, so an out-of-range counter restarts at the first
    // line.
    if (counter < 0 || size_t(counter) >= credits.size()) {
        counter = 0;
    }
    return 0;
}

const std::string& CreditsRenderer::CurrentLine() const {
    return credits[size_t(counter)];
}

int CreditsRenderer::GetDelayLength() const {
    // Pieces between spaces count as words: "Art and sound" gives 3, so 30 * 3 + 30 = 120 updates.
    return 30 * int(TUtilString::Split(CurrentLine(), " ").size()) + 30;
}

int CreditsRenderer::Update() {
    // Nothing starts until preStartDelay updates have passed, 200 by default.
    if (preStartDelay > 0) {
        --preStartDelay;
        return 0;
    }
    const bool empty = CurrentLine().empty();
    switch (state) {
        case FADE_IN:
            // An empty line jumps straight to full alpha; other lines gain 0.02 per update, taking
            // 50 updates from 0 to 1.
            alpha = empty ? 1.0f : alpha + FADE_SPEED;
            if (alpha >= 1) {
                alpha = 1;
                state = SHOW_TEXT;
                timer = 0;
                delayLength = GetDelayLength();
            }
            break;
        case SHOW_TEXT:
            if (++timer >= delayLength) {
                state = FADE_OUT;
            }
            break;
        case FADE_OUT:
            alpha = empty ? 0.0f : alpha - FADE_SPEED;
            if (alpha <= 0) {
                alpha = 0;
                state = FADE_IN;
                counter = size_t(counter) + 1 < credits.size() ? counter + 1 : 0;
            }
            break;
        default:
            break;
    }
    return 0;
}

int CreditsRenderer::Render() {
    TPlatform& gfx = Platform();
    const float a = gfx.GetAlpha();
    const TGameFont& font = *TGameFonts::GetInstance().small;
    const float x = float(gfx.VirtualWidth()) / 2;
    gfx.SetAlpha(alpha * a);
    if (state == FADE_OUT) {
        // A fading line leaves a growing ghost behind it.
        const float ghost = 1 + (1 - alpha);
        gfx.SetScale(ghost, ghost);
        gfx.SetAlpha(alpha * a / 4);
        font.Draw(CurrentLine(), x, 455, true, 0, 0);
        gfx.SetAlpha(alpha * a);
        gfx.SetScale(1, 1);
    }
    font.Draw(CurrentLine(), x, 455, true, 0, 0);
    gfx.SetAlpha(a);
    gfx.SetScale(1, 1);
    return 0;
}

TLogo::TLogo() {
    TPlatform& gfx = Platform();
    gfx.AutoMidHandle(true);
    logo = gfx.LoadImage("gfx/misc/logo.png");
    gfx.AutoMidHandle(false);
    x = float(gfx.VirtualWidth()) / 2;
}

int TLogo::Update() {
    // Fade rises 0.005 and scale falls 0.01 per update from 1.5, so the logo reaches half size
    // after about 100 updates and full opacity after about 200.
    if (fade < 1) {
        fade += FADE_SPEED;
    }
    if (scale > DEST_SCALE) {
        scale -= SCALE_SPEED;
    }
    return 0;
}

int TLogo::Render() {
    if (!logo) {
        return 0;
    }
    TPlatform& gfx = Platform();
    gfx.SetAlpha(fade);
    gfx.SetScale(scale, scale);
    gfx.DrawImage(*logo, x, y);
    gfx.SetAlpha(1);
    gfx.SetScale(1, 1);
    return 0;
}
