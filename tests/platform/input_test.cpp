/*
 * Drives the headless platform's input through scripts and injected events, then checks what the
 * platform and the mouse controller report frame by frame. Script lines give a frame number and an
 * event, and the platform plays each one out as Flip moves it to that frame. Injected events are
 * seen by the next Refresh of the controller, and a hit is counted once: querying it consumes it.
 * The desktop test reads the display modes the headless platform reports.
 */
#include <stdexcept>

#include "app/input_controller_mouse.h"
#include "app/system_desktop.h"
#include "platform/sdl_platform.h"
#include "test_support.h"

namespace {

class InputTest : public HeadlessTest {
  protected:
    // Refresh comes before Flip, so the controller sees the events injected since the last frame.
    void Frame() {
        TInputControllerMouse::GetInstance().Refresh();
        platform->Flip(true);
    }
    TInputControllerMouse& mouse() { return TInputControllerMouse::GetInstance(); }
};

TEST_F(InputTest, ScriptDrivesMouseKeysAndText) {
    platform->AddScript(
        ParseInputScript("# a comment\n"
                         "0 move 100 200\n"
                         "1 press left\n"
                         "3 release left\n"
                         "4 key escape\n"
                         "5 type Grüße\n"));
    // The frame-0 move is already applied when the script is added, before any Flip.
    EXPECT_FLOAT_EQ(platform->MouseX(), 100);
    platform->Flip(true);  // frame 1 starts
    EXPECT_TRUE(platform->MouseDown(1));
    EXPECT_EQ(platform->MouseHit(1), 1);
    EXPECT_EQ(platform->MouseHit(1), 0);  // consumed by the query
    platform->Flip(true);
    platform->Flip(true);
    EXPECT_FALSE(platform->MouseDown(1));
    platform->Flip(true);
    // The key event is on frame 4, reached after four Flips; one Flip later it is up again.
    EXPECT_EQ(platform->KeyHit(KEY_ESCAPE), 1);
    platform->Flip(true);
    EXPECT_FALSE(platform->KeyDown(KEY_ESCAPE));
    std::string typed;
    // GetChar gives 0 once the typed text is used up, which ends the loop.
    while (int c = platform->GetChar()) {
        typed.push_back(char(c));
    }
    // Escape types its character as the keyboard's does; the text is ISO 8859-1 in memory.
    EXPECT_EQ(typed,
              "\x1bGr\xfc\xdf"
              "e");
}

TEST_F(InputTest, BadScriptLinesAreNamed) {
    // Each line breaks one rule: a frame that is no number, an unknown button, an unknown key name
    // and an unknown command.
    for (const char* bad : {"x move 1 2", "3 press thumb", "4 key nokey", "5 dance"}) {
        EXPECT_THROW(ParseInputScript(bad), std::runtime_error) << bad;
    }
}

TEST_F(InputTest, PressAndReleaseInOneFrameIsAHitButNoRelease) {
    platform->InjectMouseButton(1, true);
    platform->InjectMouseButton(1, false);
    Frame();
    EXPECT_EQ(mouse().IsMouseHit(TInputControllerMouse::BUTTON_LEFT), 1);
    EXPECT_EQ(mouse().IsMouseUp(TInputControllerMouse::BUTTON_LEFT), 0);
}

TEST_F(InputTest, DoubleClickTiming) {
    struct Case {
        int gapMs;
        bool moveBetween;
        bool expected;
    };
    for (const Case& c :
         {Case{200, false, true}, Case{200, true, false}, Case{300, false, false}}) {
        TInputControllerMouse::Reset();
        platform->InjectMouseMove(50, 50);
        Frame();
        platform->InjectMouseButton(1, true);
        platform->InjectMouseButton(1, false);
        Frame();
        EXPECT_EQ(mouse().IsDoubleMouseHit(0), 0) << "first press after a move";
        if (c.moveBetween) {
            platform->InjectMouseMove(51, 50);
        }
        // One frame of 1000/60 ms is taken off because the Frame below adds it, so the second
        // click comes gapMs after the first: 200 ms is a double click, 300 ms is not.
        platform->AdvanceClock(c.gapMs - 1000.0 / 60.0);
        Frame();
        platform->InjectMouseButton(1, true);
        platform->InjectMouseButton(1, false);
        // Only Refresh, so the double click is read in the frame of the second press; the Flip
        // follows the check.
        TInputControllerMouse::GetInstance().Refresh();
        EXPECT_EQ(mouse().IsDoubleMouseHit(0) != 0, c.expected)
            << "gap " << c.gapMs << " moved " << c.moveBetween;
        platform->Flip(true);
    }
}

TEST_F(InputTest, DesktopQueries) {
    int w = 0, h = 0, d = 0, r = 0;
    TSystemDesktop::GetMode(w, h, d, r, 0);
    int w2 = 0, h2 = 0;
    TSystemDesktop::GetMode(w2, h2, d, r, -1);
    EXPECT_EQ(w, w2);  // one monitor: display 0 is the whole desktop
    EXPECT_EQ(h, h2);
    EXPECT_EQ(d, 32);
    int w3 = 0, h3 = 0;
    // Display 5 is beyond the list, so the outputs keep their zeros.
    TSystemDesktop::GetMode(w3, h3, d, r, 5);
    EXPECT_EQ(w3, 0);  // beyond the list: untouched
    EXPECT_EQ(h3, 0);
    EXPECT_EQ(TSystemDesktop::GetCount(), 1);
}

}  // namespace
