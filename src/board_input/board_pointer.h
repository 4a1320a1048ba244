// The mouse on the board: it points at a piece, a press and a drag slide it, a press on a hint
// tile or a skull clicks it, a press on an item picks it up, and the next click drops it where
// the pointer is. The board asks it for the player's turn (TBoardPlayer) at its own point in
// the frame; every move goes through the board's operations, as the keys' do (TBoardCursor).
#pragma once

#include "board_input/pointer_services.h"
#include "platform/image.h"
#include "rules/board_player.h"

class TTile;

class TBoardPointer : public TBoardPlayer {
  public:
    // The mouse is asked through `services` (the game's, or a test's watch), never through
    // the board's: the rules' services know no input.
    explicit TBoardPointer(TPointerServices& services) : services(services) {}

    void WaitingForPlayersNextMove(TLevel& level) override;
    void UpdateSpecialItems(TLevel& level) override;
    // A coin is caught within its tolerance of the pointer, a banana where its picture (the
    // one the board view draws, SetBananaImage) meets the pointer's; a click is the left
    // button going down.
    void SetBananaImage(TImagePtr image) { imgBanana = std::move(image); }
    bool CatchesCoin(TBoardWorld& world, const TCoin& coin) override;
    bool CatchesBanana(TBoardWorld& world, const TBanana& banana) override;
    bool Clicked(TBoardWorld& world) override;

    // The pointer is strictly inside the board's cells.
    bool IsPointerOverPlayfield() const;
    // The pointer's position on the screen, as the pointer's services report it.
    float PointerX() const { return services.MouseX(); }
    float PointerY() const { return services.MouseY(); }
    // The way a drag from the movable `tile` to the pointer at (mx, my) slides it: the cell
    // under the pointer decides, pixels break a tie; DIR_NONE on the tile's own cell or
    // towards a neighbour the tile cannot enter.
    static int DragDirection(const TLevel& level, const TTile& tile, int mx, int my);

    // The carried item may be dropped on the cell under the pointer.
    bool hoverSpecialItem = false;

  private:
    TPointerServices& services;
    TImagePtr imgBanana;
};
