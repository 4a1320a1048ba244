// The board: a 10 x 10 grid of cells on three layers (hidden coins, game tiles, floor
// markings) and the rules of a sliding move. The board neither draws nor reads the mouse: the
// board view (board_view/) draws it and the board pointer (board_input/) plays it by hand
// through TBoardPlayer. A board is a value of its own: its module state lives in its world
// (board_world.h) and everything outside it is reached through the world's services, so any number
// of boards can live in one process without disturbing each other or the running game.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/board_player.h"
#include "rules/board_state.h"
#include "rules/board_world.h"
#include "rules/level_states.h"
#include "rules/monkey.h"
#include "rules/move.h"
#include "rules/sprite_list.h"
#include "rules/teleporter.h"
#include "rules/tile.h"

class TBoardServices;
class TByteStream;
class TGameEvent;
class TScoreListener;
struct TLevelSetContents;

class TLevel {
  public:
    static constexpr int WIDTH = 10;
    static constexpr int HEIGHT = 10;
    static constexpr int LAYERS = 3;
    static constexpr int LAYER_COINS = 0;
    static constexpr int LAYER_GAME = 1;
    static constexpr int LAYER_SPECIALS = 2;
    static constexpr int STATE_WAITING_FOR_PLAYERS_NEXT_MOVE = 0;
    static constexpr int STATE_MOVE_TILES = 1;
    static constexpr int STATE_USE_SPECIAL_ITEM = 2;

    // Why a move started from code was refused.
    enum TMoveResult {
        MOVE_STARTED = 0,
        MOVE_BUSY,           // the board is not waiting for a move
        MOVE_NO_TILE,        // nothing on the game layer there
        MOVE_NOT_MOVABLE,    // the tile cannot be slid (or stands on ice)
        MOVE_BLOCKED,        // no free neighbour in that direction
        MOVE_NOT_SELECTABLE  // a click found nothing to open or set off
    };

    // A board in a world of its own with these services (the game's own for the game's
    // board, which it gives a player, SetPlayer, that plays it by hand; without a player it
    // is driven only from code).
    explicit TLevel(TBoardServices& services);
    // The same with services the board keeps for itself (a board built from code).
    explicit TLevel(std::unique_ptr<TBoardServices> services);
    // A board in a world it shares with others (the levels of a set read together).
    explicit TLevel(TBoardWorld& world);
    ~TLevel();
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;

    TBoardWorld& World() const { return *world; }
    TBoardServices& Services() const { return world->services; }

    // --- geometry and cells ---
    static int GetPosXFromScreenX(int x, bool bounded);
    static int GetPosYFromScreenY(int y, bool bounded);
    TTile* GetTileFromScreenCoords(int x, int y, int layer) const;
    static bool IsPositionAvailable(int x, int y) {
        return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT;
    }
    bool IsItPossibleToMoveItemTo(int x, int y) const {
        return IsPositionAvailable(x, y) && !playfield[LAYER_GAME][size_t(x)][size_t(y)];
    }
    TTile* GetTile(int layer, int x, int y) const {
        if (layer < 0 || layer >= LAYERS || !IsPositionAvailable(x, y)) {
            return nullptr;
        }
        return playfield[size_t(layer)][size_t(x)][size_t(y)].get();
    }
    // -1 for an empty cell or a position off the board.
    int GetId(int layer, int x, int y) const {
        const TTile* tile = GetTile(layer, x, y);
        return tile != nullptr ? tile->id : -1;
    }
    // Puts a new tile of that kind into the cell (replacing what was there); id -1 empties it.
    TTile* SetTile(int layer, int x, int y, int id, const std::string& locaKey = "");

    // --- sizes, panel and player ---
    // The sizes of the pictures flying coins and the monkey's bananas are drawn with: they
    // fall by them. The board view hands them over with its pictures (TBoardView::Attach).
    void SetCoinSize(TSpriteSize size) { coinSize = size; }
    void SetBananaSize(TSpriteSize size) { monkey.SetBananaSize(size); }
    // The panel the board reports its score, par, moves and parrot to (null for none): the
    // game's score panel, or whoever listens in its place.
    void SetScore(TScoreListener* panel) { world->scorePanel = panel; }
    // Who plays this board by hand (null: moves come from code only). Borrowed.
    void SetPlayer(TBoardPlayer* hand) { world->player = hand; }

    void ClearLevel();

    // --- level-set file ---
    void Save(TByteStream& stream) const;
    // Reads one level record into the emptied board. False when the record is damaged (cut
    // short, or a key longer than the file or than any sane key); the board then holds what
    // was read before the damage.
    bool Load(TByteStream& stream);
    static bool SeekNextLevel(TByteStream& stream);
    // The level set this board plays, read once by the board's owner: the board opens no
    // file. Null (no set, or one that could not be read) leaves no level to load.
    void SetLevelSet(std::shared_ptr<const TLevelSetContents> set);
    void InitLevelCount();
    // The level count the set's header declares (0 when it cannot be read): more than the
    // whole records means the set was cut short.
    int DeclaredLevelCount() const;
    bool LoadLevel(int n);

    // --- moves and matches ---
    void AddScore(int points) { addLevelScore += points; }
    void UpdateScore();
    void Update();
    void DoMove(bool toNextCell = false);
    void ApplySpecialTiles(TTile* tile);
    void FindNextTeleporter(int x, int y, int& tx, int& ty) const;
    void UpdateUnderlayingCoins(int x, int y);
    void RemoveCoin(int x, int y);
    void LaunchCoin(int x, int y);
    // One frame of the slide, or (toNextCell) every frame until the tile enters its next cell.
    void MoveTilesAround(bool toNextCell = false);
    void UpdateSpikes();
    void CheckForLevelCompleted();
    bool AreThereAnyMatchesLeft() const;
    bool IsLevelCompleted();
    void RemoveMatches();
    void RemoveTile(int x, int y, float factor);
    bool AreTheTilesTheSame(int x1, int y1, int x2, int y2) const;
    bool IsMovingPossible() const;
    // Does the pending destructions, else asks the player for a move.
    void WaitingForPlayersNextMove();
    // The tile the player points at while the board waits (null for none).
    void HoverTile(TTile* tile);

    // Starts a move of the tile at (x, y) towards direction; the mouse starts its moves
    // through here too. Tools and solvers play through this.
    TMoveResult StartMove(int x, int y, int direction);
    // Plays any move: a slide (as above), a click (ClickTile) or an item use (UseItem).
    TMoveResult StartMove(const TMove& move);
    // Clicks the selectable tile at (x, y) (hint tile or skull), as the mouse does.
    TMoveResult ClickTile(int x, int y);
    // Picks up the usable item at (x, y) and drops it on (tx, ty), as the mouse does. A drop
    // the item cannot make puts it back home and is refused.
    TMoveResult UseItem(int x, int y, int tx, int ty);
    // Waiting for the player, nothing pending, no tile in flight.
    bool IsSettled() const;
    // Runs frames (Update) until the board has settled; false when it has not after
    // maxFrames (arrows in a ring keep a tile sliding for ever).
    bool RunUntilSettled(int maxFrames = 100000);
    // Plays the move under way to its settled end by the rules alone, without animation
    // frames: the slide goes from cell to cell, a teleporter flight lands at once and a
    // blast's destructions follow in their order. The result is the one Update reaches frame
    // by frame (it runs the same steps, spread over frames). False when the move has not
    // settled after maxSteps steps.
    bool ResolveMove(int maxSteps = 100000);
    // One step of ResolveMove: the next thing the rules do. False when nothing is under way.
    bool ResolveStep();
    // The completion test: no required piece and no golden field left. (The game's verdict,
    // levelCompleted, is this test run by CheckForLevelCompleted after an action.)
    bool IsBoardClear() const;
    // A quick test on a settled board that it can never be cleared from here: some piece
    // can never go. True is certain; false only means the test does not see it.
    bool CanNeverBeCleared() const;

    // --- the board as a value ---
    // The position of a settled board with everything the rules read: cells with their
    // hint keys, parrot, combo, score, moves, golden fields, coins and the level's
    // counters. Nothing outside the board is touched. Taken while a move runs, it holds
    // the cells as they stand (the tile in flight is not on a cell).
    TBoardState CaptureState() const;
    void CaptureState(TBoardState& out) const;
    // Puts the board into the captured position, settled and waiting for a move: actors,
    // pending blasts and effects stop, the undo history starts afresh, the panel (if any)
    // shows the restored score and moves.
    void RestoreState(const TBoardState& state);
    // The same, putting the position's tiles into the given cells only: the other cells must
    // hold the position's tiles already (a solver's board restores what its last action
    // changed, see ChangedCells). Every extra of those cells is among `state.extras`.
    void RestoreState(const TBoardState& state, const TCellSet& cells);
    // The cells whose tile was put or taken, moved, or changed kind or offset since
    // ForgetChanges; a full RestoreState counts as changing them all.
    const TCellSet& ChangedCells() const { return changedCells; }
    void ForgetChanges() { changedCells.Clear(); }
    // Hash of CaptureState(); equal positions hash equal.
    uint64_t Hash() const;

    // --- items, blasts and lifecycle ---
    void Restart(bool clearEffects);
    void Init(int levelIndex, bool clearEffects, bool showGetReady);
    // Called by every Init with the level's index, as the level starts: the game scene posts
    // its metric there. The board itself reports nothing outside its services.
    void SetLevelInitListener(std::function<void(int levelIndex)> listener) {
        onLevelInit = std::move(listener);
    }
    void InitGoldenFieldsCount();
    // False (and a game-over event) when the level is not in the set or is damaged.
    bool InitAndLoad(int levelIndex, bool clearEffects, bool showGetReady);
    void CreateGetReadyMessageVoiceOver();
    void InitializeTeleporters() {}
    void Undo();
    void AddLevelState();
    void ClearDynamicParticles();
    void ClearStaticParticles();
    void CompleteAndGoToNextLevel();
    void UpdateSpecialItems();
    bool PickUpItem(int x, int y);
    // Whether the carried item may be dropped on (x, y).
    bool CanDropSpecialItem(int x, int y) const;
    // Whether an item of that kind, carried from (homeX, homeY), may be dropped on (x, y).
    bool ItemMayDrop(int itemId, int homeX, int homeY, int x, int y) const;
    // Drops the carried item on (x, y), or sends it home when it may not go there.
    void DropSpecialItem(int x, int y);
    void ClickHintTile(TTile* tile);
    void ClickSkull(TTile* skull);
    void ResetAchievements();
    void SnapshotAchievements();
    void UpdateDelayedItemsToDestroy();
    void DetonateDynamite(TTile* dynamite, bool vertical);
    void ActivateSkull(TTile* skull);
    void DestroyTile(int x, int y, float factor, const std::string& effectName);
    void FinishLevel();
    // Moves made on this level (undo counts as one); mirrored to the score panel.
    int GetMoves() const { return moves; }
    // What the game scene does with the events of the board's actors: caught coins and
    // bananas (counted, shown, reported to the achievements), launched bananas and score.
    // False for any other event.
    bool HandleActorEvent(const TGameEvent& event);

    // --- the board's state, read-only: the rules change it through the operations above ---
    // `id`: the level's index in its set.
    int GetLevelIndex() const { return id; }
    // The editor renumbers its boards when levels move.
    void SetLevelIndex(int index) { id = index; }
    int GetState() const { return state; }
    int GetMoveDirection() const { return moveDirection; }
    const std::vector<std::string>& GetLevelStates() const { return levelStates; }
    int GetUndoCount() const { return undoCount; }
    // The running teleporter flight, or null.
    const TTeleporter* GetTeleporter() const { return teleporter.get(); }
    float GetTeleporterFrame() const { return teleporterFrame; }
    const std::vector<int>& GetParticlesDynamic() const { return particlesDynamic; }
    // The board is clear and waits out the completion delay (IsLevelCompleted asks whether
    // the delay is over).
    bool GetLevelCompleted() const { return levelCompleted; }
    // Forgets a completion so that Restart may run again (the editor, back from a play-test).
    void ClearLevelCompleted() { levelCompleted = false; }
    int GetLevelCompleteDelay() const { return levelCompleteDelay; }
    int GetGoldenFieldsCount() const { return goldenFieldsCount; }
    // The monkey actor; it keeps its own state through its operations.
    const TMonkey& GetMonkey() const { return monkey; }
    TMonkey& GetMonkey() { return monkey; }
    int GetGlobalscore() const { return globalscore; }
    int GetLevelscore() const { return levelscore; }
    // Earned and not yet counted into levelscore.
    int GetAddLevelScore() const { return addLevelScore; }
    // The clock at the level's start; once completed, the play time.
    int GetTimer() const { return timer; }
    // The level clock stood still for that long (the game paused): the start moves on.
    void ShiftTimer(int milliseconds) { timer += milliseconds; }
    int GetLevelCount() const { return levelCount; }
    int GetComboCounter() const { return comboCounter; }
    int GetNoOfCoins() const { return noOfCoins; }
    int GetAllCoins() const { return allCoins; }
    // Counts the coins on a board built cell by cell (Load counts them as it reads): both
    // the coins left and the coins the level started with.
    void InitCoinsCount();
    int GetCoinsCollected() const { return coinsCollected; }
    int GetBananasCollected() const { return bananasCollected; }
    int GetBananasLaunched() const { return bananasLaunched; }
    bool GetParrot() const { return parrot; }
    void SetParrot(bool on) { parrot = on; }
    // Off for a board that never undoes (a solver): no undo snapshots are taken.
    void SetRecordsUndo(bool on) { recordsUndo = on; }

    // What the player points at: the tile under the pointer (also the sliding tile and the
    // carried item, see HoverTile), whether the button went down on it, the dragged direction.
    const TTile* GetHoveredTile() const { return hoveredTile; }
    TTile* GetHoveredTile() { return hoveredTile; }
    bool GetSelected() const { return selected; }
    void SetSelected(bool on) { selected = on; }
    int GetArrowDirection() const { return arrowDirection; }
    void SetArrowDirection(int direction) { arrowDirection = direction; }

  private:
    // --- what the player points at ---
    TTile* hoveredTile = nullptr;
    bool selected = false;
    int arrowDirection = 0;

    // --- fields (the invariants: goldenFieldsCount is the golden cells, see SetTile; the
    // score and moves are mirrored to the panel; state changes only through the rules) ---
    int id = 0;
    std::array<std::array<std::array<TTilePtr, HEIGHT>, WIDTH>, LAYERS> playfield;
    std::vector<std::string> levelStates;
    int state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
    int noOfCoins = 0;
    int moveDirection = 0;
    int undoCount = 0;
    std::unique_ptr<TTeleporter> teleporter;
    std::vector<int> particlesStatic, particlesDynamic;
    bool levelCompleted = false;
    int levelCompleteDelay = 0;
    int goldenFieldsCount = 0;
    TMonkey monkey;
    int globalscore = 0;
    int levelscore = 0;
    int addLevelScore = 0;
    int timer = 0;
    int levelCount = 0;
    int comboCounter = 0;
    int allCoins = 0;
    int coinsCollected = 0, bananasCollected = 0, bananasLaunched = 0;
    std::string achievementsAtStart;
    float teleporterFrame = 0;
    bool parrot = false;
    int playTickSound = 0;
    bool skipNextSaveState = false;
    bool recordsUndo = true;

    // Takes a tile out of its cell. The tile that is moving, in flight or carried stays alive
    // off the board until the board lets go of it; any other tile is destroyed.
    void TakeOut(int layer, int x, int y);
    bool RequiredPieceLeft() const;
    // The tile at (x, y) a move may act on now; null with the reason when the board is busy,
    // the cell is empty or the tile is frozen in ice (`frozen` is the reason then).
    TTile* TileToActOn(int x, int y, TMoveResult frozen, TMoveResult& why) const;
    void SetHoveredTile(TTile* tile);
    void PutInto(int layer, TTilePtr tile);
    TTilePtr ReleaseHovered(TTile* tile);
    void BeginMove(int direction);
    // Notes the cell the sliding tile entered and the way it goes on; a second visit the
    // same way ends the slide, which would otherwise circle for ever.
    void NoteSlideVisit(const TTile* tile);
    void EndMove();
    void TeleporterExit();
    void StartExplosion(int cx, int cy, const std::string& effectName);
    std::string RandomExplodeName(int from, int to) const;

    void SetMoves(int n);
    void RestoreCells(const TBoardState& position, const TCellSet* cells);  // null: all
    void RestoreCell(int layer, int x, int y, int kind);
    void NoteSpike(int layer, int x, int y, int kind) {
        if (layer == LAYER_SPECIALS && kind == TTile::SPIKE_ACTIVATED) {
            spikeFloors.Add(TBoardState::Cell(layer, x, y));
        }
    }
    void MarkChanged(int layer, int x, int y) { changedCells.Add(TBoardState::Cell(layer, x, y)); }
    TTilePtr NewTile(int kind, int x, int y);
    void ReleaseTile(TTilePtr tile);

    std::unique_ptr<TBoardServices> ownServices;  // outlives the world that uses them
    std::unique_ptr<TBoardWorld> ownWorld;
    TBoardWorld* world;
    std::shared_ptr<const TLevelSetContents> levelSet;
    std::function<void(int levelIndex)> onLevelInit;
    int moves = 0;
    TSpriteSize coinSize;
    TTilePtr offBoardTile;  // the hovered tile while it is off the board
    // The directions the sliding tile left each cell in during this slide (bits of DIR_*).
    std::array<uint8_t, size_t(WIDTH* HEIGHT)> slideVisits{};
    const TTile* slideTile = nullptr;
    bool slideLooped = false;
    std::vector<TTilePtr> spareTiles;  // tiles left over from restores, to be used again
    TCellSet changedCells;
    // Floor cells that may hold an activated spike (it rises once its cell is free).
    TCellSet spikeFloors;
};
