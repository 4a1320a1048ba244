// Buttons, check boxes and the slider: what they draw in each state and how they follow the
// mouse.
#include <gtest/gtest.h>

#include <stdexcept>

#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_slider.h"
#include "gui_fixture.h"
#include "platform/platform.h"

namespace {

// Draws every widget onto a black screen and returns the frame, so tests can read exact pixel
// values.
class WidgetsTest : public GuiTest {
  protected:
    TPixmap Draw() {
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
        TGuiSystem::RenderAll(true);
        return platform->GrabFrame();
    }
};

TEST_F(WidgetsTest, FlatButtonBevelSwapsWhenPressed) {
    auto* b = TGuiWidgetButton::Create("Go", 100, 100, 80, 30);
    const TPixmap up = Draw();
    EXPECT_EQ(up.At(120, 100)[0], 135);  // light top edge
    EXPECT_EQ(up.At(120, 130)[0], 9);    // dark bottom edge
    EXPECT_EQ(up.At(150, 115)[2], 191);
    MoveTo(110, 110);
    Press();
    EXPECT_EQ(b->GetWidgetState(), TGuiWidget::DOWN);
    const TPixmap down = Draw();
    // When pressed, the edge values 135 and 9 swap places.
    EXPECT_EQ(down.At(120, 100)[0], 9);
    EXPECT_EQ(down.At(120, 130)[0], 135);
}

TEST_F(WidgetsTest, ImageButtonTintsByStateAndDrawsCapsOnly_WhenNarrow) {
    auto* b = new TGuiWidgetButtonImage();
    // A new image button takes its height, 43, before any rect is set.
    EXPECT_EQ(b->rect.h, 43);
    b->rect = TRect(10, 10, 200, 43);
    // Cell 0 of the test skin is (120, 80, 40), drawn at grey 200 when idle.
    EXPECT_NEAR(Draw().At(12, 12)[0], 120 * 200 / 255, 2);
    MoveTo(15, 15);
    // Hovered, the cell is drawn at full brightness, 120. Pressed, it uses grey 168, so 120 * 168
    // / 255 gives about 79.
    EXPECT_NEAR(Draw().At(12, 12)[0], 120, 2);
    Press();
    EXPECT_NEAR(Draw().At(12, 12)[0], 120 * 168 / 255, 2);
    Release();
    // Narrower than both caps: the caps overlap and no middle cell shows.
    b->rect.w = 60;
    MoveTo(500, 500);
    const TPixmap narrow = Draw();
    // At width 60, x 40 is under the right cap. (120 + 80) * 200 / 255 is about 157, within 2.
    EXPECT_NEAR(narrow.At(40, 12)[0], (120 + 80) * 200 / 255, 2) << "right cap over the left";
    EXPECT_NEAR(narrow.At(16, 12)[0], 120 * 200 / 255, 2);
}

TEST_F(WidgetsTest, MissingSkinsFailWithTheirMessagesOrFallBack) {
    // Pointing the image folder at a missing subfolder and initialising again makes the image
    // button constructor throw.
    TGuiSystem::SetImageFolder(skinFolder + "nowhere/");
    TGuiSystem::Init();
    try {
        new TGuiWidgetButtonImage();
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Image not foudn: " + skinFolder + "nowhere/requester/button.png");
    }
    // The failed construction leaves no registered widget behind.
    EXPECT_TRUE(TGuiSystem::GetWidgets().empty()) << "a failed widget leaves no trace";
    try {
        TGuiWidgetImagebutton::Create("gfx/misc/none.png", 0, 0, false);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Image gfx/misc/none.png couldn't be loaded!");
    }
    // Without their skin images the checkbox still constructs, with width 100 and no image. The
    // slider falls back to plain colours, checked below.
    auto* box = new TGuiWidgetCheckbox();
    EXPECT_EQ(box->rect.w, 100);
    EXPECT_EQ(box->checkboxImage, nullptr);
    auto* slider = new TGuiWidgetSliderHorizontal();
    slider->rect = TRect(100, 100, 200, 20);
    slider->SetPositionInPercent(50);
    const TPixmap shot = Draw();
    // With the slider at 50 percent, x 110 is on the bar and x 200 is on the knob.
    EXPECT_EQ(shot.At(110, 110)[0], 255) << "red bar";
    EXPECT_EQ(shot.At(200, 110)[1], 255) << "green knob";
}

TEST_F(WidgetsTest, ImageButtonCutsTwoOrThreeCells) {
    const std::string file = skinFolder + "requester/button.png";
    auto* three = TGuiWidgetImagebutton::Create(file, 5, 6, false);
    // With the flag false the button is 43 wide; with it true it is 64 wide and 43 high, matching
    // the test's names for three and two cells.
    EXPECT_EQ(three->rect.w, 43);
    auto* two = TGuiWidgetImagebutton::Create(file, 5, 6, true);
    EXPECT_EQ(two->rect.w, 64);
    EXPECT_EQ(two->rect.h, 43);
}

TEST_F(WidgetsTest, CheckboxTogglesOncePerClickAndNotOnAReleaseElsewhere) {
    auto* box = new TGuiWidgetSoundCheckbox();
    box->rect.SetXY(100, 100);
    // The sound checkbox defaults to width 32, where the plain one is 100.
    EXPECT_EQ(box->rect.w, 32);
    ClickAt(110, 110);
    EXPECT_TRUE(box->checked);
    // An extra Frame with no new click must not toggle the box again.
    Frame();
    EXPECT_TRUE(box->checked);
    ClickAt(110, 110);
    EXPECT_FALSE(box->checked);
    MoveTo(110, 110);
    Press();
    MoveTo(400, 400);
    // Pressing inside and releasing outside leaves the box unchanged.
    Release();
    EXPECT_FALSE(box->checked);
}

TEST_F(WidgetsTest, CheckboxDrawsTheTickOverItsState) {
    auto* box = new TGuiWidgetCheckbox();
    box->rect.SetXY(100, 100);
    // The red channel reads 60 when idle, 100 when hovered, 50 while held and 140 when ticked.
    EXPECT_EQ(Draw().At(110, 110)[0], 60);
    MoveTo(110, 110);
    EXPECT_EQ(Draw().At(110, 110)[0], 100);
    Press();
    EXPECT_EQ(Draw().At(110, 110)[0], 50) << "lit cell in grey while held";
    Release();
    MoveTo(500, 500);
    EXPECT_EQ(Draw().At(110, 110)[0], 140) << "tick cell on top";
}

TEST_F(WidgetsTest, SliderJumpsToAPressAndClampsADragToTheBar) {
    auto* slider = new TGuiWidgetSliderHorizontal();
    slider->rect.SetXY(100, 100);
    ASSERT_EQ(slider->rect.w, 200);
    MoveTo(150, 110);
    Press();
    // A press at x 150 on a 200-wide bar starting at x 100 gives (150 - 100) / 200 = 25 percent.
    EXPECT_FLOAT_EQ(slider->GetPositionInPercent(), 25);
    EXPECT_TRUE(slider->startSlide);
    DragTo(700, 300, 5);
    EXPECT_FLOAT_EQ(slider->GetPositionInPercent(), 100);
    DragTo(20, 110, 5);
    // x 20 is left of the bar, so the position clamps to pixel 0.
    EXPECT_EQ(slider->GetPositionInPixel(), 0);
    DragTo(240, 500, 4);
    // x 240 is 140 pixels along the bar. The y of 500, outside the slider, does not end the drag.
    EXPECT_EQ(slider->GetPositionInPixel(), 140);
    Release();
    EXPECT_FALSE(slider->startSlide);
    MoveTo(260, 110);
    EXPECT_EQ(slider->GetPositionInPixel(), 140) << "no drag without the button";
    slider->SetPositionInPercent(150);
    // SetPositionInPercent does not clamp: 150 percent of 200 is 300 pixels.
    EXPECT_EQ(slider->GetPositionInPixel(), 300);
    Press();
    // A press at x 260 jumps the knob to 260 - 100 = 160.
    EXPECT_EQ(slider->GetPositionInPixel(), 160);
}

}  // namespace
