/*
 * Builds a board on a world of its own or a shared one and moves tiles in and out of its
 * playfield. Tiles taken out go to a spare pool for reuse, except the one under the pointer, which
 * is parked off the board until the hover moves on. Every released tile has its pending
 * destructions dropped, and a hint tile is also forgotten by the services. ClearLevel resets the
 * counters and the world's lists and empties every cell.
 */
#include "rules/level.h"

#include "app/game_event.h"
#include "rules/board_services.h"
#include "rules/coin.h"
#include "rules/item_delay.h"

TLevel::TLevel(TBoardServices& services)
    : ownWorld(std::make_unique<TBoardWorld>(services)), world(ownWorld.get()) {
    monkey.world = world;
}

// The board owns these services, so the world built on them stays valid for as long as the board
// lives.
TLevel::TLevel(std::unique_ptr<TBoardServices> services)
    : ownServices(std::move(services)),
      ownWorld(std::make_unique<TBoardWorld>(*ownServices)),
      world(ownWorld.get()) {
    monkey.world = world;
}

// A shared world is only borrowed: the board must not outlive it.
TLevel::TLevel(TBoardWorld& shared) : world(&shared) {
    monkey.world = world;
}

TLevel::~TLevel() {
    // The world's lists borrow our tiles; none may outlive the board.
    for (auto& layer : playfield) {
        for (auto& column : layer) {
            for (auto& cell : column) {
                if (cell) {
                    TItemDelay::Forget(*world, cell.get());
                    if (cell->id == TTile::HINT_TILE) {
                        Services().ForgetTile(cell.get());
                    }
                }
            }
        }
    }
    // The parked tile is not on the playfield, so it is forgotten on its own.
    if (offBoardTile) {
        TItemDelay::Forget(*world, offBoardTile.get());
    }
}

int TLevel::GetPosXFromScreenX(int x, bool bounded) {
    const int rel = x - TTile::CellLeft(0);
    // When bounded, a point outside the grid gives -1; when unbounded, the division rounds toward
    // zero, so a point just left of the grid still gives column 0.
    if (bounded && (rel < 0 || rel >= WIDTH * TTile::CELL_WIDTH)) {
        return -1;
    }
    return rel / TTile::CELL_WIDTH;
}

int TLevel::GetPosYFromScreenY(int y, bool bounded) {
    const int rel = y - TTile::CellTop(0);
    if (bounded && (rel < 0 || rel >= HEIGHT * TTile::CELL_HEIGHT)) {
        return -1;
    }
    return rel / TTile::CELL_HEIGHT;
}

TTile* TLevel::GetTileFromScreenCoords(int x, int y, int layer) const {
    const int px = GetPosXFromScreenX(x, true);
    const int py = GetPosYFromScreenY(y, true);
    if (px == -1 || py == -1) {
        return nullptr;
    }
    return GetTile(layer, px, py);
}

TTile* TLevel::SetTile(int layer, int x, int y, int kind, const std::string& locaKey) {
    if (layer < 0 || layer >= LAYERS || !IsPositionAvailable(x, y)) {
        return nullptr;
    }
    // The count drops for the old tile and rises only for a new golden field, so swapping one
    // golden field for another leaves it unchanged.
    if (layer == LAYER_SPECIALS && GetId(layer, x, y) == TTile::GOLDEN_FIELD) {
        goldenFieldsCount -= 1;
    }
    TakeOut(layer, x, y);
    MarkChanged(layer, x, y);
    // An invalid kind only empties the cell and returns null.
    if (!TTile::IsValidId(kind)) {
        return nullptr;
    }
    if (layer == LAYER_SPECIALS && kind == TTile::GOLDEN_FIELD) {
        goldenFieldsCount += 1;
    }
    TTilePtr tile = NewTile(kind, x, y);
    tile->locaKey = locaKey;
    NoteSpike(layer, x, y, kind);
    TTile* placed = tile.get();
    playfield[size_t(layer)][size_t(x)][size_t(y)] = std::move(tile);
    return placed;
}

void TLevel::TakeOut(int layer, int x, int y) {
    TTilePtr& cell = playfield[size_t(layer)][size_t(x)][size_t(y)];
    if (!cell) {
        return;
    }
    MarkChanged(layer, x, y);
    TTilePtr tile = std::move(cell);
    // The hovered tile may still be in use, so it is parked rather than reused.
    if (tile.get() == hoveredTile) {
        offBoardTile = std::move(tile);
        return;
    }
    ReleaseTile(std::move(tile));
}

TTilePtr TLevel::NewTile(int kind, int x, int y) {
    TTilePtr tile;
    if (spareTiles.empty()) {
        tile = TTile::Create(kind, x, y);
    } else {
        tile = std::move(spareTiles.back());
        spareTiles.pop_back();
        *tile = TTile();
        tile->id = kind;
        tile->posX = x;
        tile->posY = y;
    }
    tile->imageFrame = kind;
    return tile;
}

void TLevel::ReleaseTile(TTilePtr tile) {
    TItemDelay::Forget(*world, tile.get());
    if (tile->id == TTile::HINT_TILE) {
        Services().ForgetTile(tile.get());
    }
    // The pool holds at most one tile per cell; any tile beyond that is dropped.
    if (spareTiles.size() < size_t(LAYERS * WIDTH * HEIGHT)) {
        spareTiles.push_back(std::move(tile));
    }
}

void TLevel::PutInto(int layer, TTilePtr tile) {
    // A null tile, or one placed off the board, is ignored.
    if (!tile || !IsPositionAvailable(tile->posX, tile->posY)) {
        return;
    }
    const int x = tile->posX;
    const int y = tile->posY;
    TakeOut(layer, x, y);
    MarkChanged(layer, x, y);
    playfield[size_t(layer)][size_t(x)][size_t(y)] = std::move(tile);
}

// Gives the caller ownership of the tile, whether it is parked or still in a cell; returns null
// when it is in neither.
TTilePtr TLevel::ReleaseHovered(TTile* tile) {
    if (offBoardTile.get() == tile) {
        return std::move(offBoardTile);
    }
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                TTilePtr& cell = playfield[size_t(layer)][size_t(x)][size_t(y)];
                if (cell.get() == tile) {
                    MarkChanged(layer, x, y);
                    return std::move(cell);
                }
            }
        }
    }
    return nullptr;
}

void TLevel::SetHoveredTile(TTile* tile) {
    hoveredTile = tile;
    // The parked tile is released once the hover moves elsewhere, unless a teleporter still holds
    // it.
    if (offBoardTile && offBoardTile.get() != tile &&
        (!teleporter || teleporter->tile != offBoardTile.get())) {
        ReleaseTile(std::move(offBoardTile));
    }
}

void TLevel::ClearLevel() {
    comboCounter = 0;
    goldenFieldsCount = 0;
    TCoin::Init(*world);
    TItemDelay::Init(*world);
    monkey.Clear();
    teleporter.reset();
    state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
    hoveredTile = nullptr;
    selected = false;
    // Because hoveredTile was cleared above, TakeOut below parks nothing, so every tile goes
    // through ReleaseTile.
    if (offBoardTile) {
        ReleaseTile(std::move(offBoardTile));
    }
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                TakeOut(layer, x, y);
            }
        }
    }
}
