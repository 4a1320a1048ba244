/*
 * Moves a fade position between 0 (visible) and 1 (covered) by speed on each Update, and settles
 * in FADE_OFF at either end. FadeIn and FadeOut only set the direction, so the position carries on
 * from where it stands. TFaderBrightness draws that position as a black overlay and restores the
 * drawing state it changed.
 */
#include "app/fader.h"

#include "platform/platform.h"

int TFader::Update() {
    if (fadeState == FADE_OUT) {
        position += speed;
        if (position >= 1.0f) {
            position = 1.0f;
            fadeState = FADE_OFF;
        }
    } else if (fadeState == FADE_IN) {
        position -= speed;
        // Written as !(position > 0) so a NaN position also ends the fade at 0.
        if (!(position > 0.0f)) {
            position = 0.0f;
            fadeState = FADE_OFF;
        }
    }
    return 0;
}

int TFader::SetFadingSpeed(float newSpeed) {
    speed = newSpeed;
    return 0;
}

bool TFader::IsFading() const {
    return fadeState != FADE_OFF;
}

int TFader::FadeIn() {
    fadeState = FADE_IN;
    return 0;
}

int TFader::FadeOut() {
    fadeState = FADE_OUT;
    return 0;
}

int TFaderBrightness::Render() {
    TPlatform& gfx = Platform();
    const float oldAlpha = gfx.GetAlpha();
    int r, g, b;
    gfx.GetColor(r, g, b);
    const int oldRotation = int(gfx.GetRotation());
    float sx, sy;
    gfx.GetScale(sx, sy);

    // Scale and rotation are reset so the rectangle covers exactly the virtual screen.
    gfx.SetScale(1, 1);
    gfx.SetAlpha(position);
    gfx.SetColor(0, 0, 0);
    gfx.SetRotation(0);
    gfx.DrawRect(0, 0, float(gfx.VirtualWidth()), float(gfx.VirtualHeight()));

    gfx.SetColor(r, g, b);
    gfx.SetAlpha(oldAlpha);
    gfx.SetRotation(float(oldRotation));
    gfx.SetScale(sx, sy);
    return 0;
}
