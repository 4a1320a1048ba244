// Keyboard focus: Tab and Shift+Tab walk the widgets in reading order, inside the dialog in
// front; the focused widget takes Enter, Space and the arrows; the mouse hides the frame.
#include <gtest/gtest.h>

#include <vector>

#include "app/application.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_list.h"
#include "gui/gui_options_window.h"
#include "gui/gui_requester.h"
#include "gui/gui_slider.h"
#include "gui/gui_textbox.h"
#include "gui_fixture.h"
#include "player/user_profile.h"
#include "scenes/level_complete_requester.h"
#include "scenes/options_window_ingame.h"

namespace {

// Each focus test starts on an 800×600 screen with the profile store initialised.
class FocusTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        TUserProfile::Init();
    }
    // An 80×30 button with its top-left corner at (x, y).
    TGuiWidgetButton* Button(int x, int y) { return TGuiWidgetButton::Create("b", x, y, 80, 30); }
    // Shift is held only around the Tab press, so later keys arrive without it.
    void ShiftTab() {
        platform->InjectKey(KEY_SHIFT, true);
        Key(KEY_TAB);
        platform->InjectKey(KEY_SHIFT, false);
    }
    // The widgets Tab stops at from the first, once round.
    std::vector<const TGuiWidget*> TabRound() {
        std::vector<const TGuiWidget*> seen;
        const size_t count = TGuiSystem::FocusOrder().size();
        for (size_t i = 0; i < count; ++i) {
            Key(KEY_TAB);
            seen.push_back(TGuiSystem::GetFocusWidget());
        }
        return seen;
    }
};

// left (100, 100) and right (300, 100) share a row, and below (100, 200) lies under them. Reading
// order goes row by row, left to right, and the hidden button at (200, 150) is never a stop.
TEST_F(FocusTest, TabWalksInReadingOrderAndWrapsBothWays) {
    TGuiWidgetButton* right = Button(300, 100);
    TGuiWidgetButton* below = Button(100, 200);
    TGuiWidgetButton* left = Button(100, 100);
    TGuiWidgetButton* hidden = Button(200, 150);
    hidden->Hide();
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), nullptr) << "no frame before a key";
    EXPECT_EQ(TabRound(), (std::vector<const TGuiWidget*>{left, right, below}));
    Key(KEY_TAB);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), left) << "wraps to the first";
    ShiftTab();
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), below) << "and back to the last";

    Key(KEY_ENTER);
    EXPECT_TRUE(below->IsClicked());
    EXPECT_FALSE(left->IsClicked());
    // A click lasts one frame, so this frame clears the Enter click before Space is tried.
    Frame();
    Key(KEY_SPACE);
    EXPECT_TRUE(below->IsClicked());

    MoveTo(5, 5);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), nullptr) << "the mouse hides the frame";
    Key(KEY_ENTER);
    EXPECT_FALSE(below->IsClicked()) << "Enter without a frame presses nothing";
    // The mouse cleared the frame but not the place in the order, so the next Tab after below
    // wraps to left.
    Key(KEY_TAB);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), left) << "Tab goes on from where it was";
}

// The box, slider and list sit at y 100, 200 and 300, so Tab reaches them in that order. Each
// table row gives the keys for one step and the state all three widgets must then be in.
TEST_F(FocusTest, TheFocusedWidgetTakesItsKeys) {
    auto* box = new TGuiWidgetCheckbox();
    box->rect = TRect(100, 100, 30, 30);
    auto* slider = new TGuiWidgetSliderHorizontal();
    slider->rect.SetXY(100, 200);
    slider->SetPositionInPercent(50);
    auto* list = new TGuiWidgetList();
    list->rect = TRect(100, 300, 200, 150);
    for (const char* name : {"Anne", "Bo", "Cy"}) {
        list->AddEntry(name);
    }
    const struct {
        const char* name;
        bool tabFirst;
        int key;
        int presses;
        bool checked;
        float percent;
        int selected;
    } steps[] = {
        {"Space ticks the box", false, KEY_SPACE, 1, true, 50, -1},
        {"Enter unticks it", false, KEY_ENTER, 1, false, 50, -1},
        {"on the slider, Right moves it a step", true, KEY_RIGHT, 1, false, 55, -1},
        {"Left twice", false, KEY_LEFT, 2, false, 45, -1},
        {"on the list, Down selects the first line", true, KEY_DOWN, 1, false, 45, 0},
        {"Down again", false, KEY_DOWN, 1, false, 45, 1},
        {"Up stops at the top", false, KEY_UP, 3, false, 45, 0},
    };
    // The first Tab lands on the topmost widget, the box.
    Key(KEY_TAB);
    ASSERT_EQ(TGuiSystem::GetFocusWidget(), box);
    for (const auto& step : steps) {
        if (step.tabFirst) {
            Key(KEY_TAB);
        }
        for (int i = 0; i < step.presses; ++i) {
            // The slider moves 5 % per arrow: 50 → 55, then two Lefts give 45. The list starts
            // with no selection (-1); Down picks 0 and then 1, and three Ups stop at 0.
            Key(step.key);
        }
        EXPECT_EQ(box->checked, step.checked) << step.name;
        EXPECT_FLOAT_EQ(slider->GetPositionInPercent(), step.percent) << step.name;
        EXPECT_EQ(list->selected, step.selected) << step.name;
    }
}

// While the prompt is shown only its two buttons are focus stops, so the button behind it can be
// neither tabbed to nor pressed with Enter.
TEST_F(FocusTest, ADialogKeepsTheFocusAndEnterPressesTheFocusedButton) {
    TGuiWidgetButton* behind = Button(100, 100);
    auto* prompt = new TGuiRequesterPrompt();
    prompt->Show();
    Frame();
    EXPECT_EQ(TGuiSystem::FocusOrder(), (std::vector<TGuiWidget*>{prompt->ok, prompt->cancel}))
        << "yes, then no; nothing behind the dialog";
    Key(KEY_TAB);
    // The first Tab focuses OK and the second Cancel.
    Key(KEY_TAB);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), prompt->cancel);
    Key(KEY_ENTER);
    EXPECT_TRUE(prompt->cancel->IsClicked()) << "the focused button, not OK";
    EXPECT_FALSE(prompt->ok->IsClicked());
    EXPECT_FALSE(behind->IsClicked());
}

TEST_F(FocusTest, TheGamesDialogsAreWalkedInReadingOrder) {
    {
        auto* options = new TGuiOptionsWindow();
        options->Show();
        Frame();
        EXPECT_EQ(TGuiSystem::FocusOrder(),
                  (std::vector<TGuiWidget*>{options->sliders[0], options->sliders[1], options->gfx,
                                            options->fullscreen, options->customPointer,
                                            options->calmMotion, options->largeText,
                                            options->keyboardCursor, options->ok}));
        // Each dialog is removed before the next is created, so the next focus order holds only
        // that dialog's widgets.
        TGuiSystem::RemoveWidget(options);
    }
    {
        auto* ingame = new TGuiOptionsWindowIngame();
        ingame->Show();
        Frame();
        const std::vector<TGuiWidget*> order = TGuiSystem::FocusOrder();
        ASSERT_GE(order.size(), 2u);
        // Only the last two stops of the in-game window are fixed: OK, then quit.
        EXPECT_EQ(order[order.size() - 2], ingame->ok);
        EXPECT_EQ(order.back(), ingame->quit);
        TGuiSystem::RemoveWidget(ingame);
    }
    {
        auto* results = new TGuiLevelCompleteRequester();
        results->Show();
        Frame();
        EXPECT_EQ(TGuiSystem::FocusOrder(),
                  (std::vector<TGuiWidget*>{results->map, results->replay, results->ok}));
    }
}

// The box at y 100 comes before the button at y 300 in reading order.
TEST_F(FocusTest, TabReachesTheNameBoxAndTypingFollowsIt) {
    TGuiWidgetButton* button = Button(100, 300);
    auto* box = new TGuiWidgetTextbox();
    box->rect = TRect(100, 100, 200, 40);
    // With no active widget at the start, typed text can reach the box only once Tab has made it
    // active as well as focused.
    TGuiSystem::SetActiveWidget(nullptr);
    Key(KEY_TAB);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), box);
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), box);
    Type("Ann");
    EXPECT_EQ(box->text, "Ann");
    Key(KEY_TAB);
    EXPECT_EQ(TGuiSystem::GetFocusWidget(), button);
    Type("x");
    EXPECT_EQ(box->text, "Ann") << "the box no longer types";
}

}  // namespace
