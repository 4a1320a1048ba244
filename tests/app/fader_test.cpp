/*
 * Checks how TFaderBrightness moves its position between covered (1.0) and uncovered (0.0) on each
 * Update, and that Render draws the darkening overlay and then puts back the drawing state it
 * changed. At the default speed each Update moves the position by 0.05: 1.0 reaches 0.0 after 20
 * updates.
 */
#include "app/fader.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// A new fader is covered and already fading in, so Update can be called with no other setup.
TEST(Fader, NewFaderUncoversInTwentyUpdates) {
    TFaderBrightness fader;
    EXPECT_TRUE(fader.IsFading());
    int updates = 0;
    while (fader.IsFading()) {
        fader.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 20);
    EXPECT_FLOAT_EQ(fader.position, 0.0f);
}

// FadeOut at position 1.0 has nowhere to go, so the first Update ends the fade and leaves the
// position clamped at 1.0.
TEST(Fader, FadeOutWhenAlreadyCoveredEndsAtNextUpdate) {
    TFaderBrightness fader;
    fader.position = 1.0f;
    fader.FadeOut();
    fader.Update();
    EXPECT_FALSE(fader.IsFading());
    EXPECT_FLOAT_EQ(fader.position, 1.0f);
}

// A step of 1.5 would overshoot both ends, so the position is clamped to 0.0 and then to 1.0, and
// each fade ends after one update.
TEST(Fader, SpeedAboveOneCompletesInOneUpdate) {
    TFaderBrightness fader;
    fader.SetFadingSpeed(1.5f);
    fader.Update();
    EXPECT_FALSE(fader.IsFading());
    EXPECT_FLOAT_EQ(fader.position, 0.0f);
    fader.FadeOut();
    fader.Update();
    EXPECT_FLOAT_EQ(fader.position, 1.0f);
}

// Five steps of 0.05 from 1.0 give 0.75. FadeOut reverses the direction from there instead of
// jumping to an end, so one more update gives 0.80.
TEST(Fader, FadeOutDuringFadeInContinuesFromCurrentDarkness) {
    TFaderBrightness fader;
    for (int i = 0; i < 5; ++i) {
        fader.Update();
    }
    EXPECT_NEAR(fader.position, 0.75f, 1e-5);
    fader.FadeOut();
    fader.Update();
    EXPECT_NEAR(fader.position, 0.80f, 1e-5);
}

class FaderRenderTest : public HeadlessTest {};

// Half darkness over a 200 grey clear colour gives about 100. Checking the centre and the pixel at
// (799, 599) shows the overlay reaches the far corner of the frame.
TEST_F(FaderRenderTest, RenderDarkensAndRestoresDrawingState) {
    platform->SetClsColor(200, 200, 200);
    platform->Cls();
    platform->SetColor(10, 20, 30);
    platform->SetAlpha(0.3f);
    platform->SetRotation(45.7f);
    platform->SetScale(2, 3);
    TFaderBrightness fader;
    fader.position = 0.5f;
    fader.Render();
    int r, g, b;
    platform->GetColor(r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(b, 30);
    EXPECT_FLOAT_EQ(platform->GetAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(platform->GetRotation(), 45.0f);  // kept as whole degrees
    float sx, sy;
    platform->GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sy, 3.0f);
    const TPixmap frame = platform->GrabFrame();
    EXPECT_NEAR(frame.At(400, 300)[0], 100, 2);
    EXPECT_NEAR(frame.At(799, 599)[1], 100, 2);
}

}  // namespace
