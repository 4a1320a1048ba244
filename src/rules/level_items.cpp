// Everything on the board that is not a sliding move: items, clicks, blasts with their
// delayed destructions, undo snapshots, and the life of a level.
#include "app/byte_stream.h"
#include "app/game_event.h"
#include "rules/board_player.h"
#include "rules/board_services.h"
#include "rules/explosion.h"
#include "rules/game.h"
#include "rules/hint_arrow.h"
#include "rules/item_delay.h"
#include "rules/level.h"
#include "rules/score_listener.h"

// ---------------------------------------------------------------- items

bool TLevel::PickUpItem(int x, int y) {
    // Only a usable tile on the game layer can be lifted. It becomes the hovered, selected tile
    // and is taken out of its cell, and the board stays in STATE_USE_SPECIAL_ITEM until
    // DropSpecialItem returns it to waiting.
    TTile* item = GetTile(LAYER_GAME, x, y);
    if (item == nullptr || !item->IsUsable()) {
        return false;
    }
    SetHoveredTile(item);
    selected = true;
    // Lifting an item leaves the floor under it as it was: only a match or a blast takes a
    // golden field. The item keeps posX/posY as its home cell.
    TakeOut(LAYER_GAME, x, y);
    state = STATE_USE_SPECIAL_ITEM;
    return true;
}

bool TLevel::CanDropSpecialItem(int x, int y) const {
    return hoveredTile != nullptr &&
           ItemMayDrop(hoveredTile->id, hoveredTile->posX, hoveredTile->posY, x, y);
}

// The rules per item. A hammer may go on any tile but a hint tile, never onto a teleporter floor,
// and on an empty cell only when that cell is its home. A stopper may go on any empty cell, home
// included. A brush may go only on an inkable tile, and a rotator only on an arrow floor. Every
// other id is refused. Example: a hammer carried from (2,3) may go back to (2,3), but not to an
// empty (5,5).
bool TLevel::ItemMayDrop(int itemId, int homeX, int homeY, int x, int y) const {
    if (!IsPositionAvailable(x, y)) {
        return false;
    }
    const bool home = x == homeX && y == homeY;
    // The item's own cell counts as empty: carried, the item is no longer in it.
    const TTile* g = home ? nullptr : GetTile(LAYER_GAME, x, y);
    const TTile* s = GetTile(LAYER_SPECIALS, x, y);
    switch (itemId) {
        case TTile::HAMMER:
            return (g == nullptr || g->id != TTile::HINT_TILE) &&
                   (s == nullptr || s->id != TTile::TELEPORTER) && (g != nullptr || home);
        case TTile::STOPPER:
            return g == nullptr;
        case TTile::BRUSH:
            return g != nullptr && g->IsInkable();
        case TTile::ROTATOR:
            return s != nullptr && TTile::IsArrow(s->id);
        default:
            return false;
    }
}

// With nothing carried, there is nothing to drop, and the board just goes back to waiting.
void TLevel::DropSpecialItem(int x, int y) {
    TTile* item = hoveredTile;
    if (item == nullptr) {
        state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
        return;
    }
    if (CanDropSpecialItem(x, y)) {
        TTile* g = GetTile(LAYER_GAME, x, y);
        TTile* s = GetTile(LAYER_SPECIALS, x, y);
        switch (item->id) {
            case TTile::HAMMER:
                item->posX = x;
                item->posY = y;
                // The drop rules allow an empty target only at the hammer's home cell, so this
                // branch puts the hammer back. Otherwise the hammer breaks the tile there and is
                // used up.
                if (g == nullptr) {
                    PutInto(LAYER_GAME, ReleaseHovered(item));
                    Services().PlaySfx("hammer.ogg");
                } else {
                    Services().PlaySfx("hammer_destroy.ogg");
                    const int cx = TTile::CellCentreX(x);
                    const int cy = TTile::CellCentreY(y);
                    // Ice under the struck tile is taken out before the tile itself is removed,
                    // and RemoveTile gets a smaller factor in this case.
                    if (s != nullptr && s->id == TTile::ICE) {
                        Services().LaunchParticle("Explode 27", float(cx), float(cy));
                        TakeOut(LAYER_SPECIALS, x, y);
                        TLQExplosion::Create(*world, cx, cy);
                        RemoveTile(x, y, 0.1f);
                    } else {
                        TLQExplosion::Create(*world, cx, cy);
                        Services().LaunchParticle(RandomExplodeName(1, 46), float(cx), float(cy));
                        RemoveTile(x, y, 0.25f);
                    }
                    SetHoveredTile(nullptr);
                }
                break;
            case TTile::STOPPER:
                item->posX = x;
                item->posY = y;
                PutInto(LAYER_GAME, ReleaseHovered(item));
                break;
            // The cell is marked changed before Ink, because the tile changes its kind in place
            // and does not move.
            case TTile::BRUSH:
                StartExplosion(g->CentreX(), g->CentreY(), "Recolour");
                MarkChanged(LAYER_GAME, x, y);
                g->Ink();
                selected = false;
                SetHoveredTile(nullptr);
                Services().PlaySfx("recolour_brush.ogg");
                break;
            case TTile::ROTATOR:
                selected = false;
                SetHoveredTile(nullptr);
                MarkChanged(LAYER_SPECIALS, x, y);
                s->Rotate(Services());
                StartExplosion(s->CentreX(), s->CentreY(), "Explode 6");
                break;
            default:
                break;
        }
        // A successful use is a step of its own in the undo history. The completion check follows,
        // because a hammer or a brush may have cleared the last piece.
        AddLevelState();
        // Whatever the item did, the board may have nothing left to do now.
        CheckForLevelCompleted();
    } else {
        // A refused drop returns the item to posX/posY, which PickUpItem left as its home cell.
        if (item->id == TTile::HAMMER) {
            Services().PlaySfx("hammer.ogg");
        }
        PutInto(LAYER_GAME, ReleaseHovered(item));
        selected = false;
        SetHoveredTile(nullptr);
    }
    state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
}

void TLevel::UpdateSpecialItems() {
    // An item is carried only by hand; code drops it at once (UseItem).
    if (world->player != nullptr) {
        world->player->UpdateSpecialItems(*this);
    }
}

// Plays an item use from code as a pick-up followed at once by a drop. A frozen item is reported
// as MOVE_NOT_SELECTABLE. A refused target still goes through DropSpecialItem, which sends the
// item home before MOVE_BLOCKED is returned.
TLevel::TMoveResult TLevel::UseItem(int x, int y, int tx, int ty) {
    TMoveResult why = MOVE_STARTED;
    const TTile* item = TileToActOn(x, y, MOVE_NOT_SELECTABLE, why);
    if (item == nullptr) {
        return why;
    }
    if (!item->IsUsable()) {
        return MOVE_NOT_SELECTABLE;
    }
    PickUpItem(x, y);
    if (!CanDropSpecialItem(tx, ty)) {
        DropSpecialItem(tx, ty);  // goes home
        return MOVE_BLOCKED;
    }
    DropSpecialItem(tx, ty);
    return MOVE_STARTED;
}

// ---------------------------------------------------------------- clicks

TLevel::TMoveResult TLevel::ClickTile(int x, int y) {
    TMoveResult why = MOVE_STARTED;
    TTile* tile = TileToActOn(x, y, MOVE_NOT_SELECTABLE, why);
    if (tile == nullptr) {
        return why;
    }
    // Only hint tiles and skulls answer a click; any other tile is refused without a change.
    if (tile->id == TTile::HINT_TILE) {
        ClickHintTile(tile);
        return MOVE_STARTED;
    }
    if (tile->id == TTile::SKULL) {
        ClickSkull(tile);
        return MOVE_STARTED;
    }
    return MOVE_NOT_SELECTABLE;
}

void TLevel::ClickHintTile(TTile* tile) {
    // The blast picture is drawn at random from seven effect numbers. The hint arrow is removed
    // before the tile, so it does not outlive it.
    static const int effects[] = {30, 31, 32, 33, 34, 41, 45};
    const std::string name = "Explode " + std::to_string(effects[Services().Rand(0, 6)]);
    if (tile->hintArrow != nullptr) {
        THintArrow::Remove(*world, tile->hintArrow);
        tile->hintArrow = nullptr;
    }
    DestroyTile(tile->posX, tile->posY, 0, name);
    Services().PlaySfx("open_hintwindow.ogg");
    // A hint tile may take the last golden field with it.
    CheckForLevelCompleted();
}

void TLevel::ClickSkull(TTile* skull) {
    ActivateSkull(skull);
    SetHoveredTile(nullptr);
    selected = false;
    Services().PlaySfx("explosion1.ogg");
}

// A null tile does nothing. An empty effect name means a random blast. A message requester with
// the tile's text is pushed before the tile is removed, and the destruction is saved as an undo
// step.
void TLevel::DestroyTile(int x, int y, float factor, const std::string& effectName) {
    TTile* tile = GetTile(LAYER_GAME, x, y);
    if (tile == nullptr) {
        return;
    }
    const std::string name = effectName.empty() ? RandomExplodeName(1, 46) : effectName;
    StartExplosion(tile->CentreX(), tile->CentreY(), name);
    Services().PlaySfx("explosion1.ogg");
    if (tile == hoveredTile) {
        SetHoveredTile(nullptr);
        selected = false;
    }
    Services().PushEvent(
        TGameEventRequester::Create(tile->msg, TGameEventRequester::MESSAGE, "", nullptr));
    RemoveTile(x, y, factor);
    AddLevelState();
}

// ---------------------------------------------------------------- blasts

void TLevel::ActivateSkull(TTile* skull) {
    // The skull goes off at once. Its eight neighbours are visited in the listed order, and each
    // one a bomb can destroy is scheduled 10 frames after the one before. Example: three such
    // neighbours go off at delays 35, 45 and 55.
    const int x = skull->posX;
    const int y = skull->posY;
    TItemDelay::Destroy(*world, skull, 0, "Explode 30");
    int delay = 35;
    static const int around[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                     {1, 1},   {1, 0},  {1, -1}, {0, -1}};
    for (const auto& offset : around) {
        TTile* tile = GetTile(LAYER_GAME, x + offset[0], y + offset[1]);
        if (tile != nullptr && tile->IsDestroyableByBomb()) {
            TItemDelay::Destroy(*world, tile, delay,
                                "Explode " + std::to_string(Services().Rand(9, 10)));
            delay += 10;
        }
    }
}

// The skip flag makes the next AddLevelState take no snapshot. Two arms step outward from the
// dynamite, one each way, and an arm stops at the first cell that is empty, off the board or not
// destroyable. Each round schedules its tiles 3 frames after the round before, and the loop ends
// after a round that scheduled nothing. Example: dynamite at (4,4) with vertical true and
// destroyable tiles at (3,4), (2,4) and (5,4): the first round schedules both sides at 10, and the
// second schedules only (2,4), at 13.
void TLevel::DetonateDynamite(TTile* dynamite, bool vertical) {
    skipNextSaveState = true;
    TItemDelay::Destroy(*world, dynamite, 0, "Explode 30");
    // A tile coming from the side blows the column; one coming from above or below, the row.
    const int stepX = vertical ? 1 : 0;
    const int stepY = vertical ? 0 : 1;
    int arms[2][2] = {{dynamite->posX, dynamite->posY}, {dynamite->posX, dynamite->posY}};
    bool running[2] = {true, true};
    int delay = 10;
    static const int effects[] = {35, 38, 40};
    for (;;) {
        const std::string name = "Explode " + std::to_string(effects[Services().Rand(0, 2)]);
        Services().PlaySfx("explosion1.ogg");
        bool scheduled = false;
        for (int arm = 0; arm < 2; ++arm) {
            if (!running[arm]) {
                continue;
            }
            const int sign = arm == 0 ? -1 : 1;
            arms[arm][0] += sign * stepX;
            arms[arm][1] += sign * stepY;
            TTile* tile = GetTile(LAYER_GAME, arms[arm][0], arms[arm][1]);
            if (tile != nullptr && tile->IsDestroyable()) {
                TItemDelay::Destroy(*world, tile, delay, name);
                scheduled = true;
            } else {
                running[arm] = false;
            }
        }
        if (!scheduled) {
            break;
        }
        delay += 3;
    }
}

// Every pending record loses one frame per call, and a record fires once its count drops below
// zero. A delay of 0 fires on the first call, and one of 35 on the 36th. Due records are taken out
// of the list first and handled afterwards, so the list is not walked while tiles are removed.
void TLevel::UpdateDelayedItemsToDestroy() {
    auto& pending = world->itemDelays;
    std::vector<TItemDelay> due;
    for (size_t i = 0; i < pending.size();) {
        pending[i].dly -= 1;
        if (pending[i].dly < 0) {
            due.push_back(pending[i]);
            pending.erase(pending.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    for (const TItemDelay& record : due) {
        TTile* tile = record.tile;
        // A tile already gone (its record was dropped with it) is not on the board any more.
        if (tile == nullptr || GetTile(LAYER_GAME, tile->posX, tile->posY) != tile) {
            continue;
        }
        StartExplosion(tile->CentreX(), tile->CentreY(), record.effectName);
        const int x = tile->posX;
        const int y = tile->posY;
        RemoveTile(x, y, 0.5f);
        Services().PlaySfx("explosion1.ogg");
    }
    // Whenever the list is empty after this pass, including when nothing was pending at all, a
    // snapshot is taken and completion is checked.
    if (pending.empty()) {
        AddLevelState();
        CheckForLevelCompleted();
    }
}

// ---------------------------------------------------------------- undo

void TLevel::AddLevelState() {
    // The skip flag uses up exactly one call. A board that records no undo takes no snapshot.
    // Snapshot layout: the score, then the Save record, then the achievements string. Undo reads
    // them back in that order.
    if (skipNextSaveState) {
        skipNextSaveState = false;
        return;
    }
    if (!recordsUndo) {
        return;
    }
    TByteStream snapshot;
    // The points of the action just taken are still counting up: the position owns them.
    snapshot.WriteInt(levelscore + addLevelScore);
    Save(snapshot);
    snapshot.WriteString(Services().AchievementsSerialize());
    levelStates.push_back(snapshot.Data());
    undoCount += 1;
}

// The last snapshot is the position now shown. When the board is waiting and no blast is pending,
// it is dropped, so back() becomes the position before. With no snapshot left but moves made, the
// level restarts. The remaining back() stays in the list, so the next action pushes on top of it.
void TLevel::Undo() {
    skipNextSaveState = false;
    if (levelCompleted) {
        return;
    }
    // A blast still going off belongs to the action in progress: its snapshot is not taken
    // yet, so the last one is the position before it.
    const bool blasting = !world->itemDelays.empty();
    if (state == STATE_WAITING_FOR_PLAYERS_NEXT_MOVE && !blasting && !levelStates.empty()) {
        levelStates.pop_back();
    }
    if (monkey.IsActive()) {
        Services().PlayIngameMusic();
    }
    if (levelStates.empty()) {
        if (undoCount > 0) {
            Restart(false);
        }
        return;
    }
    undoCount -= 1;
    TByteStream stream(levelStates.back());
    ClearLevel();
    ClearDynamicParticles();
    // The saved score is read first and the counting points are dropped, then Load continues with
    // the cell record.
    levelscore = stream.ReadInt();
    addLevelScore = 0;  // points still counting belong to the position undone
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateScore(globalscore + levelscore);
    }
    Load(stream);
    InitGoldenFieldsCount();
    Services().PushEvent(TGameEventFlashPlayfield::Create());
    selected = false;
    // An undo counts as a move; the achievements are read from the rest of the snapshot.
    SetMoves(moves + 1);
    Services().AchievementsDeSerialize(stream.ReadString(stream.Remaining()));
}

// Ignored once the level is completed. Otherwise achievements return to their state at the level's
// start, and the same level is loaded again without the get-ready message.
void TLevel::Restart(bool clearEffects) {
    skipNextSaveState = false;
    if (levelCompleted) {
        return;
    }
    if (monkey.IsActive()) {
        Services().PlayIngameMusic();
    }
    undoCount = 0;
    ResetAchievements();
    Services().PushEvent(TGameEventFlashPlayfield::Create());
    InitAndLoad(id, clearEffects, false);
}

void TLevel::ResetAchievements() {
    Services().AchievementsDeSerialize(achievementsAtStart);
}

void TLevel::SnapshotAchievements() {
    achievementsAtStart = Services().AchievementsSerialize();
}

// ---------------------------------------------------------------- the life of a level

void TLevel::Init(int levelIndex, bool clearEffects, bool showGetReady) {
    (void)showGetReady;
    // Resets the score, counters, undo history and pointer state, and empties the board. The level
    // index is stored before the listener is told about it.
    skipNextSaveState = false;
    levelCompleted = false;
    THintArrow::Init(*world);
    TLQExplosion::Init(*world);
    SnapshotAchievements();
    timer = Services().Millisecs();
    levelscore = 0;
    globalscore = 0;
    // Points still counting up belong to the attempt that earned them, never to this one.
    addLevelScore = 0;
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateScore(0);
    }
    comboCounter = 0;
    allCoins = 0;
    coinsCollected = 0;
    bananasCollected = 0;
    bananasLaunched = 0;
    levelCompleteDelay = 0;
    levelStates.clear();
    ClearLevel();
    id = levelIndex;
    SetMoves(0);
    SetHoveredTile(nullptr);
    selected = false;
    arrowDirection = TLevelStates::DIR_NONE;
    moveDirection = TLevelStates::DIR_NONE;
    state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
    if (clearEffects) {
        ClearStaticParticles();
    }
    ClearDynamicParticles();
    if (onLevelInit) {
        onLevelInit(id);
    }
    undoCount = 0;
}

// Only the specials layer is counted.
void TLevel::InitGoldenFieldsCount() {
    goldenFieldsCount = 0;
    for (int x = 0; x < WIDTH; ++x) {
        for (int y = 0; y < HEIGHT; ++y) {
            if (GetId(LAYER_SPECIALS, x, y) == TTile::GOLDEN_FIELD) {
                goldenFieldsCount += 1;
            }
        }
    }
}

// Coins are counted on every layer; allCoins is set to the same number.
void TLevel::InitCoinsCount() {
    noOfCoins = 0;
    for (const auto& layer : playfield) {
        for (const auto& column : layer) {
            for (const TTilePtr& tile : column) {
                noOfCoins += tile && tile->id == TTile::COIN ? 1 : 0;
            }
        }
    }
    allCoins = noOfCoins;
}

// An index outside the whole records ends the game. The verdict is ISLAND_DONE when the index is
// not negative, the set has records and the header declares no more than were read; otherwise it
// is LEVEL_DAMAGED. Example: 18 whole records with 20 declared makes index 18 damaged, while 20 of
// 20 makes index 20 a finished island.
bool TLevel::InitAndLoad(int levelIndex, bool clearEffects, bool showGetReady) {
    InitLevelCount();
    if (levelIndex < 0 || levelIndex >= levelCount) {
        Services().PushEvent(TGameEventGameOver::Create(levelIndex >= 0 && levelCount > 0 &&
                                                                DeclaredLevelCount() <= levelCount
                                                            ? TGameEventGameOver::ISLAND_DONE
                                                            : TGameEventGameOver::LEVEL_DAMAGED));
        return false;
    }
    Init(levelIndex, clearEffects, showGetReady);
    if (!LoadLevel(id)) {
        // A damaged level ends the game like a level beyond the set.
        ClearLevel();
        Services().PushEvent(TGameEventGameOver::Create(TGameEventGameOver::LEVEL_DAMAGED));
        return false;
    }
    if (world->scorePanel != nullptr) {
        world->scorePanel->SetParrot(parrot);
    }
    if (showGetReady) {
        Services().ShowMessage(Services().Text("ingameMessages", "getReady"),
                               Services().Text("ingameMessages", "getReadySubText"), true, true,
                               TGameEventGetReadyVoiceOver::Create());
    }
    const std::string& island = Services().Game().GetIslandName();
    levelscore = 0;
    // The global score is the profile's score for this island and level; the panel also shows the
    // best move count as par.
    globalscore = Services().ProfileGameScore(island, levelIndex);
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateScore(globalscore + levelscore);
        world->scorePanel->UpdatePar(Services().LevelBestMoves(island, id));
    }
    InitGoldenFieldsCount();
    if (clearEffects) {
        Services().ClearForegroundParticles();
        InitializeTeleporters();
    }
    return true;
}

void TLevel::CreateGetReadyMessageVoiceOver() {
    static const char* const voices[] = {"vready.ogg",    "varr.ogg",   "vyoho.ogg",
                                         "vshipahoy.ogg", "vjolly.ogg", "vmap.ogg"};
    const int pick = Services().Rand(0, 5);
    Services().PlaySfx(voices[pick]);
    // The fifth voice gets a talk event with 2, every other one with 1.
    Services().PushEvent(TGameEventTalk::Create(pick == 4 ? 2 : 1));
}

void TLevel::ClearDynamicParticles() {
    for (int effect : particlesDynamic) {
        Services().HardKillParticle(effect);
    }
    particlesDynamic.clear();
}

void TLevel::ClearStaticParticles() {
    for (int effect : particlesStatic) {
        Services().HardKillParticle(effect);
    }
    particlesStatic.clear();
}

void TLevel::CompleteAndGoToNextLevel() {
    InitAndLoad(id + 1, true, true);
}

// The timer turns from a start time into the play time. If the game's current level is the last
// one, the game is reported completed and the achievements are snapshotted. The score is recorded
// in the profile, and the current level moves on to the next index.
void TLevel::FinishLevel() {
    timer = Services().Millisecs() - timer;
    // A big last match may still be counting up: the record gets all of it.
    levelscore += addLevelScore;
    addLevelScore = 0;
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateScore(globalscore + levelscore);
    }
    TGame& game = Services().Game();
    if (game.GetCurrentLevel() + 1 < levelCount) {
        Services().PushEvent(TGameEventLevelCompleted::Create());
    } else {
        Services().ReportGameCompleted(TGameEventLevelCompleted::Create());
        SnapshotAchievements();
    }
    Services().ProfileAddLevelScore(game.GetIslandName(), id, levelscore, timer, moves,
                                    coinsCollected, bananasCollected);
    Services().ProfileSave();
    game.SetCurrentLevel(id + 1);
}

// ---------------------------------------------------------------- actor events

bool TLevel::HandleActorEvent(const TGameEvent& event) {
    switch (event.id) {
        case TGameEvent::ADD_SCORE:
            AddScore(static_cast<const TGameEventAddScore&>(event).score);
            return true;
        case TGameEvent::COIN_COLLECTED: {
            const auto& coin = static_cast<const TGameEventCoinCollected&>(event);
            coinsCollected += 1;
            Services().LaunchParticle("Coin " + std::to_string(Services().Rand(1, 4)),
                                      float(coin.x), float(coin.y));
            TLQExplosion::Create(*world, coin.x, coin.y);
            Services().ReportCoin();
            // The pan follows the coin's x: 0 gives -1, 400 gives 0, and 800 gives 1.
            Services().PlaySfx("coins.ogg", 1.0f, -1.0f + 2.0f * float(coin.x) / 800.0f);
            return true;
        }
        case TGameEvent::BANANA_COLLECTED: {
            const auto& banana = static_cast<const TGameEventBananaCollected&>(event);
            Services().LaunchParticle(RandomExplodeName(9, 18), float(banana.x), float(banana.y));
            bananasCollected += 1;
            Services().ReportBanana();
            TLQExplosion::Create(*world, banana.x, banana.y);
            Services().PlaySfx("banana_collect.ogg");
            return true;
        }
        case TGameEvent::BANANA_LAUNCHED:
            bananasLaunched += 1;
            return true;
        default:
            return false;
    }
}
