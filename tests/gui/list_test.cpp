// The list and its scroll bar: hover and selection, wheel and drag scrolling, the bar's
// limits and when it shows.
#include <gtest/gtest.h>

#include "app/input_controller_mouse.h"
#include "gui/gui_list.h"
#include "gui_fixture.h"

namespace {

// Every list sits at rect (100, 100, 300, 200), so tests can work out pointer positions from
// entryHeight and offsetY alone.
class ListTest : public GuiTest {
  protected:
    TGuiWidgetList* MakeList(int count) {
        auto* list = new TGuiWidgetList();
        list->rect = TRect(100, 100, 300, 200);
        for (int i = 0; i < count; ++i) {
            // Each entry points at one of eight ints, wrapping with i % 8. Entry 1's object is
            // therefore &values[1], as the selection test checks.
            list->AddEntry("Sailor " + std::to_string(i), &values[size_t(i % 8)]);
        }
        // The bar is updated after filling, so its visibility already matches the entry count when
        // a test first reads it.
        list->UpdateScrollbar();
        return list;
    }
    // Screen y of the middle of entry index after scrolling. With offsetY 0 and entryHeight 20,
    // entry 1 gives 100 + 20 + 10 = 130.
    float LineY(const TGuiWidgetList* list, int index) const {
        return float(list->rect.y - list->offsetY + index * list->entryHeight +
                     list->entryHeight / 2);
    }
    int values[8] = {};
};

TEST_F(ListTest, ClickSelectsTheHoveredEntryAndBelowTheLastKeepsTheSelection) {
    auto* list = MakeList(3);
    ASSERT_GT(list->entryHeight, 10);
    EXPECT_FALSE(list->scrollbar->visible) << "everything fits";
    ClickAt(150, LineY(list, 1));
    EXPECT_EQ(list->selected, 1);
    EXPECT_EQ(list->GetSelectedObject(), &values[1]);
    // Entry 5 lies past the three entries, so nothing is hovered and the click that follows keeps
    // selection 1.
    MoveTo(150, LineY(list, 5));
    EXPECT_EQ(list->hovered, -1);
    ClickAt(150, LineY(list, 5));
    EXPECT_EQ(list->selected, 1);
    MoveTo(700, 500);
    EXPECT_EQ(list->hovered, -1);
}

TEST_F(ListTest, AShortListIgnoresTheWheel) {
    auto* list = MakeList(3);
    MoveTo(150, 150);
    platform->InjectWheel(-3);
    Frame();
    EXPECT_EQ(list->offsetY, 0);
    EXPECT_FLOAT_EQ(list->scrollbar->GetValue(), 0);
}

TEST_F(ListTest, TheWheelScrollsTheListAndTheBarTogether) {
    auto* list = MakeList(40);
    EXPECT_TRUE(list->scrollbar->visible);
    MoveTo(150, 150);
    platform->InjectWheel(-1);  // toward the player: down
    Frame();
    Frame();
    EXPECT_GT(list->scrollbar->barY, 0);
    EXPECT_GT(list->offsetY, 0);
    // The content offset tracks the bar value scaled by 200, the list's display height.
    EXPECT_EQ(list->offsetY, int(list->scrollbar->GetValue() * 200));
    // The hovered entry follows the content under the still pointer.
    EXPECT_EQ(list->hovered, (150 - 100 + list->offsetY) / list->entryHeight);
    ClickAt(150, 150);
    EXPECT_EQ(list->selected, (150 - 100 + list->offsetY) / list->entryHeight);
    for (int i = 0; i < 50; ++i) {
        platform->InjectWheel(-5);
        Frame();
    }
    Frame();
    auto* bar = list->scrollbar;
    // The lowest bar position is the track height minus the bar height minus 4. Fifty strong wheel
    // steps stop there, and the content stops at list height minus display height.
    EXPECT_FLOAT_EQ(bar->barY, float(bar->rect.h) - bar->GetBarHeight() - 4) << "bar at the bottom";
    EXPECT_EQ(list->offsetY, int(list->GetListHeight() - list->GetDisplayHeight()));
    for (int i = 0; i < 50; ++i) {
        platform->InjectWheel(5);
        Frame();
    }
    Frame();
    EXPECT_EQ(bar->barY, 0);
    EXPECT_EQ(list->offsetY, 0);
}

TEST_F(ListTest, DraggingTheBarStaysInTheTrackAndAVeryLongListKeepsAMinimumBar) {
    auto* list = MakeList(500);
    auto* bar = list->scrollbar;
    // With 500 entries a proportional bar would be tiny; 16 pixels is the floor checked here.
    EXPECT_FLOAT_EQ(bar->GetBarHeight(), 16);
    EXPECT_EQ(bar->rect.h, 200 - 32) << "the step buttons sit under the track";
    EXPECT_EQ(bar->upBtn->rect.y, bar->rect.y + bar->rect.h);
    const float bx = float(bar->rect.x + bar->rect.w / 2);
    // The press lands 8 pixels into the bar, past a 2-pixel inset at the top of the track.
    // startDrag records that 8 so the bar keeps its grip point while dragging.
    MoveTo(bx, float(bar->rect.y + 2 + 8));
    Press();
    EXPECT_EQ(bar->startDrag, 8);
    // Dragging far past either end clamps barY to rect.h - 16 - 4 at the bottom and to 0 at the
    // top.
    DragTo(bx, 2000, 10);
    EXPECT_FLOAT_EQ(bar->barY, float(bar->rect.h) - 16 - 4);
    DragTo(bx, -500, 10);
    EXPECT_FLOAT_EQ(bar->barY, 0);
    Release();
    EXPECT_EQ(bar->startDrag, -1);
    // A press on the track below the bar pages down by one bar height.
    ClickAt(bx, float(bar->rect.y + 100));
    // From barY 0, a page down moves the bar by one bar height, 16.
    EXPECT_FLOAT_EQ(bar->barY, 16);
    ClickAt(bx, float(bar->downBtn->rect.y + 5));
    Frame();
    EXPECT_FLOAT_EQ(bar->barY, 17) << "a step is a tenth of the bar";
}

TEST_F(ListTest, ClearEntriesHidesTheBar) {
    auto* list = MakeList(40);
    EXPECT_TRUE(list->scrollbar->visible);
    list->ClearEntries();
    // The bar is updated explicitly after ClearEntries, and its visibility and the reset selection
    // are read after that call.
    list->UpdateScrollbar();
    EXPECT_FALSE(list->scrollbar->visible);
    EXPECT_EQ(list->selected, -1);
}

}  // namespace
