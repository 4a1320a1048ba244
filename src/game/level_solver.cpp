#include "game/level_solver.h"

#include <chrono>
#include <queue>
#include <sstream>
#include <unordered_map>

#include "game/game_event.h"
#include "game/level.h"
#include "game/level_play.h"
#include "game/level_states.h"
#include "game/tile.h"

namespace {
using S = TLevelStates;
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;
// Longest a single action may take to settle: a slide round every arrow and teleporter of
// the board and back, and the longest blast, fit easily; an arrow ring never settles.
constexpr int MAX_FRAMES_PER_ACTION = 6000;

enum TActionKind : uint8_t { ACT_SLIDE, ACT_CLICK, ACT_ITEM };

struct TAction {
    TActionKind kind = ACT_SLIDE;
    int8_t x = 0, y = 0, tx = 0, ty = 0;
    int direction = 0;

    std::string Text() const {
        std::string cell = std::to_string(x) + "," + std::to_string(y);
        switch (kind) {
            case ACT_SLIDE: {
                const char* d = direction == S::DIR_LEFT    ? "L"
                                : direction == S::DIR_RIGHT ? "R"
                                : direction == S::DIR_UP    ? "U"
                                                            : "D";
                return cell + "," + d;
            }
            case ACT_CLICK:
                return cell;
            case ACT_ITEM:
                return cell + ">" + std::to_string(tx) + "," + std::to_string(ty);
        }
        return cell;
    }
};

// A settled position: the occupied cells, layer by layer, as (cell, kind) byte pairs.
using TPosition = std::string;

TPosition Capture(const TLevel& level) {
    TPosition out;
    out.reserve(96);
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out += char(200 + layer);
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const int id = level.GetId(layer, x, y);
                if (id >= 0) {
                    out += char(x * H + y);
                    out += char(id);
                }
            }
        }
    }
    return out;
}

uint64_t Hash(const TPosition& p) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : p) {
        h ^= uint8_t(c);
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 29);
}

// A board that plays the real rules; positions are put back onto it between actions.
class TSearchBoard {
  public:
    explicit TSearchBoard(bool parrot) { play.Level().parrot = parrot; }

    void Restore(const TPosition& p) {
        TLevel& level = play.Level();
        const bool parrot = level.parrot;
        level.ClearLevel();
        level.levelStates.clear();
        level.undoCount = 0;
        level.levelCompleted = false;
        level.levelCompleteDelay = 0;
        level.noOfCoins = 0;
        int layer = 0;
        for (size_t i = 0; i < p.size();) {
            const uint8_t c = uint8_t(p[i]);
            if (c >= 200) {
                layer = c - 200;
                ++i;
                continue;
            }
            const int cell = c;
            const int id = uint8_t(p[i + 1]);
            level.SetTile(layer, cell / H, cell % H, id);
            if (id == TTile::COIN) {
                level.noOfCoins += 1;
            }
            i += 2;
        }
        level.parrot = parrot;
        level.InitGoldenFieldsCount();
        TGameEventSystem::Reset();
    }

    std::vector<TAction> Actions() {
        TLevel& level = play.Level();
        std::vector<TAction> actions;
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
                            actions.push_back({ACT_SLIDE, int8_t(x), int8_t(y), 0, 0, d});
                        }
                    }
                } else if (tile->id == TTile::SKULL || tile->id == TTile::HINT_TILE) {
                    actions.push_back({ACT_CLICK, int8_t(x), int8_t(y), 0, 0, 0});
                } else if (tile->IsUsable()) {
                    items.push_back({x, y});
                }
            }
        }
        // Where an item may go is the board's to say: pick it up and ask for every cell.
        for (const auto& [x, y] : items) {
            const TPosition before = Capture(level);
            level.PickUpItem(x, y);
            for (int tx = 0; tx < W; ++tx) {
                for (int ty = 0; ty < H; ++ty) {
                    if ((tx != x || ty != y) && level.CanDropSpecialItem(tx, ty)) {
                        actions.push_back(
                            {ACT_ITEM, int8_t(x), int8_t(y), int8_t(tx), int8_t(ty), 0});
                    }
                }
            }
            Restore(before);
        }
        return actions;
    }

    // Plays the action until the board settles; false when the rules refuse it or it never
    // comes to rest.
    bool Apply(const TAction& action) {
        TLevel& level = play.Level();
        TLevel::TMoveResult result = TLevel::MOVE_STARTED;
        switch (action.kind) {
            case ACT_SLIDE:
                result = level.StartMove(action.x, action.y, action.direction);
                break;
            case ACT_CLICK:
                result = level.ClickTile(action.x, action.y);
                break;
            case ACT_ITEM:
                result = level.UseItem(action.x, action.y, action.tx, action.ty);
                break;
        }
        return result == TLevel::MOVE_STARTED && play.Settle(MAX_FRAMES_PER_ACTION);
    }

    bool IsClear() const { return play.Level().IsBoardClear(); }
    TLevel& Level() { return play.Level(); }

  private:
    mutable TLevelPlay play;
};

struct TNode {
    TPosition position;
    int32_t parent = -1;
    int moves = 0;
    int actions = 0;
    TAction action;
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
    TSolverResult result;
    TSearchBoard board(start.parrot);
    std::vector<TNode> nodes;
    std::unordered_map<uint64_t, int32_t> seen;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;

    nodes.push_back({Capture(start), -1, 0, 0, {}, false, false});
    seen.emplace(Hash(nodes[0].position), 0);
    open.push({0, 0, 0});
    int32_t goal = -1;
    board.Restore(nodes[0].position);
    nodes[0].clear = board.IsClear();
    bool exhausted = true;
    while (!open.empty() && goal < 0) {
        const TEntry entry = open.top();
        open.pop();
        TNode& node = nodes[size_t(entry.node)];
        if (node.closed || entry.moves != node.moves || entry.actions != node.actions) {
            continue;  // a stale entry: the position was reached more cheaply since
        }
        node.closed = true;
        if (node.clear) {
            goal = entry.node;  // the cheapest open position is complete: nothing beats it
            break;
        }
        if (result.nodes >= options.maxNodes ||
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() >
                options.maxSeconds) {
            exhausted = false;
            break;
        }
        result.nodes += 1;
        const TPosition position = node.position;
        const int moves = node.moves, actions = node.actions;
        board.Restore(position);
        const std::vector<TAction> list = board.Actions();
        int distinct = 0;
        for (const TAction& action : list) {
            const int childMoves = moves + (action.kind == ACT_SLIDE ? 1 : 0);
            if (childMoves > options.maxMoves) {
                exhausted = false;
                continue;
            }
            board.Restore(position);
            result.generated += 1;
            if (!board.Apply(action)) {
                continue;
            }
            TPosition child = Capture(board.Level());
            const bool clear = board.IsClear();
            const uint64_t hash = Hash(child);
            const auto found = seen.find(hash);
            int32_t index = -1;
            if (found == seen.end()) {
                index = int32_t(nodes.size());
                nodes.push_back(
                    {std::move(child), entry.node, childMoves, actions + 1, action, false, clear});
                seen.emplace(hash, index);
                distinct += 1;
            } else {
                TNode& known = nodes[size_t(found->second)];
                if (known.closed || std::make_pair(known.moves, known.actions) <=
                                        std::make_pair(childMoves, actions + 1)) {
                    continue;
                }
                known.parent = entry.node;
                known.moves = childMoves;
                known.actions = actions + 1;
                known.action = action;
                index = found->second;
            }
            open.push({childMoves, actions + 1, index});
        }
        if (entry.node == 0) {
            result.startBranching = distinct;
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (goal >= 0) {
        result.result = TSolverResult::SOLVED;
        result.moves = nodes[size_t(goal)].moves;
        result.actions = nodes[size_t(goal)].actions;
        for (int32_t n = goal; nodes[size_t(n)].parent >= 0; n = nodes[size_t(n)].parent) {
            result.solution.insert(result.solution.begin(), nodes[size_t(n)].action.Text());
        }
    } else {
        result.result = exhausted ? TSolverResult::UNSOLVABLE : TSolverResult::UNKNOWN;
    }
    return result;
}
