// Directions of a sliding tile and its speed.
#pragma once

class TLevelStates {
  public:
    // The direction flags (a slide's direction; WAITING: the moving tile is inside a
    // teleporter). Plain enumerators, so the stored moves and the rules' int fields keep
    // their values.
    enum TDirection : int {
        DIR_NONE = 1,
        DIR_LEFT = 2,
        DIR_RIGHT = 4,
        DIR_UP = 8,
        DIR_DOWN = 16,
        WAITING = 32,
    };
    static constexpr int MOVING_SPEED = 13;

    // Cell step of a direction; (0, 0) for DIR_NONE and WAITING.
    static int StepX(int direction) {
        return direction == DIR_LEFT ? -1 : (direction == DIR_RIGHT ? 1 : 0);
    }
    static int StepY(int direction) {
        return direction == DIR_UP ? -1 : (direction == DIR_DOWN ? 1 : 0);
    }
    static TDirection Opposite(TDirection direction) {
        switch (direction) {
            case DIR_LEFT:
                return DIR_RIGHT;
            case DIR_RIGHT:
                return DIR_LEFT;
            case DIR_UP:
                return DIR_DOWN;
            case DIR_DOWN:
                return DIR_UP;
            default:
                return direction;
        }
    }
};
