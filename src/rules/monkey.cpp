/*
 * The monkey released by a match runs right from X_LEFT, turns at X_RIGHT and comes back, throwing
 * bananas into its world on part of the way. Start begins a run only from STOPPED. Update is
 * called once per tick and does the work only while ACTIVE: it checks for rapid clicking,
 * animates, moves and throws. Reaching X_LEFT again shows the caught count and stops the run.
 * Clear removes the thrown bananas and stops at once.
 */
#include "rules/monkey.h"

#include <cmath>

#include "app/game_event.h"
#include "rules/banana.h"
#include "rules/board_player.h"
#include "rules/board_services.h"
#include "rules/board_world.h"

void TMonkey::Start() {
    // A second Start during a run does nothing, so the position and the banana count are not reset
    // halfway.
    if (state != STOPPED) {
        return;
    }
    TBoardServices& services = world->services;
    services.PlayBananaMusic();
    x = float(X_LEFT);
    dx = 0.75f;
    state = ACTIVE;
    world->bananasCaught = 0;
    clickCount = 0;
    // Timing starts here, so a click within CLICK_DELAY of the start already counts as quick.
    lastClick = services.Millisecs();
}

void TMonkey::Update() {
    if (state != ACTIVE) {
        return;
    }
    TBoardServices& services = world->services;
    const int now = services.Millisecs();
    if (world->player != nullptr && world->player->Clicked(*world)) {
        // Only clicks less than CLICK_DELAY ms after the previous one add up; the fifth quick
        // click in a row raises the message and the count starts over.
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
    // The frame cycles through 0 to 20 in half steps, backwards while moving left.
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
    // Back at the start the run ends; the message carries world->bananasCaught.
    if (x <= float(X_LEFT)) {
        services.ShowMessage(services.Text("ingameMessages", "bananasCollected",
                                           {{"amount", std::to_string(world->bananasCaught)}}),
                             services.Text("ingameMessages", "bananasCollectedSubText"), false,
                             false);
        state = STOPPED;
        services.PlayIngameMusic();
    }
    // stp gains 20 degrees a tick, so the throw swings: at stp 90, vx = -3 + 5 = 2 and vy = -12 -
    // 0 = -12.
    if (x > 536 && frame > 14) {
        const float rad = stp * 3.14159265358979f / 180.0f;
        const float bx = x + float(services.Rand(40, 50));
        const float by = float(Y + services.Rand(60, 90));
        TBanana::Create(*world, bx, by, -3.0f + 5.0f * std::sin(rad), -12.0f - 3.0f * std::cos(rad),
                        bananaSize);
    }
}

void TMonkey::Clear() {
    if (world != nullptr) {
        TBanana::ClearAll(*world);
    }
    state = STOPPED;
}

void TMonkey::PopUpDontClickMessage() {
    TBoardServices& services = world->services;
    services.PushEvent(TGameEventRequester::Create(services.Text("levelHints", "bananaDontClick"),
                                                   TGameEventRequester::MESSAGE, "", nullptr));
}
