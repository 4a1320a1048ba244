// Requesters and prompts: size and place follow the text, OK and cancel, Enter and Escape,
// the completion event, share buttons, and frames dragged by their title bar.
#include <gtest/gtest.h>

#include "app/game_config.h"
#include "app/game_event.h"
#include "gui/gui_frame.h"
#include "gui/gui_requester.h"
#include "gui_fixture.h"
#include "platform/keys.h"

namespace {

// Also starts the game event system so requesters can push completion events, and resets it
// afterwards so no event reaches the next test.
class RequesterTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        TGameEventSystem::Init();
    }
    void TearDown() override {
        TGameEventSystem::Reset();
        GuiTest::TearDown();
    }
    // Clicks the centre of the widget's rect.
    void Click(const TGuiWidget* w) {
        ClickAt(float(w->rect.x + w->rect.w / 2), float(w->rect.y + w->rect.h / 2));
    }
};

TEST_F(RequesterTest, HeightFollowsTheTextAndStaysCentred) {
    auto* r = new TGuiWidgetRequester();
    r->rect.w = 400;
    r->SetText("Short.");
    r->AutoResize();
    const int shortH = r->rect.h;
    // A width of 400 at x 200, and y at 300 minus half the height, put the requester's centre at
    // (400, 300).
    EXPECT_EQ(r->rect.x, 200);
    EXPECT_EQ(r->rect.y, 300 - shortH / 2);
    // OK sits 70 pixels above the bottom edge and is centred in the 400-wide requester.
    EXPECT_EQ(r->ok->rect.y, r->rect.y + r->rect.h - 70);
    EXPECT_EQ(r->ok->rect.x, r->rect.x + 200 - r->ok->rect.w / 2);
    r->SetText(
        "A much longer message that surely wraps onto several lines of the requester, "
        "because it goes on and on about the sea, the wind and the treasure.");
    r->AutoResize();
    // The longer text wraps onto more lines, so the height grows while the centring and OK's
    // distance from the bottom both hold.
    EXPECT_GT(r->rect.h, shortH);
    EXPECT_EQ(r->rect.y, 300 - r->rect.h / 2);
    EXPECT_EQ(r->ok->rect.y, r->rect.y + r->rect.h - 70);
}

TEST_F(RequesterTest, OkPlaysClosesPushesItsEventOnceAndHides) {
    auto* r = new TGuiWidgetRequester();
    r->rect.w = 400;
    r->SetText("Done!");
    r->AutoResize();
    // The requester takes ownership of the event through the unique_ptr.
    r->onCompleteEvent = std::make_unique<TGameEvent>(TGameEvent::GO_TO_MAP);
    Click(r->ok);
    EXPECT_TRUE(r->ok->IsClicked());
    // The click registers at once; the hiding and the pushed event are only seen after one more
    // Frame.
    Frame();
    EXPECT_FALSE(r->visible);
    TGameEvent* event = TGameEventSystem::PullEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->id, TGameEvent::GO_TO_MAP);
}

TEST_F(RequesterTest, PromptPutsYesLeftAndNoRightAndOnlyCancelHidesIt) {
    auto* p = new TGuiRequesterPrompt();
    EXPECT_EQ(p->rect.w, 500);
    EXPECT_EQ(p->ok->rect.x, p->rect.x + 25);
    // Cancel mirrors OK: it keeps a 25-pixel margin from the right edge, taking the button as 200
    // wide.
    EXPECT_EQ(p->cancel->rect.x, p->rect.x + 500 - 200 - 25);
    EXPECT_EQ(p->cancel->rect.y, p->ok->rect.y);
    // The labels are read after a Frame, once the prompt has run.
    Frame();
    EXPECT_EQ(p->ok->text, "Aye");
    EXPECT_EQ(p->cancel->text, "Nay");
    Click(p->ok);
    EXPECT_TRUE(p->ok->IsClicked());
    Frame();
    EXPECT_TRUE(p->visible) << "the owner reacts to yes";
    Click(p->cancel);
    Frame();
    EXPECT_FALSE(p->visible);
}

TEST_F(RequesterTest, EnterPressesOkAndEscapePressesCancelOrOk) {
    auto* p = new TGuiRequesterPrompt();
    Key(KEY_ENTER);
    EXPECT_TRUE(p->ok->IsClicked());
    EXPECT_FALSE(p->cancel->IsClicked());
    Key(KEY_ESCAPE);
    EXPECT_TRUE(p->cancel->IsClicked());
    Frame();
    EXPECT_FALSE(p->visible);

    auto* r = new TGuiWidgetRequester();
    r->rect.w = 300;
    r->AutoResize();
    // A key pressed before the dialog showed does not answer it.
    platform->InjectKey(KEY_ESCAPE, true);
    platform->InjectKey(KEY_ESCAPE, false);
    r->Hide();
    r->Show();
    Frame();
    EXPECT_FALSE(r->ok->IsClicked());
    Key(KEY_ESCAPE);
    EXPECT_TRUE(r->ok->IsClicked()) << "a window with only OK closes on Escape";
    Frame();
    EXPECT_FALSE(r->visible);
}

TEST_F(RequesterTest, ShortcutsGoOnlyToTheDialogInFront) {
    // The prompt created last is in front, and only it receives the Enter.
    auto* back = new TGuiRequesterPrompt();
    auto* front = new TGuiRequesterPrompt();
    Key(KEY_ENTER);
    EXPECT_TRUE(front->ok->IsClicked());
    EXPECT_FALSE(back->ok->IsClicked());
}

TEST_F(RequesterTest, ShareButtonsFollowTheConfiguration) {
    // The configuration is read after Reset. The test skips when social features are on, because
    // share buttons would then be created.
    TGameConfig::Reset();
    auto* r = new TGuiWidgetRequester();
    r->rect.w = 400;
    r->AutoResize();
    if (TGameConfig::GetInstance().UseSocialFeatures()) {
        GTEST_SKIP() << "the shipped configuration has social features on";
    }
    r->CreateShareButtons("a", "b", "c", "d");
    EXPECT_EQ(r->facebook, nullptr);
    EXPECT_EQ(r->twitter, nullptr);
    // With sharing off, the call adds neither button, and the requester keeps a single child.
    EXPECT_EQ(r->childs.size(), 1u);
}

TEST_F(RequesterTest, AFrameDragsWithItsChildrenOnlyByTheTitleBar) {
    auto* frame = TGuiWidgetFrame::Create(100, 100, 200, 150, TGuiWidgetFrame::STYLE_DRAG);
    // The inner area starts 24 pixels below the top edge. The height loses 24, 4 and 16, and the
    // width loses 8.
    EXPECT_EQ(frame->GetInnerWindowY(), 124);
    EXPECT_EQ(frame->GetInnerHeight(), 150 - 24 - 4 - 16);
    EXPECT_EQ(frame->GetInnerWidth(), 192);
    auto* child = new TGuiWidget();
    child->rect = TRect(120, 200, 10, 10);
    frame->AddChild(child);
    child->ToFront();
    MoveTo(150, 110);
    Press();
    DragTo(180, 150, 2);
    Release();
    // Dragging from (150, 110) to (180, 150) moves the frame by (30, 40), and the child by the
    // same amount, from (120, 200) to (150, 240).
    EXPECT_EQ(frame->rect.x, 130);
    EXPECT_EQ(frame->rect.y, 140);
    EXPECT_EQ(child->rect.x, 150);
    EXPECT_EQ(child->rect.y, 240);
    // Below the title bar a press does not drag.
    MoveTo(200, 220);
    Press();
    DragTo(250, 260, 2);
    Release();
    EXPECT_EQ(frame->rect.x, 130);
}

}  // namespace
