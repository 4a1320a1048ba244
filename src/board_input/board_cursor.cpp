/*
 * Moves a keyboard cursor over the board and turns keys into board moves. Press first runs
 * Validate on the pick. Cancel then drops the pick, the first key on a hidden cursor only shows
 * it, and an arrow key walks the cursor or, with a piece picked, slides that piece. Select picks a
 * tile, drops the pick, or plays a move. Play is the single path to TLevel::StartMove, and it
 * clears the pick only when the board accepts the move.
 */
#include "board_input/board_cursor.h"

#include "rules/level.h"
#include "rules/tile.h"

namespace {
using S = TLevelStates;

// A tile the player can take hold of: not frozen in ice.
const TTile* FreeTile(const TLevel& level, int x, int y) {
    const TTile* tile = level.GetTile(TLevel::LAYER_GAME, x, y);
    const TTile* floor = level.GetTile(TLevel::LAYER_SPECIALS, x, y);
    // Ice on the specials layer hides the game tile beneath it; a tile with no ice is returned
    // even when it can neither move nor be used.
    if (tile == nullptr || (floor != nullptr && floor->id == TTile::ICE)) {
        return nullptr;
    }
    return tile;
}
}  // namespace

void TBoardCursor::Reset(const TLevel& level) {
    mode = MODE_IDLE;
    visible = false;
    // The middle cell is the fallback when no tile can slide; for example, a board 8 wide and 8
    // high gives (3, 3).
    x = TLevel::WIDTH / 2 - 1;
    y = TLevel::HEIGHT / 2 - 1;
    // Rows are the outer loop and columns the inner one, so the first movable tile in reading
    // order wins.
    for (int cy = 0; cy < TLevel::HEIGHT; ++cy) {
        for (int cx = 0; cx < TLevel::WIDTH; ++cx) {
            const TTile* tile = FreeTile(level, cx, cy);
            if (tile != nullptr && tile->IsMoveable()) {
                x = cx;
                y = cy;
                return;
            }
        }
    }
}

void TBoardCursor::Hide() {
    visible = false;
    mode = MODE_IDLE;
}

void TBoardCursor::SetAlwaysVisible(bool flag) {
    alwaysVisible = flag;
}

void TBoardCursor::Validate(const TLevel& level) {
    // The picked cell is checked, not the cursor cell, because with an item picked the cursor
    // walks away from the pick.
    const TTile* tile = FreeTile(level, pickX, pickY);
    if ((mode == MODE_PIECE && (tile == nullptr || !tile->IsMoveable())) ||
        (mode == MODE_ITEM && (tile == nullptr || !tile->IsUsable()))) {
        mode = MODE_IDLE;
    }
}

TBoardCursor::TResult TBoardCursor::Press(TLevel& level, TKey key) {
    // Runs first so that no key acts on a pick the board no longer has.
    Validate(level);
    if (key == KEY_CANCEL) {
        if (mode == MODE_IDLE) {
            return RESULT_IGNORED;  // Escape is the options window's then
        }
        mode = MODE_IDLE;
        return RESULT_DROPPED;
    }
    if (!IsVisible()) {
        // The first key only shows where the cursor is.
        visible = true;
        return RESULT_SHOWN;
    }
    // Setting visible here keeps the cursor shown even if alwaysVisible is later turned off.
    visible = true;
    switch (key) {
        case KEY_LEFT:
            return Walk(level, -1, 0, S::DIR_LEFT);
        case KEY_RIGHT:
            return Walk(level, 1, 0, S::DIR_RIGHT);
        case KEY_UP:
            return Walk(level, 0, -1, S::DIR_UP);
        case KEY_DOWN:
            return Walk(level, 0, 1, S::DIR_DOWN);
        case KEY_SELECT:
            return Select(level);
        default:
            return RESULT_IGNORED;
    }
}

TBoardCursor::TResult TBoardCursor::Walk(TLevel& level, int dx, int dy, int direction) {
    if (mode == MODE_PIECE) {
        // With a piece picked, an arrow key is a slide, not a walk; a refused slide keeps the
        // pick.
        return Play(level, TMove::Slide(pickX, pickY, direction));
    }
    // It stops at the edges: a wrap would carry a player who holds the key off their aim.
    if (TLevel::IsPositionAvailable(x + dx, y + dy)) {
        x += dx;
        y += dy;
    }
    return RESULT_MOVED;
}

TBoardCursor::TResult TBoardCursor::Select(TLevel& level) {
    if (mode == MODE_PIECE) {
        mode = MODE_IDLE;
        return RESULT_DROPPED;
    }
    if (mode == MODE_ITEM) {
        if (x == pickX && y == pickY) {
            mode = MODE_IDLE;  // put back where it lies, as nothing happened
            return RESULT_DROPPED;
        }
        return Play(level, TMove::UseItem(pickX, pickY, x, y));
    }
    const TTile* tile = FreeTile(level, x, y);
    if (tile == nullptr) {
        return RESULT_REFUSED;
    }
    // Hint tiles and skulls are clicked at once and never picked.
    if (tile->id == TTile::HINT_TILE || tile->id == TTile::SKULL) {
        return Play(level, TMove::Click(x, y));
    }
    if (tile->IsMoveable() || tile->IsUsable()) {
        // A tile that is both movable and usable is picked as a piece.
        mode = tile->IsMoveable() ? MODE_PIECE : MODE_ITEM;
        pickX = x;
        pickY = y;
        return RESULT_PICKED;
    }
    return RESULT_REFUSED;
}

TBoardCursor::TResult TBoardCursor::Play(TLevel& level, const TMove& move) {
    // Any answer other than MOVE_STARTED leaves the mode and the pick as they were, so the player
    // can try another way.
    if (level.StartMove(move) != TLevel::MOVE_STARTED) {
        return RESULT_REFUSED;
    }
    lastMove = move;
    mode = MODE_IDLE;
    return RESULT_PLAYED;
}

bool TBoardCursor::ItemMayDropHere(const TLevel& level) const {
    const TTile* item = FreeTile(level, pickX, pickY);
    // False with no item picked, and also when the picked item is now under ice.
    return mode == MODE_ITEM && item != nullptr && level.ItemMayDrop(item->id, pickX, pickY, x, y);
}
