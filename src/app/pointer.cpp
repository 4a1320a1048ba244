/*
 * Keeps one lazily created pointer. It draws a custom image at the mouse position from the mouse
 * controller. CustomPointer chooses between that image and the system cursor, Show and Hide switch
 * drawing, and Render draws only when drawing is on, the custom pointer is chosen and the image
 * loaded.
 */
#include "app/pointer.h"

#include <memory>

#include "platform/platform.h"

namespace {
std::unique_ptr<TPointer>& Instance() {
    static std::unique_ptr<TPointer> instance;
    return instance;
}
}  // namespace

TPointer& TPointer::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TPointer>();
    }
    return *instance;
}

void TPointer::Reset() {
    Instance().reset();
}

TPointer::TPointer() : pointer(Platform().LoadImage(IMAGE_FILE)) {
    // The mouse controller's Reset keeps its object in place, so this borrowed reference stays
    // valid across it.
    mouse = &TInputControllerMouse::GetInstance();
    if (pointer) {
        pointer->SetHandle(2, 5);  // the tip of the hook
    } else {
        // Without its picture the game cannot draw a pointer: never leave the player with none.
        Platform().ShowMouse();
    }
}

int TPointer::CustomPointer(bool flag) {
    renderCustomPointer = flag;
    // The system cursor is hidden only while the custom image can actually be drawn; in every
    // other case it is shown.
    if (flag && pointer) {
        Platform().HideMouse();
    } else {
        Platform().ShowMouse();
    }
    return 0;
}

int TPointer::Show() {
    visible = true;
    return 0;
}

int TPointer::Hide() {
    visible = false;
    return 0;
}

int TPointer::Render() {
    if (visible && renderCustomPointer && pointer) {
        Platform().DrawImage(*pointer, mouse->GetX(), mouse->GetY(), 0);
    }
    return 0;
}
