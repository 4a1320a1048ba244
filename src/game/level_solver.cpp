#include "game/level_solver.h"

#include <chrono>
#include <queue>
#include <sstream>
#include <unordered_map>

#include <algorithm>
#include <memory>
#include <thread>

#include <unistd.h>

#include "game/board_state.h"
#include "game/game_services.h"
#include "game/level.h"
#include "game/level_states.h"
#include "game/move.h"
#include "game/tile.h"

namespace {
using S = TLevelStates;
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;
// Longest a single action may take to settle: a slide round every arrow and teleporter of
// the board and back, and the longest blast, fit easily; an arrow ring never settles.
constexpr int MAX_FRAMES_PER_ACTION = 6000;
// Below this many positions in one step the second worker costs more than it gives.
constexpr size_t PARALLEL_BATCH = 8;

// The key of a settled position: its cells, and the offsets a move that ended early left
// on a tile. Score, combo and counters do not change what can still be done, so positions
// that differ only there are one. Positions are told apart by the whole key, never by a
// hash alone.
using TKey = std::string;
constexpr char OFFSET_MARK = char(0xff);  // a cell's high byte is at most 2
// Ends the key of a complete position: putting an item back changes no cell but may be
// what completes the level.
constexpr char COMPLETE_MARK = char(0xfe);

TKey KeyOf(const TBoardState& state) {
    TKey key;
    key.reserve(96);
    for (int cell = 0; cell < TBoardState::CELLS; ++cell) {
        if (state.ids[size_t(cell)] >= 0) {
            key += char(cell >> 8);
            key += char(cell & 0xff);
            key += char(state.ids[size_t(cell)]);
        }
    }
    for (const TBoardState::TTileExtra& extra : state.extras) {
        if (extra.offX != 0 || extra.offY != 0) {
            key += OFFSET_MARK;
            key += char(extra.cell >> 8);
            key += char(extra.cell & 0xff);
            key += char(uint16_t(extra.offX) >> 8);
            key += char(uint16_t(extra.offX) & 0xff);
            key += char(uint16_t(extra.offY) >> 8);
            key += char(uint16_t(extra.offY) & 0xff);
        }
    }
    return key;
}

// A quarter of the machine's memory: what a search may take when nobody says otherwise.
int64_t DefaultMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) {
        return int64_t(1) << 30;
    }
    return int64_t(pages) * int64_t(size) / 4;
}

enum TApplied { APPLIED, REFUSED, NEVER_SETTLES };

// A board of its own for each worker, with silent services: the real rules, nothing shared.
// Positions are put back onto the start position's counters and hint keys.
class TSearchBoard {
  public:
    explicit TSearchBoard(const TBoardState& start)
        : services(1), level(services, false), start(start) {
        level.recordsUndo = false;
    }

    void Restore(const TKey& key) {
        state.ids.fill(-1);
        state.extras.clear();
        size_t i = 0;
        for (; i + 2 < key.size() && key[i] != OFFSET_MARK; i += 3) {
            const int cell = (uint8_t(key[i]) << 8) | uint8_t(key[i + 1]);
            state.ids[size_t(cell)] = int8_t(key[i + 2]);
        }
        // Hint tiles never move: a key of the start stays with its tile while it is there.
        for (const TBoardState::TTileExtra& extra : start.extras) {
            if (!extra.locaKey.empty() && state.ids[extra.cell] == start.ids[extra.cell]) {
                TBoardState::TTileExtra keep = extra;
                keep.offX = keep.offY = 0;
                state.extras.push_back(std::move(keep));
            }
        }
        for (; i + 6 < key.size(); i += 7) {
            const uint16_t cell = uint16_t((uint8_t(key[i + 1]) << 8) | uint8_t(key[i + 2]));
            const auto offX = int16_t((uint8_t(key[i + 3]) << 8) | uint8_t(key[i + 4]));
            const auto offY = int16_t((uint8_t(key[i + 5]) << 8) | uint8_t(key[i + 6]));
            auto found = std::find_if(state.extras.begin(), state.extras.end(),
                                      [&](const auto& e) { return e.cell == cell; });
            if (found == state.extras.end()) {
                found = state.extras.insert(state.extras.end(), TBoardState::TTileExtra{});
                found->cell = cell;
            }
            found->offX = offX;
            found->offY = offY;
        }
        std::sort(state.extras.begin(), state.extras.end(),
                  [](const auto& a, const auto& b) { return a.cell < b.cell; });
        state.goldenFieldsCount = 0;
        state.noOfCoins = 0;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const int floor =
                    state.ids[size_t(TBoardState::Cell(TLevel::LAYER_SPECIALS, x, y))];
                state.goldenFieldsCount += floor == TTile::GOLDEN_FIELD ? 1 : 0;
                state.noOfCoins +=
                    state.ids[size_t(TBoardState::Cell(TLevel::LAYER_COINS, x, y))] == TTile::COIN;
            }
        }
        state.levelscore = start.levelscore;
        state.moves = start.moves;
        state.allCoins = start.allCoins;
        state.parrot = start.parrot;
        state.levelCompleted = false;
        level.RestoreState(state);
    }

    TKey Key() {
        level.CaptureState(state);
        return KeyOf(state);
    }

    std::vector<TMove> Moves(const TKey& position) {
        std::vector<TMove> moves;
        std::vector<std::pair<int, int>> items;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const TTile* tile = level.GetTile(TLevel::LAYER_GAME, x, y);
                if (tile == nullptr || level.GetId(TLevel::LAYER_SPECIALS, x, y) == TTile::ICE) {
                    continue;
                }
                if (tile->IsMoveable()) {
                    for (const int d : {S::DIR_LEFT, S::DIR_RIGHT, S::DIR_UP, S::DIR_DOWN}) {
                        if (level.IsItPossibleToMoveItemTo(x + S::StepX(d), y + S::StepY(d))) {
                            moves.push_back(TMove::Slide(x, y, d));
                        }
                    }
                } else if (tile->id == TTile::SKULL || tile->id == TTile::HINT_TILE) {
                    moves.push_back(TMove::Click(x, y));
                } else if (tile->IsUsable()) {
                    items.push_back({x, y});
                }
            }
        }
        // Where an item may go is the board's to say: pick it up and ask for every cell,
        // its own included (putting it back runs the completion check).
        for (const auto& [x, y] : items) {
            level.PickUpItem(x, y);
            for (int tx = 0; tx < W; ++tx) {
                for (int ty = 0; ty < H; ++ty) {
                    if (level.CanDropSpecialItem(tx, ty)) {
                        moves.push_back(TMove::UseItem(x, y, tx, ty));
                    }
                }
            }
            Restore(position);
        }
        return moves;
    }

    // Plays the move until the board settles.
    TApplied Apply(const TMove& move) {
        if (level.StartMove(move) != TLevel::MOVE_STARTED) {
            return REFUSED;
        }
        return level.RunUntilSettled(MAX_FRAMES_PER_ACTION) ? APPLIED : NEVER_SETTLES;
    }

    // The game's own verdict: its completion check has run and found nothing left.
    bool IsComplete() const { return level.levelCompleted; }

  private:
    TSilentServices services;
    TLevel level;
    const TBoardState& start;
    TBoardState state;
};

struct TNode {
    TKey position;
    int32_t parent = -1;
    int moves = 0;
    int actions = 0;
    TMove move;
    bool closed = false;
    bool clear = false;  // the level is complete here
};

struct TEntry {
    int moves, actions;
    int32_t node;
    bool operator>(const TEntry& o) const {
        if (moves != o.moves) {
            return moves > o.moves;
        }
        if (actions != o.actions) {
            return actions > o.actions;
        }
        return node > o.node;  // first reached first: the search is repeatable
    }
};

// What one worker found from one position.
struct TChild {
    TMove move;
    TKey position;
    bool clear = false;
};

struct TExpansion {
    int32_t node = -1;
    std::vector<TChild> children;
    int generated = 0;
};

// Why an expansion could not try everything; any of them makes a failed search UNKNOWN.
struct TCut {
    bool depth = false;      // a move beyond maxMoves
    bool unsettled = false;  // a move that never came to rest
};

void Expand(TSearchBoard& board, const TNode& node, int maxMoves, TExpansion& out, TCut& cut) {
    board.Restore(node.position);
    const std::vector<TMove> moves = board.Moves(node.position);
    for (const TMove& move : moves) {
        if (node.moves + (move.kind == TMove::SLIDE ? 1 : 0) > maxMoves) {
            cut.depth = true;
            continue;
        }
        board.Restore(node.position);
        out.generated += 1;
        switch (board.Apply(move)) {
            case APPLIED: {
                TChild child{move, board.Key(), board.IsComplete()};
                if (child.clear) {
                    child.position += COMPLETE_MARK;
                }
                out.children.push_back(std::move(child));
                break;
            }
            case NEVER_SETTLES:
                cut.unsettled = true;
                break;
            case REFUSED:
                break;
        }
    }
}
}  // namespace

const char* TSolverResult::ResultName() const {
    switch (result) {
        case SOLVED:
            return "solved";
        case UNSOLVABLE:
            return "unsolvable";
        case UNKNOWN:
            break;
    }
    return "unknown";
}

std::string TSolverResult::Json() const {
    std::ostringstream out;
    out << "{\"result\": \"" << ResultName() << "\"";
    if (result == SOLVED) {
        out << ", \"moves\": " << moves << ", \"solution\": [";
        for (size_t n = 0; n < solution.size(); ++n) {
            out << (n > 0 ? ", " : "") << "\"" << solution[n] << "\"";
        }
        out << "]";
    }
    out << ", \"nodes\": " << nodes << "}";
    return out.str();
}

TSolverResult SolveLevel(const TLevel& level, const TSolverOptions& options) {
    return SolveLevel(level.CaptureState(), options);
}

TSolverResult SolveLevel(const TBoardState& start, const TSolverOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    const int64_t memoryBudget =
        options.maxMemoryBytes > 0 ? options.maxMemoryBytes : DefaultMemoryBudget();
    std::atomic<bool> stop{false};
    auto outOfTime = [&] {
        return (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) ||
               elapsed() > options.maxSeconds;
    };
    TSolverResult result;
    const int workers = std::max(1, std::min(options.threads, 8));
    std::vector<std::unique_ptr<TSearchBoard>> boards;
    for (int n = 0; n < workers; ++n) {
        boards.push_back(std::make_unique<TSearchBoard>(start));
    }
    std::vector<TNode> nodes;
    std::unordered_map<TKey, int32_t> seen;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    int64_t memory = 0;
    // What a position holds: its node, its key twice (node and table) and the table's entry.
    auto cost = [](const TKey& key) {
        return int64_t(sizeof(TNode) + 2 * key.capacity() + 64 + sizeof(TEntry));
    };

    TNode root;
    root.position = KeyOf(start);
    root.clear = start.levelCompleted;
    memory += cost(root.position);
    nodes.push_back(root);
    seen.emplace(root.position, 0);
    open.push({0, 0, 0});
    int32_t goal = -1;
    bool exhausted = true;
    std::vector<int32_t> batch;
    while (!open.empty() && goal < 0) {
        // Every open position of the cheapest cost at once: their children all cost more,
        // so the batch can be expanded in any order, by several workers.
        batch.clear();
        const TEntry first = open.top();
        while (!open.empty() && open.top().moves == first.moves &&
               open.top().actions == first.actions) {
            const TEntry entry = open.top();
            open.pop();
            TNode& node = nodes[size_t(entry.node)];
            if (node.closed || entry.moves != node.moves || entry.actions != node.actions) {
                continue;  // a stale entry: the position was reached more cheaply since
            }
            node.closed = true;
            if (node.clear && goal < 0) {
                goal = entry.node;
            }
            batch.push_back(entry.node);
        }
        if (goal >= 0) {
            break;  // the cheapest open position is complete: nothing beats it
        }
        std::sort(batch.begin(), batch.end());
        if (result.nodes + int64_t(batch.size()) > options.maxNodes || memory > memoryBudget ||
            outOfTime()) {
            exhausted = false;
            break;
        }
        std::vector<TExpansion> expansions(batch.size());
        std::vector<TCut> cuts(static_cast<size_t>(workers));
        const int used = batch.size() >= PARALLEL_BATCH ? workers : 1;
        auto work = [&](int worker) {
            for (size_t i = size_t(worker); i < batch.size(); i += size_t(used)) {
                if (stop.load(std::memory_order_relaxed) || outOfTime()) {
                    stop = true;  // every position checks the clock and the cancel flag
                    return;
                }
                expansions[i].node = batch[i];
                Expand(*boards[size_t(worker)], nodes[size_t(batch[i])], options.maxMoves,
                       expansions[i], cuts[size_t(worker)]);
            }
        };
        std::vector<std::thread> threads;
        for (int n = 1; n < used; ++n) {
            threads.emplace_back(work, n);
        }
        work(0);
        for (std::thread& t : threads) {
            t.join();
        }
        if (stop) {
            exhausted = false;
            break;
        }
        result.nodes += int64_t(batch.size());
        for (const TCut& cut : cuts) {
            exhausted = exhausted && !cut.depth && !cut.unsettled;
        }
        // Merge in a fixed order, so the answer does not depend on the workers' timing.
        for (TExpansion& expansion : expansions) {
            result.generated += expansion.generated;
            const TNode& parent = nodes[size_t(expansion.node)];
            const int moves = parent.moves, actions = parent.actions;
            int distinct = 0;
            for (TChild& child : expansion.children) {
                const int childMoves = moves + (child.move.kind == TMove::SLIDE ? 1 : 0);
                const auto found = seen.find(child.position);
                int32_t index = -1;
                if (found == seen.end()) {
                    index = int32_t(nodes.size());
                    memory += cost(child.position);
                    TNode node;
                    node.parent = expansion.node;
                    node.moves = childMoves;
                    node.actions = actions + 1;
                    node.move = child.move;
                    node.clear = child.clear;
                    seen.emplace(child.position, index);
                    node.position = std::move(child.position);
                    nodes.push_back(std::move(node));
                    distinct += 1;
                } else {
                    TNode& known = nodes[size_t(found->second)];
                    if (known.closed || std::make_pair(known.moves, known.actions) <=
                                            std::make_pair(childMoves, actions + 1)) {
                        continue;
                    }
                    known.parent = expansion.node;
                    known.moves = childMoves;
                    known.actions = actions + 1;
                    known.move = child.move;
                    index = found->second;
                }
                open.push({childMoves, actions + 1, index});
            }
            if (expansion.node == 0) {
                result.startBranching = distinct;
            }
        }
    }
    result.seconds = elapsed();
    if (goal >= 0) {
        result.result = TSolverResult::SOLVED;
        result.moves = nodes[size_t(goal)].moves;
        result.actions = nodes[size_t(goal)].actions;
        for (int32_t n = goal; nodes[size_t(n)].parent >= 0; n = nodes[size_t(n)].parent) {
            result.solution.insert(result.solution.begin(), nodes[size_t(n)].move.ToString());
        }
    } else {
        result.result = exhausted ? TSolverResult::UNSOLVABLE : TSolverResult::UNKNOWN;
    }
    return result;
}
