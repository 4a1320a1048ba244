// The mouse, read once a frame, so every scene, widget and game object sees the same state
// during that frame and double clicks and releases can be recognised.
#pragma once

class TInputControllerMouse {
  public:
    static constexpr int NUM_BUTTONS = 3;
    static constexpr int BUTTON_LEFT = 0;
    static constexpr int BUTTON_RIGHT = 1;
    static constexpr int BUTTON_MIDDLE = 2;
    static constexpr int DBLCLICK_DELAY = 250;

    static TInputControllerMouse& GetInstance();
    // Back to the state after construction (tests).
    static void Reset();

    int Refresh();
    int RefreshMouseCoords();
    float GetX() const { return mx; }
    float GetY() const { return my; }
    float GetDX() const { return dx; }
    float GetDY() const { return dy; }
    int RefreshMouseUp();
    int RefreshMouseHit();
    int RefreshLastHit();
    int RefreshMouseWheel();
    int IsMouseDown(int button) const;
    int IsMouseHit(int button) const;
    int IsDoubleMouseHit(int button) const;
    int IsMouseUp(int button) const;
    int GetMouseWheel() const { return mouseWheel; }

    int buttonHit[NUM_BUTTONS] = {};
    int buttonUp[NUM_BUTTONS] = {};
    int buttonDown[NUM_BUTTONS] = {};
    int mouseWheel = 0;
    int oldMouseWheel = 0;
    int lastHit[NUM_BUTTONS] = {};
    float mx = 0, my = 0;
    float oldMx = 0, oldMy = 0;
    float dx = 0, dy = 0;
    int time = 0;
};
