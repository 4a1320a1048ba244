// The game's own mouse pointer, and the controller's button queries for game objects.
#pragma once

#include "app/input_controller_mouse.h"
#include "platform/image.h"

class TPointer {
  public:
    static constexpr const char* IMAGE_FILE = "gfx/misc/pointer2.png";

    static TPointer& GetInstance();
    // Forgets the instance (tests, or after the display was reopened).
    static void Reset();

    TPointer();

    // The player's custom-pointer option: the game's pointer, or the system's.
    int CustomPointer(bool flag);
    int Show();
    int Hide();
    // Draws the pointer at the mouse position; nothing when hidden, switched off or when
    // the image is missing.
    int Render();
    int GetMouseWheel() const { return mouse->GetMouseWheel(); }
    int IsMouseDown(int button) const { return mouse->IsMouseDown(button); }
    int IsMouseHit(int button) const { return mouse->IsMouseHit(button); }
    int IsDoubleMouseHit(int button) const { return mouse->IsDoubleMouseHit(button); }
    int IsMouseUp(int button) const { return mouse->IsMouseUp(button); }

    TImagePtr pointer;
    TInputControllerMouse* mouse = nullptr;
    bool visible = true;
    bool renderCustomPointer = true;
};
