#include "game/level_solver.h"

#include <chrono>
#include <queue>
#include <sstream>
#include <unordered_map>

#include <algorithm>
#include <memory>
#include <thread>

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

// The key of a settled position: its cells. Score, combo and counters do not change what
// can still be done, so positions that differ only there are one.
using TKey = std::string;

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
    return key;
}

uint64_t HashOf(const TKey& key) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : key) {
        h ^= uint8_t(c);
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 29);
}

// A board of its own for each worker, with silent services: the real rules, nothing shared.
class TSearchBoard {
  public:
    explicit TSearchBoard(bool parrot) : services(1), level(services, false), parrot(parrot) {
        level.recordsUndo = false;
    }

    void Restore(const TKey& key) {
        state = TBoardState();
        state.ids.fill(-1);
        for (size_t i = 0; i + 2 < key.size(); i += 3) {
            const int cell = (uint8_t(key[i]) << 8) | uint8_t(key[i + 1]);
            state.ids[size_t(cell)] = int8_t(key[i + 2]);
        }
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const int floor =
                    state.ids[size_t(TBoardState::Cell(TLevel::LAYER_SPECIALS, x, y))];
                state.goldenFieldsCount += floor == TTile::GOLDEN_FIELD ? 1 : 0;
                state.noOfCoins +=
                    state.ids[size_t(TBoardState::Cell(TLevel::LAYER_COINS, x, y))] == TTile::COIN;
            }
        }
        state.allCoins = state.noOfCoins;
        state.parrot = parrot;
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
        // Where an item may go is the board's to say: pick it up and ask for every cell.
        for (const auto& [x, y] : items) {
            level.PickUpItem(x, y);
            for (int tx = 0; tx < W; ++tx) {
                for (int ty = 0; ty < H; ++ty) {
                    if ((tx != x || ty != y) && level.CanDropSpecialItem(tx, ty)) {
                        moves.push_back(TMove::UseItem(x, y, tx, ty));
                    }
                }
            }
            Restore(position);
        }
        return moves;
    }

    // Plays the move until the board settles; false when the rules refuse it or it never
    // comes to rest.
    bool Apply(const TMove& move) {
        return level.StartMove(move) == TLevel::MOVE_STARTED &&
               level.RunUntilSettled(MAX_FRAMES_PER_ACTION);
    }

    bool IsClear() const { return level.IsBoardClear(); }

  private:
    TSilentServices services;
    TLevel level;
    bool parrot;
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

void Expand(TSearchBoard& board, const TNode& node, int maxMoves, TExpansion& out,
            bool& cutByDepth) {
    board.Restore(node.position);
    const std::vector<TMove> moves = board.Moves(node.position);
    for (const TMove& move : moves) {
        if (node.moves + (move.kind == TMove::SLIDE ? 1 : 0) > maxMoves) {
            cutByDepth = true;
            continue;
        }
        board.Restore(node.position);
        out.generated += 1;
        if (board.Apply(move)) {
            out.children.push_back({move, board.Key(), board.IsClear()});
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

TSolverResult SolveLevel(const TLevel& start, const TSolverOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    TSolverResult result;
    const int workers = std::max(1, std::min(options.threads, 8));
    std::vector<std::unique_ptr<TSearchBoard>> boards;
    for (int n = 0; n < workers; ++n) {
        boards.push_back(std::make_unique<TSearchBoard>(start.parrot));
    }
    std::vector<TNode> nodes;
    std::unordered_map<uint64_t, int32_t> seen;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;

    TNode root;
    root.position = KeyOf(start.CaptureState());
    boards[0]->Restore(root.position);
    root.clear = boards[0]->IsClear();
    nodes.push_back(root);
    seen.emplace(HashOf(root.position), 0);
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
        if (result.nodes + int64_t(batch.size()) > options.maxNodes ||
            elapsed() > options.maxSeconds) {
            exhausted = false;
            break;
        }
        result.nodes += int64_t(batch.size());
        std::vector<TExpansion> expansions(batch.size());
        std::vector<char> cut(size_t(workers), 0);
        const int used = batch.size() >= PARALLEL_BATCH ? workers : 1;
        auto work = [&](int worker) {
            bool depth = false;
            for (size_t i = size_t(worker); i < batch.size(); i += size_t(used)) {
                expansions[i].node = batch[i];
                Expand(*boards[size_t(worker)], nodes[size_t(batch[i])], options.maxMoves,
                       expansions[i], depth);
            }
            cut[size_t(worker)] = depth ? 1 : 0;
        };
        std::vector<std::thread> threads;
        for (int n = 1; n < used; ++n) {
            threads.emplace_back(work, n);
        }
        work(0);
        for (std::thread& t : threads) {
            t.join();
        }
        for (const char c : cut) {
            exhausted = exhausted && c == 0;
        }
        // Merge in a fixed order, so the answer does not depend on the workers' timing.
        for (TExpansion& expansion : expansions) {
            result.generated += expansion.generated;
            const TNode& parent = nodes[size_t(expansion.node)];
            const int moves = parent.moves, actions = parent.actions;
            int distinct = 0;
            for (TChild& child : expansion.children) {
                const int childMoves = moves + (child.move.kind == TMove::SLIDE ? 1 : 0);
                const uint64_t hash = HashOf(child.position);
                const auto found = seen.find(hash);
                int32_t index = -1;
                if (found == seen.end()) {
                    index = int32_t(nodes.size());
                    TNode node;
                    node.position = std::move(child.position);
                    node.parent = expansion.node;
                    node.moves = childMoves;
                    node.actions = actions + 1;
                    node.move = child.move;
                    node.clear = child.clear;
                    nodes.push_back(std::move(node));
                    seen.emplace(hash, index);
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
