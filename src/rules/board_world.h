// What a board shares with whatever shows it: the pending destructions of blasts, the
// flying coins, the bananas, the explosion sprites, the hint arrows, the score panel the
// board reports to (a listener), the editor flag, and the services everything outside goes
// through.
// Each board makes a world of its own unless it is given one (the levels of a set read
// for the editor share one), and boards that share a world share these lists.
#pragma once

#include <memory>
#include <vector>

#include "rules/banana.h"
#include "rules/board_services.h"
#include "rules/coin.h"
#include "rules/explosion.h"
#include "rules/hint_arrow.h"
#include "rules/item_delay.h"

class TBoardPlayer;
class TScoreListener;

class TBoardWorld {
  public:
    // Whether anything asks the mouse at all (moves, catching coins and bananas, clicks at
    // the monkey) is up to `player`: without one, moves come only from code.
    explicit TBoardWorld(TBoardServices& services) : services(services) {}
    TBoardWorld(const TBoardWorld&) = delete;
    TBoardWorld& operator=(const TBoardWorld&) = delete;

    TBoardServices& services;
    // Set by the editor while it edits: hint texts are not looked up, specials draw plainly.
    bool editorMode = false;
    TScoreListener* scorePanel = nullptr;  // borrowed; may be null
    TBoardPlayer* player = nullptr;        // who plays by hand (borrowed; null: from code only)

    std::vector<TItemDelay> itemDelays;
    std::vector<std::unique_ptr<TCoin>> coins;
    std::vector<std::unique_ptr<TBanana>> bananas;
    int bananasCaught = 0;  // during the current monkey run
    // Frames left of a keyboard sweep: while above 0, every banana and coin that the
    // pointer could catch is caught where it flies.
    int sweepFrames = 0;
    std::vector<std::unique_ptr<TLQExplosion>> explosions;
    std::vector<std::unique_ptr<THintArrow>> hintArrows;
};
