// The monkey that a match releases: it runs along the bottom of the screen and back. It
// throws its bananas into its board's world.
#pragma once

#include "rules/sprite_list.h"

class TBoardWorld;

class TMonkey {
  public:
    static constexpr int X_LEFT = 386;
    static constexpr int X_RIGHT = 709;
    static constexpr int Y = 398;
    enum TState { STOPPED = 0, ACTIVE = 1 };
    static constexpr int CLICKS_BEFORE_MESSAGE = 5;
    static constexpr int CLICK_DELAY = 500;

    void SetBananaSize(TSpriteSize size) { bananaSize = size; }
    void Update();
    bool IsActive() const { return state != STOPPED; }
    void Start();
    void Clear();
    void PopUpDontClickMessage();

    float frame = 0;
    float stp = 0;
    TSpriteSize bananaSize;  // the bananas it throws fall by this size
    TState state = STOPPED;
    float x = 0, dx = 0;
    int clickCount = 0, lastClick = 0;
    TBoardWorld* world = nullptr;  // set by the board that owns the monkey
};
