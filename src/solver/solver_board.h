// The solver's board: a board of its own with silent services that plays the game's real
// rules on positions kept lean. A position is stored as what differs from the start (the
// cells whose kind changed, the offsets a move that ended early left on a tile, a mark when
// the level is complete); walls and everything else that never changes stay in the start,
// held once. Score, combo and counters do not change what can still be done, so positions
// that differ only there are one. The search, the statistics and the random playouts all
// play through this board.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board_state.h"
#include "rules/level.h"
#include "rules/move.h"
#include "rules/silent_services.h"

class TSolverBoard {
  public:
    // Most steps of the rules a single action may take to settle (a cell of a slide, a
    // teleporter flight, a blast's next destruction): a slide round every arrow and
    // teleporter of the board and back, and the longest blast, fit easily.
    static constexpr int MAX_STEPS_PER_ACTION = 2000;

    using TKey = std::string;
    using TCells = std::array<bool, TLevel::WIDTH * TLevel::HEIGHT>;  // x * HEIGHT + y
    enum TPlayed { PLAYED, REFUSED, NEVER_SETTLES };

    // The start must outlive the board. With pruneItems a stopper's drops are offered only
    // where it can matter (see Actions).
    TSolverBoard(const TBoardState& start, bool pruneItems);
    TSolverBoard(const TSolverBoard&) = delete;
    TSolverBoard& operator=(const TSolverBoard&) = delete;

    // Puts the position of this key on the board, settled and waiting for a move.
    void Restore(std::string_view key);
    // The key of the position on the board (the board must have settled).
    void Key(TKey& key);
    // The legal actions of the position on the board, which they leave as it was: slides,
    // clicks and item uses. With `passed` given and PrunesStoppers(), Others leaves out the
    // stopper's drops: the search pairs them with the slide they change (StopperDrops).
    std::vector<TMove> Slides();
    std::vector<TMove> Others(const TCells* passed);
    std::vector<TMove> StopperDrops();
    // Whether nothing but a slide reacts to where a stopper stands (no blast, spike, monkey
    // or teleporter), so that a stopper's drop matters only to the next slide it stands in.
    bool PrunesStoppers() const;
    // Plays the action to its end on the board; the cells a sliding tile passes are marked
    // in `passed`.
    TPlayed Play(const TMove& move, TCells* passed = nullptr);
    // The game's own verdict: its completion check has run and found nothing left.
    bool IsComplete() const { return level.GetLevelCompleted(); }
    // An admissible estimate of the moves still needed from the position on the board.
    int LowerBound() const;

    TLevel& Level() { return level; }

  private:
    bool StopperOnlyBlocks() const;
    void AddDrops(int x, int y, std::vector<TMove>& moves);

    TSilentServices services;
    TLevel level;
    const TBoardState& start;
    const bool pruneItems;
    int startGoldenFields = 0, startCoins = 0;  // counted on the start's cells
    // The position the last restore put on the board (still there while `restored` holds
    // and the board has changed nothing since), the cells where it differs from the start
    // and those where a tile stands off its centre.
    TBoardState state;
    bool restored = false;
    std::vector<uint16_t> keyCells, offsetCells;
    TBoardState scratch;
};
