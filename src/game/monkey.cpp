/*
 * Runs the banana monkey's walk. Start switches to the banana music and sends the monkey right
 * from X_LEFT. Each Update moves it, turns it round at X_RIGHT and, once it is back at X_LEFT,
 * queues a message with bananasCaught, stops it and restores the in-game music. While it walks,
 * Update also counts quick clicks and pushes a hint requester. Update and Render do nothing unless
 * the state is ACTIVE, and Clear stops the walk without the closing message or the music change.
 */
#include "game/monkey.h"

#include "game/game_event.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "platform/platform.h"

void TMonkey::Start() {
    // Ignored during a walk, so a second start neither restarts the music nor resets
    // bananasCaught.
    if (state != STOPPED) {
        return;
    }
    GamePlayBananaMusic();
    x = float(X_LEFT);
    dx = 0.75f;
    state = ACTIVE;
    bananasCaught = 0;
    clickCount = 0;
    lastClick = GameMillisecs();
}

void TMonkey::Update() {
    if (state != ACTIVE) {
        return;
    }
    const int now = GameMillisecs();
    if (GameMouseHit()) {
        // Only a click within CLICK_DELAY of the previous one extends the run, and a slower click
        // restarts it at 0. lastClick moves on every click, so the gap is measured between
        // consecutive clicks.
        if (now < lastClick + CLICK_DELAY) {
            clickCount += 1;
            if (clickCount > CLICKS_BEFORE_MESSAGE - 1) {
                PopUpDontClickMessage();
                clickCount = 0;
            }
        } else {
            clickCount = 0;
        }
        lastClick = now;
    }
    // frame steps half a frame per update through 0 to 20, backwards while moving left, and wraps
    // at both ends: 19.5 + 0.5 gives 0.
    if (dx <= 0) {
        frame -= 0.5f;
        if (frame < 0) {
            frame += 20;
        }
    } else {
        frame += 0.5f;
        if (frame >= 20) {
            frame -= 20;
        }
    }
    x += dx;
    stp += 20;
    if (x >= float(X_RIGHT)) {
        dx = -dx;
    }
    // x moves before this test, so the first update from X_LEFT (dx 0.75) is already past it and
    // the walk ends only on the way back.
    if (x <= float(X_LEFT)) {
        TMessageSystem::Create(GameText("ingameMessages", "bananasCollected",
                                        {{"amount", std::to_string(bananasCaught)}}),
                               GameText("ingameMessages", "bananasCollectedSubText"), false, false);
        state = STOPPED;
        GamePlayIngameMusic();
    }
}

void TMonkey::Render() const {
    if (state != ACTIVE || !HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    if (shadowImg) {
        Platform().DrawImage(*shadowImg, x + 4, 504, 0);
    }
    if (img) {
        Platform().DrawImage(*img, x, float(Y), int(frame));
    }
}

void TMonkey::Clear() {
    state = STOPPED;
}

void TMonkey::PopUpDontClickMessage() {
    TGameEventSystem::PushEvent(TGameEventRequester::Create(
        GameText("levelHints", "bananaDontClick"), TGameEventRequester::MESSAGE, "", nullptr));
}
