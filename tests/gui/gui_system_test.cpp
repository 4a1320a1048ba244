// The widget list: hover, press, click, drawing order, modal capture and the active widget.
#include <gtest/gtest.h>

#include "gui/gui_button.h"
#include "gui/gui_requester.h"
#include "gui/gui_skin.h"
#include "gui_fixture.h"

namespace {

class GuiSystemTest : public GuiTest {};

TEST_F(GuiSystemTest, RectanglesIncludeTheirRightAndBottomEdges) {
    // x 10 + w 30 = 40 and y 20 + h 40 = 60 both count as inside, so a w-wide rectangle covers w +
    // 1 columns.
    const TRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.IsInRect(10, 20));
    EXPECT_TRUE(r.IsInRect(40, 60));
    EXPECT_FALSE(r.IsInRect(41, 60));
    EXPECT_FALSE(r.IsInRect(40, 61));
    EXPECT_FALSE(r.IsInRect(9, 20));
    EXPECT_EQ(r.GetX2(), 40);
    EXPECT_EQ(r.GetY2(), 60);
}

TEST_F(GuiSystemTest, NewWidgetsGetIncreasingIdsAndJoinTheListVisible) {
    auto* a = new TGuiWidget();
    auto* b = new TGuiWidget();
    // Ids follow creation order, and new widgets are appended to the list. A fresh widget is
    // visible, 100 wide, and has red 255 in its colour.
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(a->rect.w, 100);
    EXPECT_EQ(a->color.r, 255);
    ASSERT_EQ(TGuiSystem::GetWidgets().size(), 2u);
    EXPECT_EQ(TGuiSystem::GetWidgets()[1], b);
    // A widget with no parent counts as a child of null but not of itself.
    EXPECT_TRUE(a->IsChildOf(nullptr));
    EXPECT_FALSE(a->IsChildOf(a));
}

// front was created after back and overlaps it at (60, 60), so the later widget in the list wins
// the hover.
TEST_F(GuiSystemTest, TheTopmostOverlappingWidgetGetsHoverAndAClickBringsItToTheFront) {
    auto* back = new TGuiWidget();
    back->rect = TRect(0, 0, 100, 100);
    auto* front = new TGuiWidget();
    front->rect = TRect(50, 50, 100, 100);
    auto* child = new TGuiWidget();
    child->rect = TRect(300, 300, 10, 10);
    back->AddChild(child);
    MoveTo(60, 60);
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), front);
    MoveTo(10, 10);
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), back);
    Press();
    Release();
    EXPECT_TRUE(back->IsClicked());
    // The clicked widget and its child now lie on top, child after parent.
    const auto& list = TGuiSystem::GetWidgets();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], front);
    EXPECT_EQ(list[1], back);
    EXPECT_EQ(list[2], child);
    MoveTo(60, 60);
    // back now comes after front in the list, so at the same point back takes the hover.
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), back);
    Frame();
    EXPECT_FALSE(back->IsClicked()) << "clicked lasts one frame";
}

TEST_F(GuiSystemTest, PressDragOffAndReleaseGivesNoClickAndOthersNoHoverMeanwhile) {
    auto* button = new TGuiWidget();
    button->rect = TRect(0, 0, 50, 50);
    auto* other = new TGuiWidget();
    other->rect = TRect(200, 0, 50, 50);
    MoveTo(10, 10);
    EXPECT_EQ(button->GetWidgetState(), TGuiWidget::HOVER);
    Press();
    EXPECT_EQ(button->GetWidgetState(), TGuiWidget::DOWN);
    // Moving off while the button is held must change neither the hover nor any state until the
    // button is let go.
    MoveTo(210, 10);
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), button) << "hover frozen while the button is held";
    EXPECT_EQ(other->GetWidgetState(), TGuiWidget::NOTHING);
    EXPECT_EQ(button->GetWidgetState(), TGuiWidget::DOWN);
    platform->InjectMouseButton(1, false);
    Frame();
    EXPECT_FALSE(button->IsClicked());
    EXPECT_EQ(button->GetWidgetState(), TGuiWidget::NOTHING);
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), other);
}

TEST_F(GuiSystemTest, AVisibleModalRequesterOnlyLetsItsChildrenReact) {
    auto* outside = new TGuiWidget();
    outside->rect = TRect(0, 0, 800, 600);
    // Creating the requester makes it the modal element without a Show call.
    auto* requester = new TGuiWidgetRequester();
    requester->rect.w = 400;
    requester->text = "Ahoy";
    requester->AutoResize();
    EXPECT_EQ(TGuiSystem::GetModalElement(), requester);
    // Its own background is not hoverable.
    MoveTo(float(requester->rect.x + 10), float(requester->rect.y + 10));
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), nullptr);
    MoveTo(5, 5);
    Press();
    Release();
    // Outside the requester, a full press and release clicks nothing.
    EXPECT_FALSE(outside->IsClicked());
    MoveTo(float(requester->ok->rect.x + 5), float(requester->ok->rect.y + 5));
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), requester->ok);
    Press();
    Release();
    EXPECT_TRUE(requester->ok->IsClicked());
    // The frame after the OK click is when the requester hides and stops being modal.
    Frame();
    EXPECT_FALSE(requester->visible) << "OK closes the requester";
    EXPECT_EQ(TGuiSystem::GetModalElement(), nullptr);
    MoveTo(5, 5);
    Press();
    Release();
    EXPECT_TRUE(outside->IsClicked());
}

TEST_F(GuiSystemTest, HidingClearsClickedAtOnceAndTheActiveWidgetNextFrame) {
    auto* w = new TGuiWidget();
    w->rect = TRect(0, 0, 50, 50);
    ClickAt(10, 10);
    EXPECT_TRUE(w->IsClicked());
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), w);
    w->Hide();
    EXPECT_FALSE(w->IsClicked());
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), w);
    Frame();
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), nullptr);
}

TEST_F(GuiSystemTest, APressOutsideEveryWidgetClearsTheActiveWidget) {
    auto* w = new TGuiWidget();
    w->rect = TRect(0, 0, 50, 50);
    ClickAt(10, 10);
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), w);
    ClickAt(400, 400);
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), nullptr);
}

TEST_F(GuiSystemTest, ToBackPutsTheWidgetAndItsChildrenFirst) {
    auto* a = new TGuiWidget();
    auto* b = new TGuiWidget();
    auto* c = new TGuiWidget();
    b->AddChild(c);
    // ToBack moves b to index 0 with its child c right after it, and a shifts to the end.
    b->ToBack();
    const auto& list = TGuiSystem::GetWidgets();
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], c);
    EXPECT_EQ(list[2], a);
}

TEST_F(GuiSystemTest, RemoveWidgetDestroysDescendantsAndForgetsReferences) {
    auto* keep = new TGuiWidget();
    auto* parent = new TGuiWidget();
    parent->rect = TRect(0, 0, 50, 50);
    auto* child = new TGuiWidget();
    child->rect = TRect(0, 0, 10, 10);
    auto* grandchild = new TGuiWidget();
    parent->AddChild(child);
    child->AddChild(grandchild);
    // The click leaves a widget of the removed subtree active and hovered, so the removal must
    // clear both references.
    ClickAt(5, 5);
    TGuiSystem::RemoveWidget(parent);
    ASSERT_EQ(TGuiSystem::GetWidgets().size(), 1u);
    EXPECT_EQ(TGuiSystem::GetWidgets()[0], keep);
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), nullptr);
    EXPECT_EQ(TGuiSystem::GetHoverWidget(), nullptr);
    // A frame after the removal runs message processing over the remaining list.
    Frame();
}

TEST_F(GuiSystemTest, RenderAllDimsEverythingBehindTheModalElementOnly) {
    auto* back = TGuiWidgetButton::Create("", 0, 0, 800, 600);
    (void)back;
    auto* requester = new TGuiWidgetRequester();
    requester->rect.w = 400;
    requester->text = "Ahoy";
    requester->AutoResize();
    Frame();
    platform->SetClsColor(0, 0, 0);
    platform->Cls();
    // With true, everything drawn before the modal requester is dimmed; false draws all at full
    // strength.
    TGuiSystem::RenderAll(true);
    const TPixmap shot = platform->GrabFrame();
    // The flat button is (89, 145, 191); at 30 % it is about (27, 44, 57).
    const uint8_t* dimmed = shot.At(20, 20);
    // 191 × 0.3 = 57.3, and the tolerance of 4 allows for rounding in the blend.
    EXPECT_NEAR(dimmed[2], 191 * 0.3, 4);
    // The OK button, a child drawn after the requester, is not dimmed.
    const uint8_t* ok = shot.At(requester->ok->rect.x + 21, requester->ok->rect.y + 3);
    // A red value above 70 shows the OK button drawn at full strength rather than dimmed.
    EXPECT_GT(ok[0], 70);
    platform->Cls();
    TGuiSystem::RenderAll(false);
    // Without dimming, the same pixel reads back the full blue 191.
    EXPECT_NEAR(platform->GrabFrame().At(20, 20)[2], 191, 2);
}

}  // namespace

// The shared skin images are keyed by every size a caller asks for: two widgets that cut the
// same file into cells of another height must not get each other's strip.
TEST_F(GuiSystemTest, SkinStripsOfOneFileKeepEachCellSizeApart) {
    // A 40×20 image, cut below into two cells.
    const std::string file = skinFolder + "strip-cache.png";
    ASSERT_TRUE(SavePng(file, TPixmap(40, 20)));
    // With no size given, the cells keep the file's height of 20. Asking for 20 × 10 gives cells
    // of that size, and a width of 0 with height 10 still gives height 10.
    const TImagePtr full = TGuiSkin::Strip(file, 2);
    const TImagePtr half = TGuiSkin::Strip(file, 2, 20, 10);
    const TImagePtr wideHalf = TGuiSkin::Strip(file, 2, 0, 10);
    ASSERT_TRUE(full && half && wideHalf);
    EXPECT_EQ(full->Height(), 20);
    EXPECT_EQ(half->Width(), 20);
    EXPECT_EQ(half->Height(), 10);
    EXPECT_EQ(wideHalf->Height(), 10);
    // A repeated request with the same arguments returns the same cached image, while the three
    // different requests above each got their own.
    EXPECT_EQ(TGuiSkin::Strip(file, 2, 0, 10), wideHalf) << "the same request shares the image";
    // A file that does not exist gives a null image.
    EXPECT_EQ(TGuiSkin::Strip(skinFolder + "missing.png", 2), nullptr);
}
