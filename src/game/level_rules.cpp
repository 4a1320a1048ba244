// The rules of a sliding move: picking a tile and a direction, the slide, floor markings,
// collisions, matches, scoring, combos and the completion check.
#include <cstdlib>

#include "app/game_event.h"
#include "game/banana.h"
#include "game/coin.h"
#include "game/explosion.h"
#include "game/game_services.h"
#include "game/item_delay.h"
#include "game/level.h"
#include "game/score.h"

namespace {
using S = TLevelStates;

// Maps a floor arrow to the direction it turns a tile to; any other id gives DIR_NONE.
int ArrowDirection(int id) {
    switch (id) {
        case TTile::LEFT_ARROW:
            return S::DIR_LEFT;
        case TTile::RIGHT_ARROW:
            return S::DIR_RIGHT;
        case TTile::UP_ARROW:
            return S::DIR_UP;
        case TTile::DOWN_ARROW:
            return S::DIR_DOWN;
        default:
            return S::DIR_NONE;
    }
}

bool IsDirection(int direction) {
    return direction == S::DIR_LEFT || direction == S::DIR_RIGHT || direction == S::DIR_UP ||
           direction == S::DIR_DOWN;
}

int CellCentreX(int x) {
    // +19 is half a 38-px cell, so this is the cell's centre pixel.
    return x * TTile::CELL_WIDTH + TTile::PLAYFIELD_OFFSET_X + 19;
}
int CellCentreY(int y) {
    return y * TTile::CELL_HEIGHT + TTile::PLAYFIELD_OFFSET_Y + 19;
}
}  // namespace

void TLevel::UpdateScore() {
    // Pending score counts up 10 per frame, with a tick sound every fifth step. Under 10 the rest
    // goes in at once. For 125 pending, twelve frames add 10 each, then one frame adds the last 5.
    if (addLevelScore > 9) {
        addLevelScore -= 10;
        levelscore += 10;
        if (world->scorePanel != nullptr) {
            world->scorePanel->UpdateScore(globalscore + levelscore);
        }
        playTickSound += 1;
        if (playTickSound % 5 == 0) {
            Services().PlaySfx("tick1.ogg");
        }
    } else if (addLevelScore > 0) {
        levelscore += addLevelScore;
        addLevelScore = 0;
        if (world->scorePanel != nullptr) {
            world->scorePanel->UpdateScore(globalscore + levelscore);
        }
    }
}

void TLevel::Update() {
    switch (state) {
        case STATE_WAITING_FOR_PLAYERS_NEXT_MOVE:
            WaitingForPlayersNextMove();
            break;
        case STATE_MOVE_TILES:
            MoveTilesAround();
            if (teleporter) {
                teleporter->Update();
            }
            break;
        case STATE_USE_SPECIAL_ITEM:
            UpdateSpecialItems();
            break;
        default:
            break;
    }
    TCoin::UpdateAll(*world);
    TBanana::UpdateAll(*world);
    if (world->sweepFrames > 0) {
        --world->sweepFrames;
    }
    monkey.Update();
    // Half a frame per update, wrapping at 32, so the teleporter animation repeats every 64
    // updates.
    teleporterFrame += 0.5f;
    if (teleporterFrame >= 32) {
        teleporterFrame -= 32;
    }
    if (IsLevelCompleted()) {
        FinishLevel();
    }
}

void TLevel::StartExplosion(int cx, int cy, const std::string& effectName) {
    Services().LaunchParticle(effectName, float(cx), float(cy));
    TLQExplosion::Create(*world, cx, cy, explosionImg);
}

std::string TLevel::RandomExplodeName(int from, int to) const {
    return "Explode " + std::to_string(Services().Rand(from, to));
}

// ---------------------------------------------------------------- picking a move

void TLevel::WaitingForPlayersNextMove() {
    // Delayed destructions run first, and input waits until none are left.
    if (!world->itemDelays.empty()) {
        UpdateDelayedItemsToDestroy();
        return;
    }
    if (!world->readsInput) {
        return;  // moves come from code only
    }
    const int mx = int(Services().MouseX());
    const int my = int(Services().MouseY());
    // Hover follows the mouse only before a press. Tiles that cannot be selected and tiles frozen
    // in ice never hover.
    if (!selected) {
        TTile* old = hoveredTile;
        TTile* tile = GetTileFromScreenCoords(mx, my, LAYER_GAME);
        if (tile != nullptr) {
            const TTile* floor = GetTile(LAYER_SPECIALS, tile->posX, tile->posY);
            if (!tile->IsSelectable() || (floor != nullptr && floor->id == TTile::ICE)) {
                tile = nullptr;
            }
        }
        SetHoveredTile(tile);
        if (tile != nullptr && tile != old) {
            Services().PlaySfx("hover.ogg", 0.5f);
        }
    }
    // Letting go ends the drag. The direction the last held frame found starts the move.
    if (selected && Services().MouseUp()) {
        selected = false;
        if (arrowDirection != S::DIR_NONE && hoveredTile != nullptr) {
            // The drag chose the direction; the rules decide the move as for any caller.
            StartMove(hoveredTile->posX, hoveredTile->posY, arrowDirection);
        }
    }
    if (hoveredTile != nullptr && Services().MouseHit()) {
        selected = true;
    }
    // Cleared every frame, so the arrows show only while a drag is held.
    arrowDirection = S::DIR_NONE;
    if (Services().MouseDown() && selected && hoveredTile != nullptr &&
        state == STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        TTile* tile = hoveredTile;
        if (tile->IsMoveable()) {
            arrowDirection = DragDirection(*tile, mx, my);
        } else if (tile->id == TTile::HINT_TILE || tile->id == TTile::SKULL) {
            ClickTile(tile->posX, tile->posY);
        } else if (tile->IsUsable() && Services().MouseHit()) {
            PickUpItem(tile->posX, tile->posY);
        }
    }
}

int TLevel::DragDirection(const TTile& tile, int mx, int my) const {
    const int px = tile.posX;
    const int py = tile.posY;
    // The mouse still inside the tile's own cell gives no direction.
    if (GetPosXFromScreenX(mx, true) == px && GetPosYFromScreenY(my, true) == py) {
        return S::DIR_NONE;
    }
    const int sx = tile.GetScreenX();
    const int sy = tile.GetScreenY();
    const int dcx = GetPosXFromScreenX(mx, false) - px;
    const int dcy = GetPosYFromScreenY(my, false) - py;
    int direction = S::DIR_NONE;
    // On a tie, exactly diagonal, the pixel distance from the tile's corner decides. Otherwise the
    // larger cell offset wins. For a tile at (2,2) with the mouse in (4,3), dcx is 2 and dcy is 1,
    // so the move is right.
    if (std::abs(dcx) == std::abs(dcy)) {
        if (std::abs(mx - sx) > std::abs(my - sy)) {
            direction = mx - sx < 1 ? S::DIR_LEFT : S::DIR_RIGHT;
        } else {
            direction = my - sy < 1 ? S::DIR_UP : S::DIR_DOWN;
        }
    } else if (std::abs(dcx) > std::abs(dcy)) {
        direction = dcx < 1 ? S::DIR_LEFT : S::DIR_RIGHT;
    } else {
        direction = dcy < 1 ? S::DIR_UP : S::DIR_DOWN;
    }
    // A direction whose first cell is taken is refused, so no arrow shows.
    if (!IsItPossibleToMoveItemTo(px + S::StepX(direction), py + S::StepY(direction))) {
        return S::DIR_NONE;
    }
    return direction;
}

void TLevel::BeginMove(int direction) {
    state = STATE_MOVE_TILES;
    moveDirection = direction;
    // slideTile is cleared so the first NoteSlideVisit starts a fresh visit record.
    slideTile = nullptr;
    NoteSlideVisit(hoveredTile);
    SetMoves(moves + 1);
    Services().PlaySfx("swoosh1.ogg");
}

void TLevel::SetMoves(int n) {
    moves = n;
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateMoves(moves);
    }
}

TLevel::TMoveResult TLevel::StartMove(const TMove& move) {
    switch (move.kind) {
        case TMove::SLIDE:
            return StartMove(move.x, move.y, move.direction);
        case TMove::CLICK:
            return ClickTile(move.x, move.y);
        case TMove::USE_ITEM:
            return UseItem(move.x, move.y, move.tx, move.ty);
        default:
            return MOVE_NOT_SELECTABLE;
    }
}

// Checks run in order and the first failure is returned: busy, no tile, unmovable or iced, then a
// bad or blocked direction.
TLevel::TMoveResult TLevel::StartMove(int x, int y, int direction) {
    if (!IsSettled()) {
        return MOVE_BUSY;
    }
    TTile* tile = GetTile(LAYER_GAME, x, y);
    if (tile == nullptr) {
        return MOVE_NO_TILE;
    }
    const TTile* floor = GetTile(LAYER_SPECIALS, x, y);
    if (!tile->IsMoveable() || (floor != nullptr && floor->id == TTile::ICE)) {
        return MOVE_NOT_MOVABLE;
    }
    if (!IsDirection(direction) ||
        !IsItPossibleToMoveItemTo(x + S::StepX(direction), y + S::StepY(direction))) {
        return MOVE_BLOCKED;
    }
    SetHoveredTile(tile);
    selected = false;
    arrowDirection = S::DIR_NONE;
    BeginMove(direction);
    return MOVE_STARTED;
}

bool TLevel::IsSettled() const {
    // Settled means waiting for a move, with no delayed destructions and no teleport under way.
    return state == STATE_WAITING_FOR_PLAYERS_NEXT_MOVE && world->itemDelays.empty() && !teleporter;
}

bool TLevel::RunUntilSettled(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        Update();
        if (IsSettled()) {
            return true;
        }
    }
    // Checked once more so that maxFrames of 0 still reports the current state.
    return IsSettled();
}

// Clear when no tile that must be destroyed is left and no golden field remains.
bool TLevel::IsBoardClear() const {
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(LAYER_GAME, x, y);
            if (tile != nullptr && tile->IsDestroyedRequired()) {
                return false;
            }
            const TTile* floor = GetTile(LAYER_SPECIALS, x, y);
            if (floor != nullptr && floor->id == TTile::GOLDEN_FIELD) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- the slide

bool TLevel::IsMovingPossible() const {
    const TTile* tile = hoveredTile;
    // A slide that has looped stops. A monkey tile that has already moved is not pushed again.
    if (tile == nullptr || slideLooped) {
        return false;
    }
    if (tile->id == TTile::MONKEY_TILE && tile->moved > 0) {
        return false;
    }
    if (moveDirection == S::WAITING) {
        // While waiting at a teleporter, the check is whether the entry cell is free.
        return IsItPossibleToMoveItemTo(tile->posX, tile->posY);
    }
    if (!IsDirection(moveDirection)) {
        return false;
    }
    return IsItPossibleToMoveItemTo(tile->posX + S::StepX(moveDirection),
                                    tile->posY + S::StepY(moveDirection));
}

void TLevel::MoveTilesAround() {
    if (hoveredTile == nullptr) {
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        return;
    }
    // A teleport wait keeps stepping, so TeleporterExit gets polled. Every other move ends on the
    // first frame it is blocked.
    if (IsMovingPossible() || moveDirection == S::WAITING) {
        DoMove();
    }
    if (hoveredTile != nullptr && !IsMovingPossible() && moveDirection != S::WAITING) {
        EndMove();
    }
}

void TLevel::EndMove() {
    slideLooped = false;
    hoveredTile->offX = 0;
    hoveredTile->offY = 0;
    // Matches run while the stopped tile is still hovered, since RemoveMatches starts from it.
    // Spikes rise after the matches have cleared cells.
    RemoveMatches();
    UpdateSpikes();
    Services().PlaySfx("collision.ogg");
    selected = false;
    SetHoveredTile(nullptr);
    // Skipped when a floor effect such as a paint pot already ended the move.
    if (state != STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        AddLevelState();
    }
    CheckForLevelCompleted();
    // The smash hint shows once: the profile flag is cleared right after.
    if (Services().ProfileSmashHint() && AreThereAnyMatchesLeft()) {
        Services().PushEvent(TGameEventRequester::Create(
            Services().Text("levelHints", "smashHint"), TGameEventRequester::MESSAGE, "", nullptr));
        Services().ProfileClearSmashHint();
    }
}

// Offsets grow by MOVING_SPEED each frame. Passing 37 px moves the tile one cell and keeps the
// rest, so offX 36 plus a step of 4 makes 40 and becomes offX 2 in the next cell.
void TLevel::DoMove() {
    TTile* tile = hoveredTile;
    const int step = TLevelStates::MOVING_SPEED;
    int nx = tile->posX;
    int ny = tile->posY;
    switch (moveDirection) {
        case S::DIR_LEFT:
            tile->offX -= step;
            if (tile->offX < -37) {
                tile->offX += 38;
                nx -= 1;
            }
            break;
        case S::DIR_RIGHT:
            tile->offX += step;
            if (tile->offX > 37) {
                tile->offX -= 38;
                nx += 1;
            }
            break;
        case S::DIR_UP:
            tile->offY -= step;
            if (tile->offY < -37) {
                tile->offY += 38;
                ny -= 1;
            }
            break;
        case S::DIR_DOWN:
            tile->offY += step;
            if (tile->offY > 37) {
                tile->offY -= 38;
                ny += 1;
            }
            break;
        case S::WAITING:
            TeleporterExit();
            return;
        default:
            return;
    }
    if (nx == tile->posX && ny == tile->posY) {
        return;
    }
    // The cell is taken out before posX and posY change, so PutInto places the tile at its new
    // cell.
    TTilePtr moving = std::move(playfield[LAYER_GAME][size_t(tile->posX)][size_t(tile->posY)]);
    tile->posX = nx;
    tile->posY = ny;
    PutInto(LAYER_GAME, std::move(moving));
    UpdateUnderlayingCoins(nx, ny);
    ApplySpecialTiles(tile);
    // A monkey push may have passed the hover on; only a tile still sliding records the visit.
    if (hoveredTile == tile) {
        NoteSlideVisit(tile);
    }
}

// Keeps one bit mask of directions per cell for the sliding tile. Entering a cell again in a
// direction already seen, as arrows in a circle would cause, marks the slide as looped.
void TLevel::NoteSlideVisit(const TTile* tile) {
    if (tile == nullptr) {
        return;
    }
    if (slideTile != tile) {
        slideTile = tile;
        slideVisits.fill(0);
        slideLooped = false;
    }
    if (!IsDirection(moveDirection) || tile->posX < 0 || tile->posX >= WIDTH || tile->posY < 0 ||
        tile->posY >= HEIGHT) {
        return;
    }
    uint8_t& seen = slideVisits[size_t(tile->posX * HEIGHT + tile->posY)];
    if ((seen & moveDirection) != 0) {
        slideLooped = true;
    }
    seen = uint8_t(seen | moveDirection);
}

void TLevel::ApplySpecialTiles(TTile* tile) {
    const int x = tile->posX;
    const int y = tile->posY;
    if (TTile* floor = GetTile(LAYER_SPECIALS, x, y)) {
        if (TTile::IsArrow(floor->id)) {
            // The tile snaps to the cell centre and slides on in the arrow's direction.
            moveDirection = ArrowDirection(floor->id);
            tile->offX = 0;
            tile->offY = 0;
            Services().PlaySfx("rotate_arrow.ogg");
        } else if (floor->id == TTile::TELEPORTER) {
            int tx = x;
            int ty = y;
            FindNextTeleporter(x, y, tx, ty);
            const int effect = Services().LaunchParticle(
                "Transporter Tile", float(tile->GetScreenX()), float(tile->GetScreenY()));
            if (effect != 0) {
                particlesDynamic.push_back(effect);
            }
            const TTile* target = GetTile(LAYER_SPECIALS, tx, ty);
            // Uses the target teleporter's floor tile, which FindNextTeleporter always finds, even
            // if it is this same one.
            teleporter = TTeleporter::Create(Services(), float(tile->GetScreenX()),
                                             float(tile->GetScreenY()), float(target->GetScreenX()),
                                             float(target->GetScreenY()), effect, tile, tx, ty,
                                             moveDirection, sparksImage);
            // Factor 0 scores nothing. The hovered tile is parked off the board while it flies.
            RemoveTile(x, y, 0);
            moveDirection = S::WAITING;
        } else if (floor->id == TTile::PAINT_POT) {
            // The pot is used up, the tile is recoloured and the move ends there.
            TakeOut(LAYER_SPECIALS, x, y);
            tile->Ink();
            StartExplosion(tile->GetScreenX() + 19, tile->GetScreenY() + 19, "Recolour");
            state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
            Services().PlaySfx("recolour_hit.ogg");
            AddLevelState();
        } else if (floor->id == TTile::SPIKE_BASE) {
            // Only armed here; UpdateSpikes raises it once the move has ended.
            floor->id = TTile::SPIKE_ACTIVATED;
            floor->imageFrame = TTile::SPIKE_ACTIVATED;
        }
    }
    if (tile->id == TTile::MONKEY_TILE && hoveredTile != nullptr) {
        hoveredTile->moved += 1;
    }
    if (!IsDirection(moveDirection)) {
        return;
    }
    const int tx = x + S::StepX(moveDirection);
    const int ty = y + S::StepY(moveDirection);
    TTile* target = GetTile(LAYER_GAME, tx, ty);
    if (target == nullptr) {
        return;
    }
    // The pushed monkey tile takes over the slide with its move count reset.
    if (target->id == TTile::MONKEY_TILE && tile->id != TTile::MONKEY_TILE) {
        // The push passes on; the tile that hit stays, at rest in its cell.
        tile->offX = 0;
        tile->offY = 0;
        SetHoveredTile(target);
        target->moved = 0;
    } else if (target->id == TTile::DYNAMITE) {
        DetonateDynamite(target, moveDirection == S::DIR_UP || moveDirection == S::DIR_DOWN);
    } else if (target->id == TTile::STOPPER) {
        StartExplosion(target->GetScreenX() + 19, target->GetScreenY() + 19,
                       RandomExplodeName(1, 46));
        // Factor 0.25: 25*0.25 truncates to 6 points, and a golden field under the stopper adds
        // 17.
        RemoveTile(tx, ty, 0.25);
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        Services().PlaySfx("explosion1.ogg");
        // The stopper may have stood on the last golden field.
        CheckForLevelCompleted();
    }
}

// Scans forward in reading order, wrapping at the end, for at most WIDTH*HEIGHT cells. With a
// single teleporter the scan comes back to the start.
void TLevel::FindNextTeleporter(int x, int y, int& tx, int& ty) const {
    int cx = x;
    int cy = y;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        cx += 1;
        if (cx >= WIDTH) {
            cx = 0;
            cy += 1;
            if (cy >= HEIGHT) {
                cy = 0;
            }
        }
        const TTile* floor = GetTile(LAYER_SPECIALS, cx, cy);
        if (floor != nullptr && floor->id == TTile::TELEPORTER) {
            break;
        }
    }
    tx = cx;
    ty = cy;
}

void TLevel::TeleporterExit() {
    if (!teleporter || !teleporter->DestinationReached()) {
        return;
    }
    TTile* tile = hoveredTile;
    const int dir = teleporter->direction;
    // The exit is one step past the target teleporter in the travel direction. A destroyable tile
    // of the same kind there also counts as open, since the arriving tile can match it.
    const int ex = teleporter->mapDX + S::StepX(dir);
    const int ey = teleporter->mapDY + S::StepY(dir);
    const TTile* ahead = GetTile(LAYER_GAME, ex, ey);
    bool open = IsItPossibleToMoveItemTo(ex, ey) ||
                (ahead != nullptr && ahead->IsDestroyable() && ahead->id == tile->id);
    // A tile resting on the target teleporter would be overwritten: treat that exit as shut.
    if (GetTile(LAYER_GAME, teleporter->mapDX, teleporter->mapDY) != nullptr) {
        open = false;
    }
    // Going forward with the exit shut, the flight turns back. The next arrival is then handled by
    // the branches below.
    if (!open && teleporter->state == TTeleporter::S_FORWARD) {
        teleporter->Reverse();
        return;
    }
    if (open) {
        Services().PlaySfx("swoosh1.ogg");
        tile->offX = 0;
        tile->offY = 0;
        RemoveTile(tile->posX, tile->posY, 0);
        tile->posX = teleporter->mapDX;
        tile->posY = teleporter->mapDY;
    } else {
        // Both ways shut: the tile stays on its entry teleporter instead of flying forever.
        tile->offX = 0;
        tile->offY = 0;
    }
    // Takes the parked tile back and puts it into its cell, the target if the exit was open and
    // the entry otherwise.
    PutInto(LAYER_GAME, ReleaseHovered(tile));
    moveDirection = teleporter->direction;
    if (teleporter->particleEffect != 0) {
        Services().SoftKillParticle(teleporter->particleEffect);
        std::erase(particlesDynamic, teleporter->particleEffect);
    }
    teleporter.reset();
}

// ---------------------------------------------------------------- coins, matches, score

void TLevel::UpdateUnderlayingCoins(int x, int y) {
    // A tile passing over a coin collects it.
    const TTile* coin = GetTile(LAYER_COINS, x, y);
    if (coin != nullptr && coin->id == TTile::COIN) {
        LaunchCoin(coin->GetScreenX(), coin->GetScreenY());
        RemoveCoin(x, y);
    }
}

void TLevel::RemoveCoin(int x, int y) {
    if (IsPositionAvailable(x, y)) {
        TakeOut(LAYER_COINS, x, y);
    }
}

void TLevel::LaunchCoin(int x, int y) {
    TCoin::Create(*world, float(x), float(y), imgCoins);
    // At the last coin a message is shown.
    noOfCoins -= 1;
    if (noOfCoins == 0) {
        Services().ShowMessage(Services().Text("ingameMessages", "allCoinsDiscovered"), "", false,
                               false);
    }
}

bool TLevel::AreTheTilesTheSame(int x1, int y1, int x2, int y2) const {
    const TTile* a = GetTile(LAYER_GAME, x1, y1);
    const TTile* b = GetTile(LAYER_GAME, x2, y2);
    return a != nullptr && b != nullptr && a->id == b->id;
}

// Counts the run starting at the tile that stopped, in the direction of travel only. Stopping at
// (2,3) moving right with (3,3) and (4,3) the same kind gives count 3, and all three cells are
// marked.
void TLevel::RemoveMatches() {
    TTile* stopped = hoveredTile;
    if (stopped == nullptr || !stopped->IsDestroyable()) {
        return;
    }
    bool marks[WIDTH][HEIGHT] = {};
    int count = 1;
    bool matched = false;
    int x = stopped->posX;
    int y = stopped->posY;
    const int dx = S::StepX(moveDirection);
    const int dy = S::StepY(moveDirection);
    if (dx != 0 || dy != 0) {
        while (AreTheTilesTheSame(x, y, x + dx, y + dy)) {
            marks[x][y] = true;
            marks[x + dx][y + dy] = true;
            x += dx;
            y += dy;
            count += 1;
            matched = true;
        }
    }
    // With the parrot and no match, the stopped tile and the one it hit are both recoloured.
    if (parrot && !matched) {
        TTile* next = GetTile(LAYER_GAME, x + dx, y + dy);
        if (next != nullptr && next != stopped && next->IsDestroyable()) {
            stopped->Ink();
            next->Ink();
        }
    }
    if (count > 1) {
        Services().ReportMatch(count);
    }
    // With combo 1 and count 3 the factor is 6, so each tile removed scores 150.
    const int factor = (comboCounter + 1) * count;
    bool anyMarked = false;
    bool monkeyFreed = false;
    for (int cx = 0; cx < WIDTH; ++cx) {
        for (int cy = 0; cy < HEIGHT; ++cy) {
            if (!marks[cx][cy]) {
                continue;
            }
            anyMarked = true;
            const std::string effectName = RandomExplodeName(1, 46);
            const TTile* tile = GetTile(LAYER_GAME, cx, cy);
            if (tile != nullptr && tile->id == TTile::MONKEY_TILE) {
                monkeyFreed = true;
            }
            const TTile* floor = GetTile(LAYER_SPECIALS, cx, cy);
            // An iced cell loses its ice instead of its tile; the tile stays and is freed.
            if (floor != nullptr && floor->id == TTile::ICE) {
                state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
                StartExplosion(CellCentreX(cx), CellCentreY(cy), "Explode 27");
                TakeOut(LAYER_SPECIALS, cx, cy);
                Services().PlaySfx("icebreak.ogg");
            } else {
                Services().LaunchParticle(effectName, float(CellCentreX(cx)),
                                          float(CellCentreY(cy)));
                Services().PlaySfx("explosion1.ogg");
                TLQExplosion::Create(*world, CellCentreX(cx), CellCentreY(cy), explosionImg);
                RemoveTile(cx, cy, float(factor));
            }
        }
    }
    if (monkeyFreed) {
        monkey.Start();
        bananasCollected = 0;
        bananasLaunched = 0;
        Services().PushEvent(TGameEventTalk::Create(1));
        Services().ShowMessage(Services().Text("ingameMessages", "collectAllBananas"),
                               Services().Text("ingameMessages", "monkeyIsOut"), false, false);
    }
    // A move with no match resets the combo.
    if (!anyMarked) {
        comboCounter = 0;
        return;
    }
    comboCounter += 1;
    if (comboCounter > 1) {
        Services().ShowMessage(Services().Text("ingameMessages", "combo",
                                               {{"multiplier", std::to_string(comboCounter)}}),
                               "", false, false);
    }
    if (comboCounter > 2) {
        Services().ReportTripleCombo();
    }
    if (comboCounter == 3) {
        Services().PlaySfx("vtreasure.ogg");
        Services().PushEvent(TGameEventTalk::Create(3));
    }
    if (comboCounter == 6) {
        Services().PlaySfx("vlife.ogg");
        Services().PushEvent(TGameEventTalk::Create(3));
    }
}

void TLevel::RemoveTile(int x, int y, float factor) {
    if (!IsPositionAvailable(x, y)) {
        return;
    }
    TakeOut(LAYER_GAME, x, y);
    // Points are 25 times the factor, truncated, plus 70 times the factor for a golden field under
    // the tile, which is used up.
    AddScore(int(25.0 * double(factor)));
    const TTile* floor = GetTile(LAYER_SPECIALS, x, y);
    if (floor != nullptr && floor->id == TTile::GOLDEN_FIELD) {
        goldenFieldsCount -= 1;
        TakeOut(LAYER_SPECIALS, x, y);
        AddScore(int(70.0 * double(factor)));
    }
}

void TLevel::UpdateSpikes() {
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            TTilePtr& floor = playfield[LAYER_SPECIALS][size_t(x)][size_t(y)];
            // An armed spike moves up into the game layer once its cell is empty, leaving the
            // floor cell empty.
            if (floor && floor->id == TTile::SPIKE_ACTIVATED &&
                !playfield[LAYER_GAME][size_t(x)][size_t(y)]) {
                playfield[LAYER_GAME][size_t(x)][size_t(y)] = std::move(floor);
                Services().PlaySfx("woodbang.ogg");
            }
        }
    }
}

void TLevel::CheckForLevelCompleted() {
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(LAYER_GAME, x, y);
            if (tile != nullptr && tile->IsDestroyedRequired()) {
                levelCompleted = false;
                return;
            }
        }
    }
    levelCompleted = true;
    // All required tiles gone but golden fields left: the level stays open and a message with a
    // pointing arrow appears.
    if (goldenFieldsCount > 0) {
        levelCompleted = false;
        Services().PushEvent(TGameEventRequester::Create(
            Services().Text("dialogs", "matchOnGoldenPlatesToCompleteLevel"),
            TGameEventRequester::MESSAGE, "",
            TGameEventHintArrow::Create(500, 385, 7000, nullptr)));
    }
}

bool TLevel::AreThereAnyMatchesLeft() const {
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(LAYER_GAME, x, y);
            if (tile == nullptr || !tile->IsDestroyable()) {
                continue;
            }
            // Checks only the right and lower neighbours; that covers every adjacent pair once.
            if (AreTheTilesTheSame(x, y, x + 1, y) || AreTheTilesTheSame(x, y, x, y + 1)) {
                return true;
            }
        }
    }
    return false;
}

bool TLevel::IsLevelCompleted() {
    if (!levelCompleted) {
        return false;
    }
    // Completion waits until coins and bananas have landed and the monkey is done, then a further
    // 61 frames.
    if (TCoin::Count(*world) > 0 || TBanana::Count(*world) > 0 || monkey.IsActive()) {
        return false;
    }
    levelCompleteDelay += 1;
    if (levelCompleteDelay > 60) {
        levelCompleted = false;
        return true;
    }
    return false;
}
