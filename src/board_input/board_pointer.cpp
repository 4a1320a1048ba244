/*
 * Answers the board's questions about the mouse player, asking the mouse only through
 * TPointerServices. WaitingForPlayersNextMove runs a fixed order of steps each frame. It hovers a
 * selectable tile without ice while nothing is selected, and on release it starts the slide the
 * drag chose. On a press it selects the hovered tile; while the button is held it recomputes the
 * arrow, clicks a hint tile or skull, or picks up a usable item. UpdateSpecialItems handles
 * dropping the carried item, and the catch tests compare the pointer with coins and bananas.
 */
#include "board_input/board_pointer.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "rules/banana.h"
#include "rules/board_services.h"
#include "rules/board_world.h"
#include "rules/coin.h"
#include "rules/level.h"

namespace {
using S = TLevelStates;
}  // namespace

bool TBoardPointer::IsPointerOverPlayfield() const {
    const float x = PointerX();
    const float y = PointerY();
    // The comparisons are strict, so a pointer exactly on the board's outer edge counts as
    // outside.
    return x > float(TTile::CellLeft(0)) && x < float(TTile::CellLeft(TLevel::WIDTH)) &&
           y > float(TTile::CellTop(0)) && y < float(TTile::CellTop(TLevel::HEIGHT));
}

void TBoardPointer::WaitingForPlayersNextMove(TLevel& level) {
    const int mx = int(services.MouseX());
    const int my = int(services.MouseY());
    // The hover follows the pointer only while nothing is selected, so a drag keeps its tile after
    // the pointer leaves it.
    if (!level.GetSelected()) {
        TTile* old = level.GetHoveredTile();
        TTile* tile = level.GetTileFromScreenCoords(mx, my, TLevel::LAYER_GAME);
        if (tile != nullptr &&
            (!tile->IsSelectable() ||
             level.GetId(TLevel::LAYER_SPECIALS, tile->posX, tile->posY) == TTile::ICE)) {
            tile = nullptr;
        }
        level.HoverTile(tile);
        // The sound plays only when the hover moves onto a different tile, not on every frame it
        // stays there.
        if (tile != nullptr && tile != old) {
            level.Services().PlaySfx("hover.ogg", 0.5f);
        }
    }
    // Release is handled before the arrow is cleared below, so the move uses the direction left by
    // the last frame the button was held.
    if (level.GetSelected() && services.MouseUp()) {
        level.SetSelected(false);
        const TTile* tile = level.GetHoveredTile();
        if (level.GetArrowDirection() != S::DIR_NONE && tile != nullptr) {
            // The drag chose the direction; the rules decide the move as for any caller.
            level.StartMove(tile->posX, tile->posY, level.GetArrowDirection());
        }
    }
    if (level.GetHoveredTile() != nullptr && services.MouseHit()) {
        level.SetSelected(true);
    }
    // Cleared every frame and set again only while the button is held on a selected tile.
    level.SetArrowDirection(S::DIR_NONE);
    if (services.MouseDown() && level.GetSelected() && level.GetHoveredTile() != nullptr &&
        level.GetState() == TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        const TTile& tile = *level.GetHoveredTile();
        if (tile.IsMoveable()) {
            level.SetArrowDirection(DragDirection(level, tile, mx, my));
        } else if (tile.id == TTile::HINT_TILE || tile.id == TTile::SKULL) {
            // ClickTile is called on every frame the button is held, whereas an item is picked up
            // only on the press itself (MouseHit).
            level.ClickTile(tile.posX, tile.posY);
        } else if (tile.IsUsable() && services.MouseHit()) {
            level.PickUpItem(tile.posX, tile.posY);
        }
    }
}

int TBoardPointer::DragDirection(const TLevel& level, const TTile& tile, int mx, int my) {
    const int px = tile.posX;
    const int py = tile.posY;
    // No direction while the pointer is still over the tile's own cell.
    if (TLevel::GetPosXFromScreenX(mx, true) == px && TLevel::GetPosYFromScreenY(my, true) == py) {
        return S::DIR_NONE;
    }
    const int sx = tile.GetScreenX();
    const int sy = tile.GetScreenY();
    const int dcx = TLevel::GetPosXFromScreenX(mx, false) - px;
    const int dcy = TLevel::GetPosYFromScreenY(my, false) - py;
    int direction = S::DIR_NONE;
    // Equal cell distances are settled by the pixel offset from the tile's screen position.
    // Example: dcx 1, dcy -1, mx - sx 50 and my - sy -30 give DIR_RIGHT, because 50 is more than
    // 30.
    if (std::abs(dcx) == std::abs(dcy)) {
        if (std::abs(mx - sx) > std::abs(my - sy)) {
            // A pixel difference of 0 counts as left or up.
            direction = mx - sx < 1 ? S::DIR_LEFT : S::DIR_RIGHT;
        } else {
            direction = my - sy < 1 ? S::DIR_UP : S::DIR_DOWN;
        }
    } else if (std::abs(dcx) > std::abs(dcy)) {
        direction = dcx < 1 ? S::DIR_LEFT : S::DIR_RIGHT;
    } else {
        direction = dcy < 1 ? S::DIR_UP : S::DIR_DOWN;
    }
    // There is no arrow unless the neighbour in the chosen direction can take the tile.
    if (!level.IsItPossibleToMoveItemTo(px + S::StepX(direction), py + S::StepY(direction))) {
        return S::DIR_NONE;
    }
    return direction;
}

void TBoardPointer::UpdateSpecialItems(TLevel& level) {
    if (!IsPointerOverPlayfield()) {
        services.ShowPointer();
        return;
    }
    services.HidePointer();  // the carried item is drawn in its place
    const int x = TLevel::GetPosXFromScreenX(int(services.MouseX()), true);
    const int y = TLevel::GetPosYFromScreenY(int(services.MouseY()), true);
    // Recomputed each frame, so the view draws its box only on a cell that would take the item.
    hoverSpecialItem = level.CanDropSpecialItem(x, y);
    if (services.MouseHit()) {
        // Every click over the playfield tries a drop, and the pointer comes back whether the
        // level takes the item or not.
        level.DropSpecialItem(x, y);
        services.ShowPointer();
    }
}

bool TBoardPointer::CatchesCoin(TBoardWorld&, const TCoin& coin) {
    const int mx = int(services.MouseX());
    const int my = int(services.MouseY());
    // A square test: the pointer must be strictly within TOLLERANCE of the coin on both axes.
    return std::fabs(float(mx) - coin.x) < float(TCoin::TOLLERANCE) &&
           std::fabs(float(my) - coin.y) < float(TCoin::TOLLERANCE);
}

bool TBoardPointer::CatchesBanana(TBoardWorld&, const TBanana& banana) {
    // Without the banana picture, no banana can be caught.
    if (!imgBanana) {
        return false;
    }
    TDrawnImage drawn;
    drawn.image = imgBanana.get();
    // The banana's position is cut to whole pixels before the touch test.
    drawn.x = float(int(banana.x));
    drawn.y = float(int(banana.y));
    drawn.frame = 0;
    drawn.rotation = banana.rotation;
    drawn.scaleX = banana.zoom;
    drawn.scaleY = banana.zoom;
    return services.PointerTouches(drawn);
}

bool TBoardPointer::Clicked(TBoardWorld&) {
    return services.MouseHit();
}
