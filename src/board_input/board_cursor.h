// Keyboard play on the board: a cursor cell that arrow keys walk, a picked piece that an
// arrow key slides, a picked item that the next Select drops. Every move goes through the
// board's own StartMove, so the rules and the move count are those of the mouse.
#pragma once

#include "rules/move.h"

class TLevel;

class TBoardCursor {
  public:
    enum TKey { KEY_LEFT = 0, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SELECT, KEY_CANCEL };
    enum TMode { MODE_IDLE = 0, MODE_PIECE, MODE_ITEM };

    // What one key did.
    enum TResult {
        RESULT_IGNORED = 0,  // not the cursor's key just now (Cancel with nothing picked)
        RESULT_SHOWN,        // the hidden cursor came into view; nothing else happened
        RESULT_MOVED,        // the cursor walked (or stood at the edge)
        RESULT_PICKED,       // a piece or an item is picked
        RESULT_DROPPED,      // the pick was let go without a move
        RESULT_PLAYED,       // the board took a move
        RESULT_REFUSED       // the board refused the move; the pick stays
    };

    // Onto the board: the first piece that can slide, in reading order, else the middle;
    // nothing picked. Visible only when it stays visible by choice.
    void Reset(const TLevel& level);
    TResult Press(TLevel& level, TKey key);
    // The mouse took over: the cursor goes out of view and drops its pick.
    void Hide();
    void SetAlwaysVisible(bool flag);
    // Lets go of a pick whose piece or item is no longer there (undo, restart, a blast).
    void Validate(const TLevel& level);

    bool IsVisible() const { return visible || alwaysVisible; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    TMode GetMode() const { return mode; }
    int GetPickX() const { return pickX; }
    int GetPickY() const { return pickY; }
    // The move the last played key made.
    const TMove& LastMove() const { return lastMove; }
    // Whether the picked item may go to the cursor cell (false with no item picked).
    bool ItemMayDropHere(const TLevel& level) const;

  private:
    TResult Walk(TLevel& level, int dx, int dy, int direction);
    TResult Select(TLevel& level);
    TResult Play(TLevel& level, const TMove& move);

    int x = 4, y = 4;
    bool visible = false;
    bool alwaysVisible = false;
    TMode mode = MODE_IDLE;
    int pickX = 0, pickY = 0;
    TMove lastMove;
};
