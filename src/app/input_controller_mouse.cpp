/*
 * Keeps one lazily created mouse state that Refresh updates once per frame from the platform. The
 * order of steps in Refresh matters. RefreshLastHit records the previous frame's hits with the
 * previous frame's time before the hits are read again. Reading the coordinates can clear those
 * records, and the current button states are read only after that.
 */
#include "app/input_controller_mouse.h"

#include <memory>

#include "platform/platform.h"

namespace {
std::unique_ptr<TInputControllerMouse>& Instance() {
    static std::unique_ptr<TInputControllerMouse> instance;
    return instance;
}

bool ValidButton(int button) {
    return button >= 0 && button < TInputControllerMouse::NUM_BUTTONS;
}
}  // namespace

TInputControllerMouse& TInputControllerMouse::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TInputControllerMouse>();
    }
    return *instance;
}

// In place: the pointer keeps borrowing the same controller.
void TInputControllerMouse::Reset() {
    // A fresh object is assigned into the existing instance, so references taken earlier stay
    // valid.
    GetInstance() = TInputControllerMouse();
}

int TInputControllerMouse::Refresh() {
    RefreshLastHit();
    time = Platform().Millisecs();
    RefreshMouseCoords();
    RefreshMouseHit();
    RefreshMouseUp();
    RefreshMouseWheel();
    return 0;
}

int TInputControllerMouse::RefreshLastHit() {
    for (int i = 0; i < NUM_BUTTONS; ++i) {
        if (buttonHit[i] != 0) {
            lastHit[i] = time;
        }
    }
    return 0;
}

int TInputControllerMouse::RefreshMouseCoords() {
    TPlatform& platform = Platform();
    oldMx = mx;
    oldMy = my;
    mx = platform.MouseX();
    my = platform.MouseY();
    // Delta is old minus new: moving from x 100 to 110 gives dx -10.
    dx = oldMx - mx;
    dy = oldMy - my;
    // Any movement clears the recorded hit times, so a click after moving never pairs into a
    // double click.
    if (dx != 0 || dy != 0) {
        for (int& hit : lastHit) {
            hit = 0;
        }
    }
    return 0;
}

int TInputControllerMouse::RefreshMouseHit() {
    TPlatform& platform = Platform();
    for (int i = 0; i < NUM_BUTTONS; ++i) {
        // The platform numbers buttons from 1, the controller from 0.
        buttonHit[i] = platform.MouseHit(i + 1);
    }
    return 0;
}

int TInputControllerMouse::RefreshMouseUp() {
    TPlatform& platform = Platform();
    for (int i = 0; i < NUM_BUTTONS; ++i) {
        const int d = platform.MouseDown(i + 1) ? 1 : 0;
        // buttonUp is 1 only in the frame where a button goes from down to up.
        buttonUp[i] = (d == 0 && buttonDown[i] != 0) ? 1 : 0;
        buttonDown[i] = d;
    }
    return 0;
}

int TInputControllerMouse::RefreshMouseWheel() {
    const int position = Platform().MouseZ();
    // This is the change since the last frame; on the first refresh it equals the absolute
    // position, because the old value starts at 0.
    mouseWheel = position - oldMouseWheel;
    oldMouseWheel = position;
    return 0;
}

int TInputControllerMouse::IsMouseDown(int button) const {
    return ValidButton(button) ? buttonDown[button] : 0;
}

int TInputControllerMouse::IsMouseHit(int button) const {
    return ValidButton(button) ? buttonHit[button] : 0;
}

int TInputControllerMouse::IsMouseUp(int button) const {
    return ValidButton(button) ? buttonUp[button] : 0;
}

int TInputControllerMouse::IsDoubleMouseHit(int button) const {
    if (!ValidButton(button) || buttonHit[button] == 0) {
        return 0;
    }
    // Suppose a hit was recorded in a frame at 1000 ms and the next hit comes in a frame at 1200
    // ms, read at 1210 ms. Then 1000 < 1200 and 1210 < 1250, which gives 1. The check that lastHit
    // is below time excludes a hit recorded in the same frame.
    return (lastHit[button] < time && Platform().Millisecs() < lastHit[button] + DBLCLICK_DELAY)
               ? 1
               : 0;
}
