// The board as a value: capture, restore and hash of a settled position. Restore reuses
// the board's tiles where it can, so a solver that restores millions of positions does
// not allocate for each.
#include "rules/level.h"
#include "rules/score_listener.h"

// Every layer, column and row is walked in the order of TBoardState::Cell. Each cell's id goes
// into out.ids, with -1 for an empty cell. Only a tile with a hint key or a nonzero offset gets an
// extra record, so a plain cell costs one id. The extras are cleared first so that a reused `out`
// holds no records left from an earlier capture.
void TLevel::CaptureState(TBoardState& out) const {
    out.extras.clear();
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                const int cell = TBoardState::Cell(layer, x, y);
                const TTile* tile = playfield[size_t(layer)][size_t(x)][size_t(y)].get();
                if (tile == nullptr) {
                    out.ids[size_t(cell)] = -1;
                    continue;
                }
                out.ids[size_t(cell)] = int8_t(tile->id);
                if (!tile->locaKey.empty() || tile->offX != 0 || tile->offY != 0) {
                    TBoardState::TTileExtra extra;
                    extra.cell = uint16_t(cell);
                    extra.offX = int16_t(tile->offX);
                    extra.offY = int16_t(tile->offY);
                    extra.locaKey = tile->locaKey;
                    extra.msg = tile->msg;
                    out.extras.push_back(std::move(extra));
                }
            }
        }
    }
    // The running state, the undo history, the global score and the timer are not copied: a
    // captured position is the level's counters only.
    out.levelscore = levelscore;
    out.addLevelScore = addLevelScore;
    out.comboCounter = comboCounter;
    out.moves = moves;
    out.goldenFieldsCount = goldenFieldsCount;
    out.noOfCoins = noOfCoins;
    out.allCoins = allCoins;
    out.coinsCollected = coinsCollected;
    out.bananasCollected = bananasCollected;
    out.bananasLaunched = bananasLaunched;
    out.parrot = parrot;
    out.levelCompleted = levelCompleted;
}

// Builds a fresh state each time; a caller capturing often can pass its own TBoardState to the
// overload above and reuse its storage.
TBoardState TLevel::CaptureState() const {
    TBoardState state;
    CaptureState(state);
    return state;
}

// Goes through a full capture, extras included, so a hash costs as much as CaptureState.
uint64_t TLevel::Hash() const {
    return CaptureState().Hash();
}

void TLevel::RestoreState(const TBoardState& position) {
    // Only the full restore marks every cell changed. The partial one below marks nothing itself,
    // and RestoreCell does not call MarkChanged.
    changedCells.AddAll();
    RestoreCells(position, nullptr);
}

void TLevel::RestoreState(const TBoardState& position, const TCellSet& cells) {
    RestoreCells(position, &cells);
}

// Reuses the tile already in the cell where it can. An invalid kind (the -1 of an empty cell)
// hands the old tile to ReleaseTile, and an empty cell gets a NewTile. Otherwise the existing tile
// is turned into the new kind and reset to a plain tile: offsets, key and message come back
// afterwards from the position's extras.
inline void TLevel::RestoreCell(int layer, int x, int y, int kind) {
    TTilePtr& cell = playfield[size_t(layer)][size_t(x)][size_t(y)];
    NoteSpike(layer, x, y, kind);
    if (!TTile::IsValidId(kind)) {
        if (cell) {
            ReleaseTile(std::move(cell));
        }
        return;
    }
    if (!cell) {
        cell = NewTile(kind, x, y);
        return;
    }
    TTile& tile = *cell;
    // The services are told before the id changes, while the tile still reads as a hint tile.
    if (tile.id == TTile::HINT_TILE && kind != TTile::HINT_TILE) {
        Services().ForgetTile(&tile);
    }
    tile.id = kind;
    tile.imageFrame = kind;
    tile.offX = 0;
    tile.offY = 0;
    tile.moved = 0;
    tile.hintArrow = nullptr;
    if (!tile.locaKey.empty()) {
        tile.locaKey.clear();
    }
    if (!tile.msg.empty()) {
        tile.msg.clear();
    }
}

// Whatever is in motion is stopped first: coins, delayed destructions, the monkey, a teleporter
// flight, dynamic particles and the carried tile. None of them may still point at a tile that is
// about to be reused as another kind.
void TLevel::RestoreCells(const TBoardState& position, const TCellSet* cells) {
    // Whatever was in motion belongs to the position being left.
    TCoin::Init(*world);
    TItemDelay::Init(*world);
    monkey.Clear();
    teleporter.reset();
    ClearDynamicParticles();
    hoveredTile = nullptr;
    // The carried tile lives off the board in offBoardTile; hoveredTile was cleared just above, so
    // no pointer to it is left once it is released.
    if (offBoardTile) {
        ReleaseTile(std::move(offBoardTile));
    }
    selected = false;
    arrowDirection = TLevelStates::DIR_NONE;
    moveDirection = TLevelStates::DIR_NONE;
    state = STATE_WAITING_FOR_PLAYERS_NEXT_MOVE;
    skipNextSaveState = false;
    // The undo snapshots belong to the line of play being left, so the restored position starts a
    // fresh history.
    levelStates.clear();
    undoCount = 0;
    levelCompleteDelay = 0;

    if (cells == nullptr) {
        for (int layer = 0; layer < LAYERS; ++layer) {
            for (int x = 0; x < WIDTH; ++x) {
                for (int y = 0; y < HEIGHT; ++y) {
                    RestoreCell(layer, x, y, position.ids[size_t(TBoardState::Cell(layer, x, y))]);
                }
            }
        }
    } else {
        cells->ForEach([&](int at) {
            RestoreCell(TBoardState::LayerOf(at), TBoardState::XOf(at), TBoardState::YOf(at),
                        position.ids[size_t(at)]);
        });
    }
    // Extras are applied only after every cell has its kind, because RestoreCell clears keys and
    // offsets. In a partial restore, the extras of cells outside the set are skipped: those cells
    // must already be right.
    for (const TBoardState::TTileExtra& extra : position.extras) {
        if (cells != nullptr && !cells->Has(extra.cell)) {
            continue;
        }
        TTile* tile = GetTile(TBoardState::LayerOf(extra.cell), TBoardState::XOf(extra.cell),
                              TBoardState::YOf(extra.cell));
        if (tile == nullptr) {
            continue;
        }
        tile->offX = extra.offX;
        tile->offY = extra.offY;
        tile->locaKey = extra.locaKey;
        tile->msg = extra.msg;
    }

    // globalscore is kept, so the panel shows the board's current global score plus the restored
    // level score.
    levelscore = position.levelscore;
    addLevelScore = position.addLevelScore;
    comboCounter = position.comboCounter;
    goldenFieldsCount = position.goldenFieldsCount;
    noOfCoins = position.noOfCoins;
    allCoins = position.allCoins;
    coinsCollected = position.coinsCollected;
    bananasCollected = position.bananasCollected;
    bananasLaunched = position.bananasLaunched;
    parrot = position.parrot;
    levelCompleted = position.levelCompleted;
    if (world->scorePanel != nullptr) {
        world->scorePanel->UpdateScore(globalscore + levelscore);
        world->scorePanel->SetParrot(parrot);
    }
    SetMoves(position.moves);
}
