// Short texts that zoom over the board, shown one at a time in the order created; a message
// can pause play while it is on screen.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "app/game_event.h"

class TGameMessage {
  public:
    static constexpr int FLY_IN = 0;
    static constexpr int ACTIVE = 1;
    static constexpr int FLY_OUT = 2;
    static constexpr int DESTROYED = 3;
    static constexpr float ZOOM_SPEED = 5.0f;
    static constexpr int TEXT_MARGIN = 12;        // kept clear at each side of the board
    static constexpr float SUB_LINE_HEIGHT = 24;  // between wrapped lines of the sub-text
    // Where the headline and the first sub-text line are centred, above and below the board's
    // middle.
    static constexpr float HEADLINE_DY = -20;
    static constexpr float SUB_TEXT_DY = 15;

    void AutoCalculateDuration();
    void Update();
    void Render() const;

    std::string text;
    std::string subText;
    bool interruptGame = false;
    int duration = 0;
    int state = FLY_IN;
    TGameEventPtr onFinishedEvent;
    TGameEventPtr onActiveEvent;
    float zoom = 0;
    int stp = 0;
    int startTime = 0;
    bool skippable = false;
    // The scene draws a panel behind this message (game over); its text then keeps to the
    // panel's width instead of the board's.
    bool onPanel = false;
    int wrapWidth = 0;  // 0: the board's width less the margins
};

class TMessageSystem {
  public:
    // Queues a new message and returns it (the queue owns it).
    static TGameMessage* Create(const std::string& text, const std::string& subText,
                                bool interruptGame, bool skippable);
    static void Init();
    static void Clear();
    static void Update();
    static bool InterruptGame();
    static void Render();

    static TGameMessage* Current();
    static size_t Count();
};
