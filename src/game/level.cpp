/*
 * Owns the board: a playfield of LAYERS × WIDTH × HEIGHT cells, each holding a tile by unique
 * pointer. Tiles enter through SetTile or PutInto and leave through TakeOut. TakeOut parks the
 * hovered tile in offBoardTile so hoveredTile stays valid; every other tile goes to ReleaseTile,
 * which forgets its delayed destructions and hint arrow and keeps it in spareTiles for NewTile to
 * reuse. Render draws specials, game tiles, the foreground, explosions, the hover box and arrows,
 * the teleporter, then coins, in that order. The GetPos helpers convert screen pixels to cells.
 */
#include "game/level.h"

#include <cmath>

#include "app/game_event.h"
#include "game/banana.h"
#include "game/coin.h"
#include "game/explosion.h"
#include "game/game_services.h"
#include "game/item_delay.h"
#include "platform/platform.h"

// Plays on the game's singleton services through a world of its own.
TLevel::TLevel() : TLevel(TGameServices::GetInstance()) {}

// The level owns this world; monkey is pointed at it before any update can run.
TLevel::TLevel(TBoardServices& services, bool readsInput)
    : ownWorld(std::make_unique<TBoardWorld>(services, readsInput)), world(ownWorld.get()) {
    monkey.world = world;
}

// Borrows a world someone else owns; ownWorld stays empty, so the world outlives this level.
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
    // The parked tile is not in any cell, so the loop above never reaches it.
    if (offBoardTile) {
        TItemDelay::Forget(*world, offBoardTile.get());
    }
}

// Subtracts the board origin and divides by the cell size. With bounded set, a point left of the
// board or past its last column gives -1. For example, OFFSET_X + 2*CELL_WIDTH + 5 gives 2.
int TLevel::GetPosXFromScreenX(int x, bool bounded) {
    const int rel = x - TTile::PLAYFIELD_OFFSET_X;
    if (bounded && (rel < 0 || rel >= WIDTH * TTile::CELL_WIDTH)) {
        return -1;
    }
    return rel / TTile::CELL_WIDTH;
}

int TLevel::GetPosYFromScreenY(int y, bool bounded) {
    const int rel = y - TTile::PLAYFIELD_OFFSET_Y;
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

bool TLevel::IsPointerOverPlayfield() const {
    if (!world->readsInput) {
        return false;
    }
    const float x = Services().MouseX();
    const float y = Services().MouseY();
    // Fixed pixel box from origin (47,122), 380 px, that is ten 38-px cells, in each direction.
    // The edges themselves count as outside. Code-driven worlds never report the pointer over the
    // board.
    return x > 47 && x < 427 && y > 122 && y < 502;
}

bool TLevel::IsPositionAvailable(int x, int y) {
    return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT;
}

// Only the game layer blocks. A floor special or a coin under the cell does not stop a tile from
// entering.
bool TLevel::IsItPossibleToMoveItemTo(int x, int y) const {
    return IsPositionAvailable(x, y) && !playfield[LAYER_GAME][size_t(x)][size_t(y)];
}

// Null for a bad layer, a cell off the board, or an empty cell.
TTile* TLevel::GetTile(int layer, int x, int y) const {
    if (layer < 0 || layer >= LAYERS || !IsPositionAvailable(x, y)) {
        return nullptr;
    }
    return playfield[size_t(layer)][size_t(x)][size_t(y)].get();
}

// An empty or invalid cell gives -1, the same marker Save writes for empty cells.
int TLevel::GetId(int layer, int x, int y) const {
    const TTile* tile = GetTile(layer, x, y);
    return tile != nullptr ? tile->id : -1;
}

TTile* TLevel::SetTile(int layer, int x, int y, int kind, const std::string& locaKey) {
    if (layer < 0 || layer >= LAYERS || !IsPositionAvailable(x, y)) {
        return nullptr;
    }
    // The old occupant leaves before the kind is checked, so an invalid kind clears the cell and
    // returns null.
    TakeOut(layer, x, y);
    if (!TTile::IsValidId(kind)) {
        return nullptr;
    }
    TTilePtr tile = NewTile(kind, x, y);
    tile->locaKey = locaKey;
    TTile* placed = tile.get();
    playfield[size_t(layer)][size_t(x)][size_t(y)] = std::move(tile);
    return placed;
}

void TLevel::TakeOut(int layer, int x, int y) {
    TTilePtr& cell = playfield[size_t(layer)][size_t(x)][size_t(y)];
    if (!cell) {
        return;
    }
    TTilePtr tile = std::move(cell);
    // The hovered tile is still referenced through hoveredTile, for example while it rides a
    // teleporter, so it is parked off the board and kept alive.
    if (tile.get() == hoveredTile) {
        offBoardTile = std::move(tile);
        return;
    }
    ReleaseTile(std::move(tile));
}

// Reuses a spare tile when there is one. Resetting it to a default TTile first wipes offsets,
// messages and keys from its last use. Both paths then point the tile at the tile sheet, with its
// frame equal to its kind.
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
    tile->image = tiles;
    tile->imageFrame = kind;
    return tile;
}

void TLevel::ReleaseTile(TTilePtr tile) {
    TItemDelay::Forget(*world, tile.get());
    if (tile->id == TTile::HINT_TILE) {
        Services().ForgetTile(tile.get());
    }
    // The pool holds at most one tile per cell. A tile beyond that is destroyed when the pointer
    // goes out of scope here.
    if (spareTiles.size() < size_t(LAYERS * WIDTH * HEIGHT)) {
        spareTiles.push_back(std::move(tile));
    }
}

// The cell comes from the tile's own posX and posY. A null tile or one off the board is not
// placed, and a tile passed in that way is destroyed along with the pointer.
void TLevel::PutInto(int layer, TTilePtr tile) {
    if (!tile || !IsPositionAvailable(tile->posX, tile->posY)) {
        return;
    }
    const int x = tile->posX;
    const int y = tile->posY;
    TakeOut(layer, x, y);
    playfield[size_t(layer)][size_t(x)][size_t(y)] = std::move(tile);
}

// Looks in the parked slot first, then in every cell, and hands back ownership, leaving the slot
// empty. Returns null if the tile is found nowhere.
TTilePtr TLevel::ReleaseHovered(TTile* tile) {
    if (offBoardTile.get() == tile) {
        return std::move(offBoardTile);
    }
    for (auto& layer : playfield) {
        for (auto& column : layer) {
            for (auto& cell : column) {
                if (cell.get() == tile) {
                    return std::move(cell);
                }
            }
        }
    }
    return nullptr;
}

void TLevel::SetHoveredTile(TTile* tile) {
    hoveredTile = tile;
    // A parked tile is released once the hover moves off it, unless the active teleporter is still
    // carrying it.
    if (offBoardTile && offBoardTile.get() != tile &&
        (!teleporter || teleporter->tile != offBoardTile.get())) {
        ReleaseTile(std::move(offBoardTile));
    }
}

void TLevel::SetBananaImage(TImagePtr image) {
    imgBanana = image;
    monkey.SetBananaImage(std::move(image));
}

void TLevel::SetMonkeyImage(TImagePtr image, TImagePtr shadow) {
    monkey.SetMonkeyImage(std::move(image), std::move(shadow));
}

// hoveredTile is cleared before the cells are emptied, so no tile is parked and every tile goes
// back to the pool.
void TLevel::ClearLevel() {
    comboCounter = 0;
    TCoin::Init(*world);
    TItemDelay::Init(*world);
    monkey.Clear();
    teleporter.reset();
    state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
    hoveredTile = nullptr;
    selected = false;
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

// ---------------------------------------------------------------- drawing

void TLevel::Render() {
    // Headless runs and closed windows draw nothing.
    if (!HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    RenderLayer(LAYER_SPECIALS);
    RenderLayer(LAYER_GAME);
    RenderForegroundLayer();
    TLQExplosion::RenderAll(*world);
    TPlatform& platform = Platform();
    if (hoveredTile != nullptr) {
        const float x = float(hoveredTile->GetScreenX());
        const float y = float(hoveredTile->GetScreenY());
        if (state == STATE_WAITING_FOR_PLAYERS_NEXT_MOVE && hoverBox) {
            // Offset by 2 px so the box frames the tile.
            platform.DrawImage(*hoverBox, x - 2, y - 2);
        }
        if (arrows) {
            // Frames in the arrow sheet are left 0, up 1, right 2, down 3, each placed just beyond
            // the tile on its side.
            switch (arrowDirection) {
                case TLevelStates::DIR_RIGHT:
                    platform.DrawImage(*arrows, x + 38, y, 2);
                    break;
                case TLevelStates::DIR_LEFT:
                    platform.DrawImage(*arrows, x - 43, y, 0);
                    break;
                case TLevelStates::DIR_DOWN:
                    platform.DrawImage(*arrows, x, y + 39, 3);
                    break;
                case TLevelStates::DIR_UP:
                    platform.DrawImage(*arrows, x, y - 43, 1);
                    break;
                default:
                    break;
            }
        }
        if (state == STATE_USE_SPECIAL_ITEM && IsPointerOverPlayfield()) {
            RenderSpecialItem();
        }
    }
    if (teleporter) {
        teleporter->render();
    }
    TCoin::RenderAll(*world);
}

void TLevel::RenderLayer(int layer) {
    if (!tiles || layer < 0 || layer >= LAYERS) {
        return;
    }
    TPlatform& platform = Platform();
    // t advances once every 15 ms, so brightness swings 220 ± 35, between 185 and 255, once every
    // 5.4 s.
    const int t = platform.Millisecs() / 15;
    const int pulse = int(220.0 + 35.0 * std::sin(double(t) * 3.14159265358979 / 180.0));
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(layer, x, y);
            if (tile == nullptr || !TTile::IsValidId(tile->id)) {
                continue;
            }
            const float sx = float(tile->GetScreenX());
            const float sy = float(tile->GetScreenY());
            // Game and coin tiles are drawn as they are; the special layer has its own cases
            // below.
            if (layer != LAYER_SPECIALS) {
                platform.DrawImage(*tiles, sx, sy, tile->id);
                continue;
            }
            if (tile->id == TTile::ICE) {
                continue;  // drawn over the game tile
            }
            // The editor shows each special as its plain frame. Ice is already skipped above, so
            // the foreground pass still draws it.
            if (world->editorMode) {
                platform.DrawImage(*tiles, sx, sy, tile->id);
                continue;
            }
            if (tile->id == TTile::TELEPORTER) {
                continue;  // animated in the foreground
            }
            if (TTile::IsArrow(tile->id) || tile->id == TTile::PAINT_POT) {
                platform.SetColor(pulse, pulse, pulse);
                platform.DrawImage(*tiles, sx, sy, tile->id);
                platform.SetColor(255, 255, 255);
                continue;
            }
            int frame = tile->id;
            // An activated spike with a tile resting on it shows its base frame.
            if (frame == TTile::SPIKE_ACTIVATED && GetTile(LAYER_GAME, x, y) != nullptr) {
                frame = TTile::SPIKE_BASE;
            }
            platform.DrawImage(*tiles, sx, sy, frame);
        }
    }
}

// Drawn after the game layer so ice lies over the tile it holds. The teleporter is drawn from its
// centre (+19) with the frame that Update advances.
void TLevel::RenderForegroundLayer() {
    TPlatform& platform = Platform();
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(LAYER_SPECIALS, x, y);
            if (tile == nullptr) {
                continue;
            }
            if (tile->id == TTile::ICE && tiles) {
                platform.DrawImage(*tiles, float(tile->GetScreenX()), float(tile->GetScreenY()),
                                   TTile::ICE);
            } else if (tile->id == TTile::TELEPORTER && teleporterImage) {
                platform.DrawImage(*teleporterImage, float(tile->GetScreenX() + 19),
                                   float(tile->GetScreenY() + 19), int(teleporterFrame));
            }
        }
    }
}

void TLevel::RenderSpecialItem() {
    TPlatform& platform = Platform();
    const int mx = int(Services().MouseX());
    const int my = int(Services().MouseY());
    if (hoverSpecialItem && hoverBox) {
        const int cx = GetPosXFromScreenX(mx, true);
        const int cy = GetPosYFromScreenY(my, true);
        // The box snaps to the cell under the mouse on the same 38-px grid as
        // IsPointerOverPlayfield. Render calls this only while the pointer is over the board, so
        // cx and cy are never -1 here.
        platform.DrawImage(*hoverBox, float(cx * 38 + 47), float(cy * 38 + 122));
    }
    if (hoveredTile != nullptr && tiles) {
        // The item being placed follows the cursor, 11 px up and to the left.
        platform.DrawImage(*tiles, float(mx - 11), float(my - 11), hoveredTile->id);
    }
}

void TLevel::RenderMonkey() {
    monkey.Render();
}

void TLevel::RenderBananas() {
    TBanana::RenderAll(*world);
}
