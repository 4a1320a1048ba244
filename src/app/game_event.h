// Game objects never call the scene: they push events into one global first-in, first-out
// queue that the running scene drains once per frame.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

class TTile;
class TGameEvent;
using TGameEventPtr = std::unique_ptr<TGameEvent>;

class TGameEvent {
  public:
    static constexpr int REQUESTER = 0;
    static constexpr int COIN_COLLECTED = 1;
    static constexpr int LEVEL_COMPLETED = 2;
    static constexpr int TALK = 3;
    static constexpr int BANANA_COLLECTED = 4;
    static constexpr int FLASH_PLAYFIELD = 5;
    static constexpr int ADD_SCORE = 6;
    static constexpr int GO_TO_NEXT_LEVEL = 7;
    static constexpr int BANANA_LAUNCHED = 8;
    static constexpr int REPLAY_LEVEL = 9;
    static constexpr int GO_TO_MAP = 10;
    static constexpr int LEAVE_GAME = 11;
    static constexpr int GAME_OVER = 12;
    static constexpr int TEST_LEVEL = 13;  // declared, never raised
    static constexpr int HINT_ARROW = 14;
    static constexpr int GET_READY_VOICEOVER = 15;
    static constexpr int STOP_LEVEL_TIMER = 16;
    static constexpr int RESTART_LEVEL_TIMER = 17;

    explicit TGameEvent(int kind) : id(kind) {}
    virtual ~TGameEvent() = default;

    int id;
    TGameEventPtr onCompleteEvent;  // follow-up, owned until it is pushed
};

class TGameEventRequester : public TGameEvent {
  public:
    static constexpr int MESSAGE = 0;
    static constexpr int ACHIEVEMENT = 1;
    TGameEventRequester() : TGameEvent(REQUESTER) {}
    static TGameEventPtr Create(const std::string& MSG, int kind,
                                const std::string& achievementName, TGameEventPtr onCompleteEvent);
    std::string MSG;
    int requesterId = MESSAGE;  // the requester kind; the event kind stays REQUESTER
    std::string achievementName;
};

class TGameEventCoinCollected : public TGameEvent {
  public:
    TGameEventCoinCollected() : TGameEvent(COIN_COLLECTED) {}
    static TGameEventPtr Create(int x, int y);
    int x = 0, y = 0;
};

class TGameEventLevelCompleted : public TGameEvent {
  public:
    TGameEventLevelCompleted() : TGameEvent(LEVEL_COMPLETED) {}
    static TGameEventPtr Create();
};

class TGameEventTalk : public TGameEvent {
  public:
    TGameEventTalk() : TGameEvent(TALK) {}
    static TGameEventPtr Create(int loop);
    int loop = 0;
};

class TGameEventBananaCollected : public TGameEvent {
  public:
    TGameEventBananaCollected() : TGameEvent(BANANA_COLLECTED) {}
    static TGameEventPtr Create(int x, int y);
    int x = 0, y = 0;
};

class TGameEventFlashPlayfield : public TGameEvent {
  public:
    TGameEventFlashPlayfield() : TGameEvent(FLASH_PLAYFIELD) {}
    static TGameEventPtr Create();
};

class TGameEventAddScore : public TGameEvent {
  public:
    TGameEventAddScore() : TGameEvent(ADD_SCORE) {}
    static TGameEventPtr Create(int score);
    int score = 0;
};

class TGameEventGoToNextLevel : public TGameEvent {
  public:
    TGameEventGoToNextLevel() : TGameEvent(GO_TO_NEXT_LEVEL) {}
    static TGameEventPtr Create();
};

class TGameEventBananaLaunched : public TGameEvent {
  public:
    TGameEventBananaLaunched() : TGameEvent(BANANA_LAUNCHED) {}
    static TGameEventPtr Create();
};

class TGameEventReplayLevel : public TGameEvent {
  public:
    TGameEventReplayLevel() : TGameEvent(REPLAY_LEVEL) {}
    static TGameEventPtr Create();
};

class TGameEventGoToMap : public TGameEvent {
  public:
    TGameEventGoToMap() : TGameEvent(GO_TO_MAP) {}
    static TGameEventPtr Create();
};

class TGameEventLeaveGame : public TGameEvent {
  public:
    TGameEventLeaveGame() : TGameEvent(LEAVE_GAME) {}
    static TGameEventPtr Create();
};

class TGameEventGameOver : public TGameEvent {
  public:
    // Why the voyage ends: the game-over panel tells the player.
    enum Reason { QUIT, ISLAND_DONE, LEVEL_DAMAGED };
    TGameEventGameOver() : TGameEvent(GAME_OVER) {}
    static TGameEventPtr Create(Reason reason = QUIT);
    Reason reason = QUIT;
};

class TGameEventHintArrow : public TGameEvent {
  public:
    TGameEventHintArrow() : TGameEvent(HINT_ARROW) {}
    static TGameEventPtr Create(int X, int Y, int duration, TTile* connectedTile);
    int duration = 0;
    int X = 0, Y = 0;
    TTile* connectedTile = nullptr;  // borrowed from the board
};

class TGameEventGetReadyVoiceOver : public TGameEvent {
  public:
    TGameEventGetReadyVoiceOver() : TGameEvent(GET_READY_VOICEOVER) {}
    static TGameEventPtr Create();
};

class TGameEventStopLevelTimer : public TGameEvent {
  public:
    TGameEventStopLevelTimer() : TGameEvent(STOP_LEVEL_TIMER) {}
    static TGameEventPtr Create();
};

class TGameEventRestartLevelTimer : public TGameEvent {
  public:
    TGameEventRestartLevelTimer() : TGameEvent(RESTART_LEVEL_TIMER) {}
    static TGameEventPtr Create();
};

class TGameEventSystem {
  public:
    static void Init();
    static void Reset();
    static void PushEvent(TGameEventPtr event);
    // The first event, left in the queue; null when the queue is empty.
    static TGameEvent* PullEvent();
    // Removes the event from the queue and destroys it.
    static void DeleteEvent(TGameEvent* event);
    // Removes the event from the queue and hands it over.
    static TGameEventPtr TakeEvent(TGameEvent* event);
    static size_t Count();

    // Offers the events in order to the handler; an event it handles (true) is deleted, one
    // it cannot deal with yet (false) stays at the front and ends the reading for this frame.
    static void Process(const std::function<bool(TGameEvent&)>& handler);

    // A board clears its connected tiles before they die, so no event outlives its tile.
    static void ForgetTile(const TTile* tile);

  private:
    static std::deque<TGameEventPtr>& Queue();
};
