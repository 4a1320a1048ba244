#include "solver/solver_board.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "rules/level_states.h"
#include "rules/tile.h"

namespace {
using S = TLevelStates;
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;
constexpr char OFFSET_MARK = char(0xff);  // a cell's high byte is at most 2
// Ends the key of a complete position: putting an item back changes no cell but may be
// what completes the level.
constexpr char COMPLETE_MARK = char(0xfe);

}  // namespace

TSolverBoard::TSolverBoard(const TBoardState& start, bool pruneItems)
    : services(1), level(services), start(start), pruneItems(pruneItems) {
    level.SetRecordsUndo(false);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            startGoldenFields +=
                start.ids[size_t(TBoardState::Cell(TLevel::LAYER_SPECIALS, x, y))] ==
                TTile::GOLDEN_FIELD;
            startCoins +=
                start.ids[size_t(TBoardState::Cell(TLevel::LAYER_COINS, x, y))] == TTile::COIN;
        }
    }
    state = start;
    for (TBoardState::TTileExtra& extra : state.extras) {
        extra.offX = extra.offY = 0;
    }
    std::erase_if(state.extras, [](const auto& extra) { return extra.locaKey.empty(); });
    level.RestoreState(state);
    level.ForgetChanges();
}

void TSolverBoard::Restore(std::string_view key) {
    // What the board must change: every cell it changed since the last restore, and the
    // cells where the last position or this one differ from the start or carry an offset.
    TCellSet cells = level.ChangedCells();
    for (const uint16_t cell : keyCells) {
        cells.Add(cell);
        state.ids[cell] = start.ids[cell];
    }
    for (const uint16_t cell : offsetCells) {
        cells.Add(cell);
    }
    keyCells.clear();
    offsetCells.clear();
    state.extras.clear();
    state.goldenFieldsCount = startGoldenFields;
    state.noOfCoins = startCoins;
    size_t i = 0;
    for (; i + 2 < key.size() && key[i] != OFFSET_MARK && key[i] != COMPLETE_MARK; i += 3) {
        const int cell = (uint8_t(key[i]) << 8) | uint8_t(key[i + 1]);
        const int8_t was = start.ids[size_t(cell)];
        const int8_t now = int8_t(key[i + 2]);
        state.ids[size_t(cell)] = now;
        keyCells.push_back(uint16_t(cell));
        cells.Add(cell);
        if (TBoardState::LayerOf(cell) == TLevel::LAYER_SPECIALS) {
            state.goldenFieldsCount += (now == TTile::GOLDEN_FIELD) - (was == TTile::GOLDEN_FIELD);
        } else if (TBoardState::LayerOf(cell) == TLevel::LAYER_COINS) {
            state.noOfCoins += (now == TTile::COIN) - (was == TTile::COIN);
        }
    }
    // Hint tiles never move: a key of the start stays with its tile while it is there.
    for (const TBoardState::TTileExtra& extra : start.extras) {
        if (!extra.locaKey.empty() && state.ids[extra.cell] == start.ids[extra.cell]) {
            TBoardState::TTileExtra keep = extra;
            keep.offX = keep.offY = 0;
            state.extras.push_back(std::move(keep));
        }
    }
    auto word = [&](size_t at) { return uint16_t(uint8_t(key[at]) << 8 | uint8_t(key[at + 1])); };
    for (; i + 6 < key.size() && key[i] == OFFSET_MARK; i += 7) {
        const uint16_t cell = word(i + 1);
        auto found = std::find_if(state.extras.begin(), state.extras.end(),
                                  [&](const auto& e) { return e.cell == cell; });
        if (found == state.extras.end()) {
            found = state.extras.insert(state.extras.end(), TBoardState::TTileExtra{});
            found->cell = cell;
        }
        found->offX = int16_t(word(i + 3));
        found->offY = int16_t(word(i + 5));
        offsetCells.push_back(cell);
        cells.Add(cell);
    }
    std::sort(state.extras.begin(), state.extras.end(),
              [](const auto& a, const auto& b) { return a.cell < b.cell; });
    // The counters are the start's, whatever the board played last: a key always puts back
    // the same board.
    state.levelscore = start.levelscore;
    state.addLevelScore = 0;
    state.comboCounter = 0;
    state.moves = start.moves;
    state.allCoins = start.allCoins;
    state.coinsCollected = start.coinsCollected;
    state.bananasCollected = start.bananasCollected;
    state.bananasLaunched = start.bananasLaunched;
    state.parrot = start.parrot;
    state.levelCompleted = i < key.size() && key[i] == COMPLETE_MARK;
    level.RestoreState(state, cells);
    level.ForgetChanges();
    restored = true;
}

void TSolverBoard::Key(TKey& key) {
    key.clear();
    // Only the cells changed since the restore, and those where the restored position
    // differed from the start or carried an offset, can differ from the start now.
    TCellSet cells = level.ChangedCells();
    for (const uint16_t cell : keyCells) {
        cells.Add(cell);
    }
    TCellSet offsets = level.ChangedCells();
    for (const uint16_t cell : offsetCells) {
        offsets.Add(cell);
    }
    auto tileAt = [&](int cell) {
        return level.GetTile(TBoardState::LayerOf(cell), TBoardState::XOf(cell),
                             TBoardState::YOf(cell));
    };
    cells.ForEach([&](int cell) {
        const TTile* tile = tileAt(cell);
        const int8_t id = tile != nullptr ? int8_t(tile->id) : int8_t(-1);
        if (id != start.ids[size_t(cell)]) {
            key += char(cell >> 8);
            key += char(cell & 0xff);
            key += char(id);
        }
    });
    offsets.ForEach([&](int cell) {
        const TTile* tile = tileAt(cell);
        if (tile == nullptr || (tile->offX == 0 && tile->offY == 0)) {
            return;
        }
        key += OFFSET_MARK;
        for (const int value : {cell, tile->offX, tile->offY}) {
            key += char(uint16_t(value) >> 8);
            key += char(uint16_t(value) & 0xff);
        }
    });
    if (level.GetLevelCompleted()) {
        key += COMPLETE_MARK;
    }
}

std::vector<TMove> TSolverBoard::Slides() {
    std::vector<TMove> slides;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const TTile* tile = level.GetTile(TLevel::LAYER_GAME, x, y);
            if (tile == nullptr || !tile->IsMoveable() ||
                level.GetId(TLevel::LAYER_SPECIALS, x, y) == TTile::ICE) {
                continue;
            }
            for (const int d : {S::DIR_LEFT, S::DIR_RIGHT, S::DIR_UP, S::DIR_DOWN}) {
                if (level.IsItPossibleToMoveItemTo(x + S::StepX(d), y + S::StepY(d))) {
                    slides.push_back(TMove::Slide(x, y, d));
                }
            }
        }
    }
    return slides;
}

std::vector<TMove> TSolverBoard::Others(const TCells* passed) {
    std::vector<TMove> others;
    std::vector<std::pair<int, int>> items;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const TTile* tile = level.GetTile(TLevel::LAYER_GAME, x, y);
            if (tile == nullptr || level.GetId(TLevel::LAYER_SPECIALS, x, y) == TTile::ICE) {
                continue;
            }
            if (tile->id == TTile::SKULL || tile->id == TTile::HINT_TILE) {
                others.push_back(TMove::Click(x, y));
            } else if (tile->IsUsable()) {
                items.push_back({x, y});
            }
        }
    }
    // With `passed` and nothing but slides reacting to a stopper, its drops are the search's
    // own business (StopperDrops): a stopper matters only in the way of the next slide.
    const bool skipStoppers = passed != nullptr && PrunesStoppers();
    // Where an item may go is the board's to say: pick it up and ask for every cell, its
    // own included (putting it back runs the completion check), then put it back.
    for (const auto& [x, y] : items) {
        if (skipStoppers && level.GetId(TLevel::LAYER_GAME, x, y) == TTile::STOPPER) {
            continue;
        }
        AddDrops(x, y, others);
    }
    return others;
}

std::vector<TMove> TSolverBoard::StopperDrops() {
    std::vector<TMove> drops;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (level.GetId(TLevel::LAYER_GAME, x, y) == TTile::STOPPER &&
                level.GetId(TLevel::LAYER_SPECIALS, x, y) != TTile::ICE) {
                AddDrops(x, y, drops);
            }
        }
    }
    return drops;
}

void TSolverBoard::AddDrops(int x, int y, std::vector<TMove>& moves) {
    // Lifting the item changes its own cell only: the restored position goes back the same
    // way. A board that has played since its restore is put back whole.
    const bool quick = restored && level.ChangedCells().Empty();
    if (!quick) {
        level.CaptureState(scratch);
    }
    level.PickUpItem(x, y);
    for (int tx = 0; tx < W; ++tx) {
        for (int ty = 0; ty < H; ++ty) {
            if (level.CanDropSpecialItem(tx, ty)) {
                moves.push_back(TMove::UseItem(x, y, tx, ty));
            }
        }
    }
    if (quick) {
        level.RestoreState(state, level.ChangedCells());
        level.ForgetChanges();
    } else {
        level.RestoreState(scratch);
    }
}

bool TSolverBoard::PrunesStoppers() const {
    return pruneItems && StopperOnlyBlocks();
}

TSolverBoard::TPlayed TSolverBoard::Play(const TMove& move, TCells* passed) {
    restored = false;
    if (level.StartMove(move) != TLevel::MOVE_STARTED) {
        return REFUSED;
    }
    auto mark = [&](int x, int y) {
        if (x >= 0 && x < W && y >= 0 && y < H) {
            (*passed)[size_t(x * H + y)] = true;
        }
    };
    for (int step = 0; step < MAX_STEPS_PER_ACTION; ++step) {
        // The cell a sliding tile stands on and the one it enters next: the tile lets go
        // of the board in the step it arrives, so its last cell is marked ahead.
        if (passed != nullptr && level.GetHoveredTile() != nullptr) {
            const TTile& tile = *level.GetHoveredTile();
            mark(tile.posX, tile.posY);
            mark(tile.posX + S::StepX(level.GetMoveDirection()),
                 tile.posY + S::StepY(level.GetMoveDirection()));
        }
        if (!level.IsSettled() && !level.ResolveStep()) {
            break;
        }
        if (level.IsSettled()) {
            return PLAYED;
        }
    }
    return NEVER_SETTLES;
}

// A slide ends in at most one match, and a match takes pieces of one kind, so every kind of
// required piece on the board needs a move of its own. Items can do without a move what a
// slide does: a hammer smashes a piece, a brush recolours one, a skull blasts its
// neighbours with a click; a dynamite blast takes any number of kinds with one slide; a
// parrot, a paint pot or a pushed monkey can change or take a second kind on the same
// slide. The bound gives way exactly there.
int TSolverBoard::LowerBound() const {
    uint32_t kinds = 0;
    int free = 0;
    bool dynamite = false, twoPerSlide = level.GetParrot();
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const int id = level.GetId(TLevel::LAYER_GAME, x, y);
            if (TTile::DestroyedRequiredId(id)) {
                kinds |= uint32_t(1) << id;
            } else if (id == TTile::SKULL) {
                return 0;
            } else if (id == TTile::HAMMER || id == TTile::BRUSH) {
                free += 1;
            } else if (id == TTile::DYNAMITE) {
                dynamite = true;
            } else if (id == TTile::MONKEY_TILE) {
                twoPerSlide = true;
            }
            twoPerSlide =
                twoPerSlide || level.GetId(TLevel::LAYER_SPECIALS, x, y) == TTile::PAINT_POT;
        }
    }
    const int left = std::popcount(kinds) - free;
    if (left <= 0) {
        return 0;
    }
    if (dynamite) {
        return 1;
    }
    return twoPerSlide ? (left + 1) / 2 : left;
}

// Whether a stopper can matter only by standing in a slide's way: no blast, spike, monkey or
// teleporter on the board reacts to where it stands.
bool TSolverBoard::StopperOnlyBlocks() const {
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            const int id = level.GetId(TLevel::LAYER_GAME, x, y);
            const int floor = level.GetId(TLevel::LAYER_SPECIALS, x, y);
            // A teleporter sends a tile to the next free one: a stopper standing on any of
            // them changes slides far from it.
            if (id == TTile::DYNAMITE || id == TTile::SKULL || id == TTile::MONKEY_TILE ||
                id == TTile::SPIKE_ACTIVATED || floor == TTile::SPIKE_BASE ||
                floor == TTile::SPIKE_ACTIVATED || floor == TTile::TELEPORTER) {
                return false;
            }
        }
    }
    return true;
}
