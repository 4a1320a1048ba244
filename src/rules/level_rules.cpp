// The rules of a sliding move: picking a tile and a direction, the slide, floor markings,
// collisions, matches, scoring, combos and the completion check.
#include <algorithm>
#include <array>

#include "app/game_event.h"
#include "rules/banana.h"
#include "rules/board_player.h"
#include "rules/board_services.h"
#include "rules/coin.h"
#include "rules/explosion.h"
#include "rules/item_delay.h"
#include "rules/level.h"
#include "rules/score_listener.h"

namespace {
using S = TLevelStates;

// Maps a floor arrow id to the direction it turns a slide; any other id gives DIR_NONE.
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

// True only for the four slide directions; callers use it to reject any other value before
// stepping.
bool IsDirection(int direction) {
    return direction == S::DIR_LEFT || direction == S::DIR_RIGHT || direction == S::DIR_UP ||
           direction == S::DIR_DOWN;
}

}  // namespace

// Counts pending score into levelscore by at most 10 a frame. Example: 35 pending becomes 25, 15,
// 5, then the last 5 goes in at once, taking four frames. The tick sound plays on every fifth
// 10-point step, and its counter carries over between calls.
void TLevel::UpdateScore() {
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
    // Only the current state's handler runs; everything after the switch runs every frame whatever
    // the state.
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
    // The teleporter animation frame advances half a frame per update, so a cycle of 32 takes 64
    // updates.
    teleporterFrame += 0.5f;
    if (teleporterFrame >= 32) {
        teleporterFrame -= 32;
    }
    // IsLevelCompleted returns true only after its delay has run out, so FinishLevel is not called
    // on the frame the board clears.
    if (IsLevelCompleted()) {
        FinishLevel();
    }
}

void TLevel::StartExplosion(int cx, int cy, const std::string& effectName) {
    Services().LaunchParticle(effectName, float(cx), float(cy));
    TLQExplosion::Create(*world, cx, cy);
}

std::string TLevel::RandomExplodeName(int from, int to) const {
    return "Explode " + std::to_string(Services().Rand(from, to));
}

// ---------------------------------------------------------------- picking a move

void TLevel::WaitingForPlayersNextMove() {
    // Pending delayed destructions run before the player may pick a move.
    if (!world->itemDelays.empty()) {
        UpdateDelayedItemsToDestroy();
        return;
    }
    if (world->player != nullptr) {
        world->player->WaitingForPlayersNextMove(*this);
    }
}

void TLevel::HoverTile(TTile* tile) {
    SetHoveredTile(tile);
}

// Clearing slideTile makes NoteSlideVisit treat the hovered tile as a new slider and wipe the loop
// record.
void TLevel::BeginMove(int direction) {
    state = STATE_MOVE_TILES;
    moveDirection = direction;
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

// Checks run in order: busy board, empty cell, ice. The caller chooses which result ice reports
// through `frozen`.
TTile* TLevel::TileToActOn(int x, int y, TMoveResult frozen, TMoveResult& why) const {
    if (!IsSettled()) {
        why = MOVE_BUSY;
        return nullptr;
    }
    TTile* tile = GetTile(LAYER_GAME, x, y);
    if (tile == nullptr) {
        why = MOVE_NO_TILE;
        return nullptr;
    }
    if (GetId(LAYER_SPECIALS, x, y) == TTile::ICE) {
        why = frozen;
        return nullptr;
    }
    return tile;
}

TLevel::TMoveResult TLevel::StartMove(int x, int y, int direction) {
    TMoveResult why = MOVE_STARTED;
    TTile* tile = TileToActOn(x, y, MOVE_NOT_MOVABLE, why);
    if (tile == nullptr) {
        return why;
    }
    // A tile resting on ice was already refused above with MOVE_NOT_MOVABLE.
    if (!tile->IsMoveable()) {
        return MOVE_NOT_MOVABLE;
    }
    // Only the first cell in the direction is checked; the rest of the slide is resolved frame by
    // frame.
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

// The board is at rest only when it waits for a move, no delayed destruction is pending and no
// teleporter flight is running.
bool TLevel::IsSettled() const {
    return state == STATE_WAITING_FOR_PLAYERS_NEXT_MOVE && world->itemDelays.empty() && !teleporter;
}

bool TLevel::RunUntilSettled(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        Update();
        if (IsSettled()) {
            return true;
        }
    }
    // With maxFrames 0 this reports the current state without advancing.
    return IsSettled();
}

// Like RunUntilSettled, but it advances a whole cell or a whole wait per step instead of a frame.
bool TLevel::ResolveMove(int maxSteps) {
    for (int step = 0; step < maxSteps && !IsSettled(); ++step) {
        if (!ResolveStep()) {
            break;
        }
    }
    return IsSettled();
}

bool TLevel::ResolveStep() {
    // A running teleporter flight is finished at once, and the tile moves a full cell, skipping
    // the frames within a cell.
    if (state == STATE_MOVE_TILES) {
        if (teleporter) {
            teleporter->Land();
        }
        MoveTilesAround(true);
        return true;
    }
    auto& pending = world->itemDelays;
    if (state != STATE_WAITING_FOR_PLAYERS_NEXT_MOVE || pending.empty()) {
        return false;
    }
    // The frames until the next destruction is due pass with nothing happening.
    int wait = pending.front().dly;
    for (const TItemDelay& record : pending) {
        wait = std::min(wait, record.dly);
    }
    if (wait > 0) {
        for (TItemDelay& record : pending) {
            record.dly -= wait;
        }
    }
    UpdateDelayedItemsToDestroy();
    return true;
}

// Scans the game layer for any tile that must be destroyed to finish the level.
bool TLevel::RequiredPieceLeft() const {
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const TTile* tile = GetTile(LAYER_GAME, x, y);
            if (tile != nullptr && tile->IsDestroyedRequired()) {
                return true;
            }
        }
    }
    return false;
}

bool TLevel::IsBoardClear() const {
    return goldenFieldsCount <= 0 && !RequiredPieceLeft();
}

// Without skulls and dynamite a piece goes only in a match with a piece of its own kind
// or under a hammer, one piece a hammer. A match needs its partner next to it, and walls
// and risen spikes go only under a hammer, so without hammers the pieces count apart by the
// regions those cut the board into (teleporters join the regions they stand in). Ice thaws
// only in a match and the slider of a match was free when it set off: a kind whose pieces
// are all frozen never goes, and a pair with one frozen piece leaves that one alone after
// its match, unless the slider can stop on ice of its own (the cell then thaws and the
// slider stays). Paint pots, the parrot and brushes recolour a piece within its shape:
// where one can, pieces count by shape.
//
// A golden field goes only with a tile taken off it: a piece in a match, a stopper that is
// hit, a hint tile opened (or a hammer's smash, and a monkey's match: with those no count is
// made). A free pair goes in one match, so it clears golden fields on two neighbouring cells
// at the most, and three free pieces of a kind (which cannot split) on three in a line.
bool TLevel::CanNeverBeCleared() const {
    constexpr int CELLS = WIDTH * HEIGHT;
    int hammers = 0, stoppers = 0, hintsOnGold = 0;
    // The parrot recolours like brushes and paint pots, so it also makes pieces count by shape.
    bool recolours = parrot, looseIce = false, monkeys = false;
    std::array<bool, CELLS> gold{};
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            const int id = GetId(LAYER_GAME, x, y);
            const int floor = GetId(LAYER_SPECIALS, x, y);
            // Skulls and dynamite break the counting below, so the board is never reported as
            // hopeless.
            if (id == TTile::SKULL || id == TTile::DYNAMITE) {
                return false;
            }
            hammers += id == TTile::HAMMER ? 1 : 0;
            stoppers += id == TTile::STOPPER ? 1 : 0;
            monkeys = monkeys || id == TTile::MONKEY_TILE;
            recolours = recolours || id == TTile::BRUSH || floor == TTile::PAINT_POT;
            // Loose ice is ice that is not under a required piece; a slider may stop on it, which
            // is the exception in the pair rule below.
            looseIce = looseIce || (floor == TTile::ICE && !TTile::DestroyedRequiredId(id));
            // Cells are indexed x * HEIGHT + y here and in every array below.
            gold[size_t(x * HEIGHT + y)] = floor == TTile::GOLDEN_FIELD;
            hintsOnGold += floor == TTile::GOLDEN_FIELD && id == TTile::HINT_TILE ? 1 : 0;
        }
    }
    std::array<bool, CELLS> blocked{};
    std::array<int, CELLS> teleporters{};
    int teleporterCount = 0;
    for (int cell = 0; cell < CELLS; ++cell) {
        const int x = cell / HEIGHT, y = cell % HEIGHT;
        const int id = GetId(LAYER_GAME, x, y);
        // With any hammer, walls and risen spikes can go, so nothing counts as blocked.
        blocked[size_t(cell)] = hammers == 0 && ((id >= TTile::WALL && id <= TTile::WALL_LAST) ||
                                                 id == TTile::SPIKE_ACTIVATED);
        if (blocked[size_t(cell)] && gold[size_t(cell)] && !monkeys) {
            return true;  // nothing ever takes this wall off its golden field
        }
        // Only open teleporters are listed, so a flood never enters a blocked cell through one.
        if (GetId(LAYER_SPECIALS, x, y) == TTile::TELEPORTER && !blocked[size_t(cell)]) {
            teleporters[size_t(teleporterCount++)] = cell;
        }
    }
    // The regions, by flooding from every open cell not yet reached.
    std::array<int, CELLS> region;
    // -1 marks a cell not yet reached; region ids are handed out in the order seeds are met.
    region.fill(-1);
    std::array<int, CELLS> queue{};
    int regions = 0;
    for (int seed = 0; seed < CELLS; ++seed) {
        if (blocked[size_t(seed)] || region[size_t(seed)] >= 0) {
            continue;
        }
        int head = 0, tail = 0;
        auto reach = [&](int cell) {
            if (!blocked[size_t(cell)] && region[size_t(cell)] < 0) {
                region[size_t(cell)] = regions;
                queue[size_t(tail++)] = cell;
            }
        };
        reach(seed);
        while (head < tail) {
            const int cell = queue[size_t(head++)];
            const int x = cell / HEIGHT, y = cell % HEIGHT;
            if (x > 0) {
                reach(cell - HEIGHT);
            }
            if (x + 1 < WIDTH) {
                reach(cell + HEIGHT);
            }
            if (y > 0) {
                reach(cell - 1);
            }
            if (y + 1 < HEIGHT) {
                reach(cell + 1);
            }
            // Reaching any teleporter cell reaches every open teleporter, so all of them end up in
            // one region.
            if (GetId(LAYER_SPECIALS, x, y) == TTile::TELEPORTER) {
                for (int t = 0; t < teleporterCount; ++t) {
                    reach(teleporters[size_t(t)]);
                }
            }
        }
        regions += 1;
    }
    // Each piece as (region, kind) with whether it is frozen; sorted, a kind of a region is
    // one run.
    std::array<int, CELLS> pieces{};
    int count = 0;
    for (int cell = 0; cell < CELLS; ++cell) {
        const int x = cell / HEIGHT, y = cell % HEIGHT;
        const int id = GetId(LAYER_GAME, x, y);
        if (TTile::DestroyedRequiredId(id)) {
            // With recolouring, the ids are halved, so two neighbouring ids such as 10 and 11 both
            // count as kind 5.
            const int kind = recolours ? id / 2 : id;
            const bool frozen = GetId(LAYER_SPECIALS, x, y) == TTile::ICE;
            // Key = (region * 32 + kind) * 2 + frozen. Example: region 1, kind 5, frozen gives 75.
            // key / 2 names the run and key % 2 the ice. Kinds must stay below 32 for runs of
            // different regions not to merge.
            pieces[size_t(count++)] = (region[size_t(cell)] * 32 + kind) * 2 + (frozen ? 1 : 0);
        }
    }
    std::sort(pieces.begin(), pieces.begin() + count);
    // The most golden fields among `n` cells in a line.
    auto goldInLine = [&](int n) {
        int best = 0;
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                int across = 0, down = 0;
                for (int i = 0; i < n; ++i) {
                    across += x + i < WIDTH && gold[size_t((x + i) * HEIGHT + y)] ? 1 : 0;
                    down += y + i < HEIGHT && gold[size_t(x * HEIGHT + y + i)] ? 1 : 0;
                }
                best = std::max({best, across, down});
            }
        }
        return best;
    };
    // The hammers the pieces need at the least, and the golden fields they can clear.
    int needed = 0, clears = stoppers + hintsOnGold;
    for (int first = 0; first < count;) {
        int last = first, frozen = 0;
        while (last < count && pieces[size_t(last)] / 2 == pieces[size_t(first)] / 2) {
            frozen += pieces[size_t(last)] % 2;
            ++last;
        }
        const int n = last - first;
        // An all-frozen run needs a hammer per piece; a lone piece needs one; a pair with one
        // frozen piece and no loose ice needs one for the frozen piece.
        if (frozen == n) {
            needed += n;
        } else if (n == 1 || (n == 2 && frozen == 1 && !looseIce)) {
            needed += 1;
        }
        if (goldenFieldsCount > 0) {
            // Small all-free runs can clear only golden fields in a line; other runs are granted
            // one field per piece.
            clears += n <= 3 && frozen == 0 && !looseIce ? goldInLine(n) : n;
        }
        first = last;
    }
    if (needed > hammers) {
        return true;
    }
    // Without hammers or a monkey, golden fields left over after every possible clear make the
    // level hopeless.
    return goldenFieldsCount > 0 && hammers == 0 && !monkeys && goldenFieldsCount > clears;
}

// ---------------------------------------------------------------- the slide

bool TLevel::IsMovingPossible() const {
    const TTile* tile = hoveredTile;
    // A slide that has looped ends here.
    if (tile == nullptr || slideLooped) {
        return false;
    }
    // A pushed monkey has `moved` reset to 0 and raised on its first cell, so it slides exactly
    // one cell.
    if (tile->id == TTile::MONKEY_TILE && tile->moved > 0) {
        return false;
    }
    // While waiting on a teleporter, only the tile's own cell is checked.
    if (moveDirection == S::WAITING) {
        return IsItPossibleToMoveItemTo(tile->posX, tile->posY);
    }
    if (!IsDirection(moveDirection)) {
        return false;
    }
    return IsItPossibleToMoveItemTo(tile->posX + S::StepX(moveDirection),
                                    tile->posY + S::StepY(moveDirection));
}

void TLevel::MoveTilesAround(bool toNextCell) {
    if (hoveredTile == nullptr) {
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        return;
    }
    // WAITING always reaches DoMove, which hands over to TeleporterExit.
    if (IsMovingPossible() || moveDirection == S::WAITING) {
        DoMove(toNextCell);
    }
    // DoMove may clear or replace the hovered tile, so it is checked again before ending the move.
    if (hoveredTile != nullptr && !IsMovingPossible() && moveDirection != S::WAITING) {
        EndMove();
    }
}

void TLevel::EndMove() {
    slideLooped = false;
    // RemoveMatches reads hoveredTile, so the hovered tile is cleared only after it runs; spikes
    // rise after matches so they can take freshly emptied cells.
    MarkChanged(LAYER_GAME, hoveredTile->posX, hoveredTile->posY);
    hoveredTile->offX = 0;
    hoveredTile->offY = 0;
    RemoveMatches();
    UpdateSpikes();
    Services().PlaySfx("collision.ogg");
    selected = false;
    SetHoveredTile(nullptr);
    // A paint pot has already set the waiting state and saved the board, so the state is saved
    // only if that has not happened.
    if (state != STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        AddLevelState();
    }
    CheckForLevelCompleted();
    // The smash hint is shown once, then cleared from the profile.
    if (Services().ProfileSmashHint() && AreThereAnyMatchesLeft()) {
        Services().PushEvent(TGameEventRequester::Create(
            Services().Text("levelHints", "smashHint"), TGameEventRequester::MESSAGE, "", nullptr));
        Services().ProfileClearSmashHint();
    }
}

void TLevel::DoMove(bool toNextCell) {
    TTile* tile = hoveredTile;
    const int step = TLevelStates::MOVING_SPEED;
    int nx = tile->posX;
    int ny = tile->posY;
    MarkChanged(LAYER_GAME, nx, ny);
    // A frame moves the tile by its speed; the frames that only move it within its cell
    // change nothing else, so toNextCell takes them all at once, to the same offset.
    switch (moveDirection) {
        case S::DIR_LEFT:
            do {
                tile->offX -= step;
            } while (toNextCell && tile->offX >= -37);
            if (tile->offX < -37) {
                tile->offX += 38;
                nx -= 1;
            }
            break;
        case S::DIR_RIGHT:
            do {
                tile->offX += step;
            } while (toNextCell && tile->offX <= 37);
            if (tile->offX > 37) {
                tile->offX -= 38;
                nx += 1;
            }
            break;
        case S::DIR_UP:
            do {
                tile->offY -= step;
            } while (toNextCell && tile->offY >= -37);
            if (tile->offY < -37) {
                tile->offY += 38;
                ny -= 1;
            }
            break;
        case S::DIR_DOWN:
            do {
                tile->offY += step;
            } while (toNextCell && tile->offY <= 37);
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
    // While the tile is still within its cell, nothing else on the board changes.
    if (nx == tile->posX && ny == tile->posY) {
        return;
    }
    // The owning pointer leaves the old cell before the position changes, then goes into the new
    // cell.
    TTilePtr moving = std::move(playfield[LAYER_GAME][size_t(tile->posX)][size_t(tile->posY)]);
    MarkChanged(LAYER_GAME, tile->posX, tile->posY);
    tile->posX = nx;
    tile->posY = ny;
    PutInto(LAYER_GAME, std::move(moving));
    UpdateUnderlayingCoins(nx, ny);
    ApplySpecialTiles(tile);
    // ApplySpecialTiles may hand the slide to a monkey, and the visit is noted only for the tile
    // still sliding.
    if (hoveredTile == tile) {
        NoteSlideVisit(tile);
    }
}

// Directions act as bit flags in a per-cell mask. Entering a cell again in a direction already
// recorded there, as in a ring of arrows, sets slideLooped, which stops the slide.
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
            // The offset is zeroed so the tile sets off in the new direction from the cell's
            // centre.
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
            teleporter = TTeleporter::Create(Services(), float(tile->GetScreenX()),
                                             float(tile->GetScreenY()), float(target->GetScreenX()),
                                             float(target->GetScreenY()), effect, tile, tx, ty,
                                             S::TDirection(moveDirection));
            // The tile leaves the board with factor 0, so no score is given; it returns when
            // TeleporterExit puts it back.
            RemoveTile(x, y, 0);
            // WAITING routes the next frames to TeleporterExit until the flight lands.
            moveDirection = S::WAITING;
        } else if (floor->id == TTile::PAINT_POT) {
            // The pot is used up, and the slide ends on it with the board saved.
            TakeOut(LAYER_SPECIALS, x, y);
            tile->Ink();
            StartExplosion(tile->CentreX(), tile->CentreY(), "Recolour");
            state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
            Services().PlaySfx("recolour_hit.ogg");
            AddLevelState();
        } else if (floor->id == TTile::SPIKE_BASE) {
            MarkChanged(LAYER_SPECIALS, x, y);
            // The spike is remembered and rises in UpdateSpikes once its cell is empty.
            spikeFloors.Add(TBoardState::Cell(LAYER_SPECIALS, x, y));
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
    if (target->id == TTile::MONKEY_TILE && tile->id != TTile::MONKEY_TILE) {
        // The push passes on; the tile that hit stays, at rest in its cell.
        tile->offX = 0;
        tile->offY = 0;
        SetHoveredTile(target);
        target->moved = 0;
        MarkChanged(LAYER_GAME, tx, ty);
    } else if (target->id == TTile::DYNAMITE) {
        DetonateDynamite(target, moveDirection == S::DIR_UP || moveDirection == S::DIR_DOWN);
    } else if (target->id == TTile::STOPPER) {
        // Factor 0.25 gives int(25 * 0.25) = 6 points, plus 17 if it stood on a golden field.
        StartExplosion(target->CentreX(), target->CentreY(), RandomExplodeName(1, 46));
        RemoveTile(tx, ty, 0.25);
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        Services().PlaySfx("explosion1.ogg");
        // The stopper may have stood on the last golden field.
        CheckForLevelCompleted();
    }
}

// Scans row by row from the cell after (x, y), wrapping at the end. With no other teleporter, the
// full cycle of WIDTH * HEIGHT steps ends on (x, y) itself.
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
    const int ex = teleporter->mapDX + S::StepX(dir);
    const int ey = teleporter->mapDY + S::StepY(dir);
    const TTile* ahead = GetTile(LAYER_GAME, ex, ey);
    // The exit is also open when the cell ahead holds a destroyable tile of the same kind, which
    // the slider then matches.
    bool open = IsItPossibleToMoveItemTo(ex, ey) ||
                (ahead != nullptr && ahead->IsDestroyable() && ahead->id == tile->id);
    // A tile resting on the target teleporter would be overwritten: treat that exit as shut.
    if (GetTile(LAYER_GAME, teleporter->mapDX, teleporter->mapDY) != nullptr) {
        open = false;
    }
    // The first time the exit is shut, the flight turns back; if it is shut again after the
    // reversal, the tile stays put.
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
    // The tile goes back at its position, either the target teleporter or its entry cell.
    PutInto(LAYER_GAME, ReleaseHovered(tile));
    moveDirection = teleporter->direction;
    if (open) {
        // Coming out of the same teleporter the same way twice in one slide would repeat
        // the flight for ever (two teleporters facing each other): the slide ends there.
        NoteSlideVisit(tile);
    }
    // The flight effect is faded out and dropped from the list of effects in play.
    if (teleporter->particleEffect != 0) {
        Services().SoftKillParticle(teleporter->particleEffect);
        std::erase(particlesDynamic, teleporter->particleEffect);
    }
    teleporter.reset();
}

// ---------------------------------------------------------------- coins, matches, score

void TLevel::UpdateUnderlayingCoins(int x, int y) {
    const TTile* coin = GetTile(LAYER_COINS, x, y);
    // A slider passing over a coin picks it up.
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
    TCoin::Create(*world, float(x), float(y), coinSize);
    noOfCoins -= 1;
    // The check is for exact zero, so the message shows once, on the last coin.
    if (noOfCoins == 0) {
        Services().ShowMessage(Services().Text("ingameMessages", "allCoinsDiscovered"), "", false,
                               false);
    }
}

bool TLevel::AreTheTilesTheSame(int x1, int y1, int x2, int y2) const {
    const TTile* a = GetTile(LAYER_GAME, x1, y1);
    const TTile* b = GetTile(LAYER_GAME, x2, y2);
    // An empty cell on either side, including one off the board, is no match.
    return a != nullptr && b != nullptr && a->id == b->id;
}

// Walks from the stopped tile in the move direction while the next tile has the same id. Example:
// a tile stopping at (2,4) after sliding right, with the same id at (3,4) and (4,4), gives count 3
// and marks all three cells. The stopped tile is marked only when at least one partner is found.
void TLevel::RemoveMatches() {
    TTile* stopped = hoveredTile;
    if (stopped == nullptr || !stopped->IsDestroyable()) {
        return;
    }
    // The matched line, taken in column then row order (the order effects and sounds
    // start in).
    std::array<int, std::max(WIDTH, HEIGHT)> marks{};
    size_t marked = 0;
    int count = 1;
    bool matched = false;
    int x = stopped->posX;
    int y = stopped->posY;
    const int dx = S::StepX(moveDirection);
    const int dy = S::StepY(moveDirection);
    if (dx != 0 || dy != 0) {
        while (AreTheTilesTheSame(x, y, x + dx, y + dy)) {
            if (marked == 0) {
                marks[marked++] = x * HEIGHT + y;
            }
            marks[marked++] = (x + dx) * HEIGHT + y + dy;
            x += dx;
            y += dy;
            count += 1;
            matched = true;
        }
    }
    std::sort(marks.begin(), marks.begin() + std::ptrdiff_t(marked));
    // With the parrot and no match, the stopped tile and the tile it hit are both recoloured.
    if (parrot && !matched) {
        TTile* next = GetTile(LAYER_GAME, x + dx, y + dy);
        if (next != nullptr && next != stopped && next->IsDestroyable()) {
            MarkChanged(LAYER_GAME, stopped->posX, stopped->posY);
            MarkChanged(LAYER_GAME, next->posX, next->posY);
            stopped->Ink();
            next->Ink();
        }
    }
    if (count > 1) {
        Services().ReportMatch(count);
    }
    // Example: with comboCounter 1 and count 3, the factor is 6, so each tile gives 150 points and
    // a golden field under it gives 420 more.
    const int factor = (comboCounter + 1) * count;
    bool anyMarked = false;
    bool monkeyFreed = false;
    for (size_t m = 0; m < marked; ++m) {
        const int cx = marks[m] / HEIGHT;
        const int cy = marks[m] % HEIGHT;
        anyMarked = true;
        const std::string effectName = RandomExplodeName(1, 46);
        const TTile* tile = GetTile(LAYER_GAME, cx, cy);
        if (tile != nullptr && tile->id == TTile::MONKEY_TILE) {
            monkeyFreed = true;
        }
        const TTile* floor = GetTile(LAYER_SPECIALS, cx, cy);
        // A frozen tile in a match only loses its ice and stays on the board.
        if (floor != nullptr && floor->id == TTile::ICE) {
            state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
            StartExplosion(TTile::CellCentreX(cx), TTile::CellCentreY(cy), "Explode 27");
            TakeOut(LAYER_SPECIALS, cx, cy);
            Services().PlaySfx("icebreak.ogg");
        } else {
            Services().LaunchParticle(effectName, float(TTile::CellCentreX(cx)),
                                      float(TTile::CellCentreY(cy)));
            Services().PlaySfx("explosion1.ogg");
            TLQExplosion::Create(*world, TTile::CellCentreX(cx), TTile::CellCentreY(cy));
            RemoveTile(cx, cy, float(factor));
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
    // A move without a match resets the combo; each further matching move raises it.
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
    // Out-of-board cells are ignored. Gold is scored and counted down only when the tile is taken
    // off it.
    if (!IsPositionAvailable(x, y)) {
        return;
    }
    TakeOut(LAYER_GAME, x, y);
    AddScore(int(25.0 * double(factor)));
    const TTile* floor = GetTile(LAYER_SPECIALS, x, y);
    if (floor != nullptr && floor->id == TTile::GOLDEN_FIELD) {
        goldenFieldsCount -= 1;
        TakeOut(LAYER_SPECIALS, x, y);
        AddScore(int(70.0 * double(factor)));
    }
}

void TLevel::UpdateSpikes() {
    // Only the cells where a spike was activated can hold one; a spike that rose or went
    // is forgotten.
    TCellSet risen;
    // Each cell is forgotten once its spike has risen or its floor is no longer an activated
    // spike. A spike rises by moving the floor tile into the game layer, and only when that cell
    // is empty.
    spikeFloors.ForEach([&](int cell) {
        const size_t x = size_t(TBoardState::XOf(cell));
        const size_t y = size_t(TBoardState::YOf(cell));
        TTilePtr& floor = playfield[LAYER_SPECIALS][x][y];
        if (!floor || floor->id != TTile::SPIKE_ACTIVATED) {
            risen.Add(cell);
        } else if (!playfield[LAYER_GAME][x][y]) {
            playfield[LAYER_GAME][x][y] = std::move(floor);
            MarkChanged(LAYER_SPECIALS, int(x), int(y));
            MarkChanged(LAYER_GAME, int(x), int(y));
            risen.Add(cell);
            Services().PlaySfx("woodbang.ogg");
        }
    });
    spikeFloors.Remove(risen);
}

void TLevel::CheckForLevelCompleted() {
    levelCompleted = IsBoardClear();
    // When only golden fields remain and no required pieces are left, the player is told to match
    // on the plates.
    if (!levelCompleted && goldenFieldsCount > 0 && !RequiredPieceLeft()) {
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
            // Checking only right and down neighbours finds every adjacent pair once.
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
    // Completion waits for flying coins, bananas and an active monkey to finish.
    if (TCoin::Count(*world) > 0 || TBanana::Count(*world) > 0 || monkey.IsActive()) {
        return false;
    }
    levelCompleteDelay += 1;
    // After 61 waiting frames it reports true once and clears the flag, so FinishLevel runs a
    // single time.
    if (levelCompleteDelay > 60) {
        levelCompleted = false;
        return true;
    }
    return false;
}
