// Whoever plays a board by hand. The board asks it once a frame while it waits for a move
// (after any pending destructions are done) and while an item is carried; it answers through
// the board's own operations (StartMove, ClickTile, PickUpItem, DropSpecialItem, HoverTile).
// A board played only from code has none.
#pragma once

class TLevel;

class TBoardPlayer {
  public:
    virtual ~TBoardPlayer() = default;
    virtual void WaitingForPlayersNextMove(TLevel& level) = 0;
    virtual void UpdateSpecialItems(TLevel& level) = 0;
};
