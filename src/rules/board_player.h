// Whoever plays a board by hand. The board asks it once a frame while it waits for a move
// (after any pending destructions are done) and while an item is carried; it answers through
// the board's own operations (StartMove, ClickTile, PickUpItem, DropSpecialItem, HoverTile).
// The board's actors ask it whether the hand catches a flying coin or banana, and whether it
// clicked (the running monkey counts clicks). A board played only from code has none.
#pragma once

class TBanana;
class TBoardWorld;
class TCoin;
class TLevel;

class TBoardPlayer {
  public:
    virtual ~TBoardPlayer() = default;
    virtual void WaitingForPlayersNextMove(TLevel& level) = 0;
    virtual void UpdateSpecialItems(TLevel& level) = 0;
    virtual bool CatchesCoin(TBoardWorld& world, const TCoin& coin) = 0;
    virtual bool CatchesBanana(TBoardWorld& world, const TBanana& banana) = 0;
    virtual bool Clicked(TBoardWorld& world) = 0;
};
