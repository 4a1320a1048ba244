#include "solver/level_solver.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <memory>
#include <queue>
#include <sstream>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "rules/board_state.h"
#include "rules/level.h"
#include "rules/move.h"
#include "solver/solver_board.h"

namespace {
using S = TLevelStates;
// Below this many positions in one step the second worker costs more than it gives.
constexpr size_t PARALLEL_BATCH = 8;
// Most positions expanded in one step: workers check the budgets at every position, the
// merge checks the memory at every new position.
constexpr size_t MAX_BATCH = 512;
// The cost of a way: moves first, then actions (clicks and item uses are free moves but
// still count, so the shortest answer does not wander).
constexpr int64_t MOVE_COST = int64_t(1) << 24;

// ---------------------------------------------------------------- positions

// Positions are keys of the solver's board (what differs from the start), told apart by
// the whole key, never by a hash alone.
uint64_t HashOf(std::string_view key) {
    return MixBytes(0, key.data(), key.size());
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

// Keys live back to back in large blocks: no allocation and no header per position.
class TKeyStore {
  public:
    static constexpr uint32_t BLOCK_BITS = 20;
    static constexpr uint32_t BLOCK = uint32_t(1) << BLOCK_BITS;

    uint32_t Add(std::string_view key) {
        if (blocks.empty() || used + key.size() > BLOCK) {
            blocks.push_back(std::make_unique<char[]>(BLOCK));
            used = 0;
        }
        std::memcpy(blocks.back().get() + used, key.data(), key.size());
        const uint32_t ref = uint32_t((blocks.size() - 1) << BLOCK_BITS) | uint32_t(used);
        used += key.size();
        return ref;
    }
    std::string_view Get(uint32_t ref, uint16_t length) const {
        if (length == 0) {
            return {};
        }
        return {blocks[ref >> BLOCK_BITS].get() + (ref & (BLOCK - 1)), length};
    }
    int64_t Bytes() const { return int64_t(blocks.size()) * BLOCK; }
    // Keys longer than this (a board turned upside down) do not fit the store's blocks.
    static bool Fits(std::string_view key) { return key.size() < 4096; }

  private:
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = 0;
};

// A move in four bytes (directions are single bits: their bit number is kept).
uint32_t Pack(const TMove& move) {
    const uint32_t direction = uint32_t(std::countr_zero(unsigned(move.direction)));
    return uint32_t(move.kind) | uint32_t(move.x) << 2 | uint32_t(move.y) << 6 |
           (direction & 7) << 10 | uint32_t(move.tx) << 13 | uint32_t(move.ty) << 17;
}

// A stopper's drop and the slide it changes, as one action of the search (kind 3): the slide
// in the low bits as above, the drop's cells above them.
constexpr uint32_t MACRO = 3;

uint32_t PackMacro(const TMove& drop, const TMove& slide) {
    return (Pack(slide) & 0x1fff & ~uint32_t(3)) | MACRO | uint32_t(drop.x) << 13 |
           uint32_t(drop.y) << 17 | uint32_t(drop.tx) << 21 | uint32_t(drop.ty) << 25;
}

// The moves of a packed action in play order: one, or a stopper's drop and its slide.
std::vector<TMove> UnpackAll(uint32_t packed);

TMove Unpack(uint32_t packed) {
    TMove move;
    move.kind = TMove::TKind(packed & 3);
    move.x = int(packed >> 2 & 15);
    move.y = int(packed >> 6 & 15);
    move.direction = move.kind == TMove::SLIDE ? 1 << (packed >> 10 & 7) : S::DIR_NONE;
    move.tx = int(packed >> 13 & 15);
    move.ty = int(packed >> 17 & 15);
    return move;
}

std::vector<TMove> UnpackAll(uint32_t packed) {
    if ((packed & 3) != MACRO) {
        return {Unpack(packed)};
    }
    const TMove drop = TMove::UseItem(int(packed >> 13 & 15), int(packed >> 17 & 15),
                                      int(packed >> 21 & 15), int(packed >> 25 & 15));
    const TMove slide = Unpack((packed & 0x1fff & ~uint32_t(3)) | uint32_t(TMove::SLIDE));
    return {drop, slide};
}

struct TNode {
    uint32_t key = 0;
    uint32_t parent = UINT32_MAX;
    uint32_t move = 0;
    uint16_t keyLength = 0;
    uint16_t actions = 0;
    uint8_t moves = 0;
    uint8_t bound = 0;  // the lower bound of the moves still needed
    bool closed = false;
    bool complete = false;

    int64_t Cost() const { return int64_t(moves) * MOVE_COST + actions; }
};

// Positions by key: open addressing over node numbers with a 32-bit tag of the hash, the
// keys compared in full on a tag match.
class TPositionTable {
  public:
    TPositionTable() : slots(1 << 12, 0) {}

    // The node holding this key, or UINT32_MAX.
    uint32_t Find(std::string_view key, uint64_t hash, const std::vector<TNode>& nodes,
                  const TKeyStore& store) const {
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = slots[at];
            if (slot == 0) {
                return UINT32_MAX;
            }
            if (uint32_t(slot >> 32) == uint32_t(hash >> 32)) {
                const TNode& node = nodes[uint32_t(slot) - 1];
                if (store.Get(node.key, node.keyLength) == key) {
                    return uint32_t(slot) - 1;
                }
            }
        }
    }
    void Insert(uint32_t node, uint64_t hash, const std::vector<TNode>& nodes,
                const TKeyStore& store) {
        if ((count + 1) * 10 > slots.size() * 7) {
            Grow(nodes, store);
        }
        Place(node, hash);
        count += 1;
    }
    int64_t Bytes() const { return int64_t(slots.capacity() * sizeof(uint64_t)); }

  private:
    void Place(uint32_t node, uint64_t hash) {
        const size_t mask = slots.size() - 1;
        size_t at = hash & mask;
        while (slots[at] != 0) {
            at = (at + 1) & mask;
        }
        slots[at] = (hash >> 32 << 32) | (uint64_t(node) + 1);
    }
    void Grow(const std::vector<TNode>& nodes, const TKeyStore& store) {
        std::vector<uint64_t> old(slots.size() * 2, 0);
        old.swap(slots);
        for (const uint64_t slot : old) {
            if (slot != 0) {
                const TNode& node = nodes[uint32_t(slot) - 1];
                Place(uint32_t(slot) - 1, HashOf(store.Get(node.key, node.keyLength)));
            }
        }
    }

    std::vector<uint64_t> slots;
    size_t count = 0;
};

// What one worker found from one position.
struct TChild {
    uint32_t move = 0;
    bool slide = false;
    uint8_t actions = 1;
    bool complete = false;
    uint8_t bound = 0;
    TSolverBoard::TKey key;
};

struct TExpansion {
    uint32_t node = 0;
    std::vector<TChild> children;
    int generated = 0;
    bool depthCut = false;   // a move beyond maxMoves
    bool unsettled = false;  // a move that never came to rest
};

// Every action from the position, each played to its end: slides first, then clicks and
// item uses. Where nothing but a slide reacts to a stopper, its drops come paired with the
// slide they change (a stopper stops one slide and is gone): dropped on a cell the slide
// passes, or taken out of the way of a slide it stops or keeps from starting (to one free
// cell, or to a cell of the slide's longer way). Drop-only positions are never stored, so
// a stopper costs a few times a level without one, not a position for every cell.
void Expand(TSolverBoard& board, std::string_view position, int moves, int maxMoves, bool plain,
            TExpansion& out) {
    using TCells = TSolverBoard::TCells;
    // Plays the moves in order from the position; false when one is refused or never settles.
    auto playAll = [&](std::initializer_list<const TMove*> sequence, TCells* passed) {
        board.Restore(position);
        for (const TMove* move : sequence) {
            out.generated += 1;
            switch (board.Play(*move, move->kind == TMove::SLIDE ? passed : nullptr)) {
                case TSolverBoard::REFUSED:
                    return false;
                case TSolverBoard::NEVER_SETTLES:
                    out.unsettled = true;
                    return false;
                case TSolverBoard::PLAYED:
                    break;
            }
        }
        return true;
    };
    // Keeps the position on the board as a child.
    auto keep = [&](uint32_t packed, bool slide, uint8_t actions) {
        TChild child;
        child.move = packed;
        child.slide = slide;
        child.actions = actions;
        child.complete = board.IsComplete();
        if (!child.complete && !plain && board.Level().CanNeverBeCleared()) {
            return;  // a dead end: nothing beyond it completes
        }
        const int bound = child.complete || plain ? 0 : board.LowerBound();
        if (bound > maxMoves - moves - (slide ? 1 : 0)) {
            out.depthCut = true;  // cannot finish within maxMoves
            return;
        }
        child.bound = uint8_t(bound);
        board.Key(child.key);
        out.children.push_back(std::move(child));
    };
    board.Restore(position);
    const std::vector<TMove> slides = board.Slides();
    const bool slidesFit = moves + 1 <= maxMoves;
    out.depthCut = out.depthCut || (!slidesFit && !slides.empty());
    std::vector<TCells> paths(slides.size(), TCells{});
    TCells any{};
    for (size_t i = 0; i < slides.size() && slidesFit; ++i) {
        if (playAll({&slides[i]}, &paths[i])) {
            keep(Pack(slides[i]), true, 1);
        }
        for (size_t c = 0; c < any.size(); ++c) {
            any[c] = any[c] || paths[i][c];
        }
    }
    board.Restore(position);
    const bool pairs = !plain && board.PrunesStoppers();
    for (const TMove& move : board.Others(pairs ? &any : nullptr)) {
        if (playAll({&move}, nullptr)) {
            keep(Pack(move), false, 1);
        }
    }
    if (!pairs) {
        return;
    }
    board.Restore(position);
    const std::vector<TMove> drops = board.StopperDrops();
    for (const TMove& drop : drops) {
        // Alone a drop matters only when it completes the level (it runs the check).
        if (playAll({&drop}, nullptr) && board.IsComplete()) {
            keep(Pack(drop), false, 1);
        }
    }
    if (!slidesFit) {
        return;
    }
    auto cell = [](int x, int y) { return size_t(x * TLevel::HEIGHT + y); };
    for (size_t first = 0; first < drops.size();) {
        // The drops of one stopper, its own cell left out.
        size_t last = first;
        std::vector<const TMove*> targets;
        for (; last < drops.size() && drops[last].x == drops[first].x &&
               drops[last].y == drops[first].y;
             ++last) {
            if (drops[last].tx != drops[last].x || drops[last].ty != drops[last].y) {
                targets.push_back(&drops[last]);
            }
        }
        const int x = drops[first].x, y = drops[first].y;
        first = last;
        for (size_t i = 0; i < slides.size(); ++i) {
            for (const TMove* drop : targets) {
                if (paths[i][cell(drop->tx, drop->ty)] && playAll({drop, &slides[i]}, nullptr)) {
                    keep(PackMacro(*drop, slides[i]), true, 2);
                }
            }
        }
        if (targets.empty()) {
            continue;
        }
        const TMove* park = targets.front();
        for (const TMove* drop : targets) {
            if (!any[cell(drop->tx, drop->ty)]) {
                park = drop;
                break;
            }
        }
        if (!playAll({park}, nullptr)) {
            continue;
        }
        for (const TMove& slide : board.Slides()) {
            const auto before = std::find(slides.begin(), slides.end(), slide);
            const TCells* path =
                before == slides.end() ? nullptr : &paths[size_t(before - slides.begin())];
            if (path != nullptr && !(*path)[cell(x, y)]) {
                continue;  // the stopper was not in this slide's way
            }
            TCells longer{};
            if (playAll({park, &slide}, &longer)) {
                keep(PackMacro(*park, slide), true, 2);
            }
            for (const TMove* drop : targets) {
                const size_t at = cell(drop->tx, drop->ty);
                if (drop != park && longer[at] && (path == nullptr || !(*path)[at]) &&
                    playAll({drop, &slide}, nullptr)) {
                    keep(PackMacro(*drop, slide), true, 2);
                }
            }
        }
    }
}

struct TEntry {
    int64_t f;  // cost so far plus the bound
    int64_t g;  // cost so far
    uint32_t node;
    bool operator>(const TEntry& o) const {
        if (f != o.f) {
            return f > o.f;
        }
        if (g != o.g) {
            return g < o.g;  // deeper first: a goal is met sooner among equals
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
    const int maxMoves = std::clamp(options.maxMoves, 0, 250);
    TSolverResult result;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> expanded{0};
    // Every position checks the clock, the node budget and the cancel flag.
    auto mayExpand = [&] {
        if (stop.load(std::memory_order_relaxed) ||
            (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) ||
            elapsed() > options.maxSeconds ||
            expanded.fetch_add(1, std::memory_order_relaxed) >= options.maxNodes) {
            stop = true;
            return false;
        }
        return true;
    };

    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::clamp(options.threads > 0 ? options.threads : cores, 1, 16);
    std::vector<std::unique_ptr<TSolverBoard>> boards;
    for (int n = 0; n < workers; ++n) {
        boards.push_back(std::make_unique<TSolverBoard>(start, !options.plain));
    }
    TKeyStore store;
    std::vector<TNode> nodes;
    TPositionTable table;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    size_t openPeak = 0;
    auto memory = [&] {
        return int64_t(nodes.capacity() * sizeof(TNode)) + store.Bytes() + table.Bytes() +
               int64_t(std::max(openPeak, open.size()) * sizeof(TEntry));
    };

    TNode root;
    {
        TSolverBoard::TKey key;
        boards[0]->Level().RestoreState(start);
        boards[0]->Key(key);
        root.complete = start.levelCompleted;
        root.key = store.Add(key);
        root.keyLength = uint16_t(key.size());
    }
    nodes.push_back(root);
    table.Insert(0, HashOf(store.Get(root.key, root.keyLength)), nodes, store);
    int64_t goalCost = INT64_MAX;
    uint32_t goal = UINT32_MAX;
    if (root.complete) {
        goal = 0;
        goalCost = 0;
    }
    // A start that can never be cleared is searched at once: nothing to open.
    if (root.complete || options.plain || !boards[0]->Level().CanNeverBeCleared()) {
        open.push({0, 0, 0});
    }
    bool stopped = false;  // a budget or the cancel flag ended the search
    bool depthCut = false, unsettled = false;
    bool lost = false;
    std::vector<uint32_t> batch;
    std::vector<TExpansion> expansions;
    while (!open.empty() && open.top().f < goalCost) {
        // The open positions of the least estimate, expanded together: none of them can be
        // reached more cheaply by another of the batch unless the bound is loose, and a
        // position reached more cheaply later is simply opened again.
        batch.clear();
        const int64_t f = open.top().f;
        while (!open.empty() && open.top().f == f && batch.size() < MAX_BATCH) {
            const TEntry entry = open.top();
            open.pop();
            TNode& node = nodes[entry.node];
            if (node.closed || entry.g != node.Cost()) {
                continue;  // a stale entry: the position was reached more cheaply since
            }
            node.closed = true;
            batch.push_back(entry.node);
        }
        if (batch.empty()) {
            continue;
        }
        if (memory() > memoryBudget) {
            stop = true;
        }
        expansions.assign(batch.size(), TExpansion{});
        std::vector<char> done(batch.size(), 0);
        const int used = batch.size() >= PARALLEL_BATCH ? workers : 1;
        auto work = [&](int worker) {
            for (size_t i = size_t(worker); i < batch.size(); i += size_t(used)) {
                if (!mayExpand()) {
                    return;
                }
                const TNode& node = nodes[batch[i]];
                expansions[i].node = batch[i];
                Expand(*boards[size_t(worker)], store.Get(node.key, node.keyLength), node.moves,
                       maxMoves, options.plain, expansions[i]);
                done[i] = 1;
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
        // Merge in a fixed order, so the answer does not depend on the workers' timing.
        for (size_t i = 0; i < batch.size(); ++i) {
            if (!done[i]) {
                continue;
            }
            TExpansion& expansion = expansions[i];
            result.nodes += 1;
            result.generated += expansion.generated;
            depthCut = depthCut || expansion.depthCut;
            unsettled = unsettled || expansion.unsettled;
            const TNode parent = nodes[expansion.node];
            int distinct = 0;
            for (TChild& child : expansion.children) {
                TNode next;
                next.parent = expansion.node;
                next.move = child.move;
                next.moves = uint8_t(parent.moves + (child.slide ? 1 : 0));
                next.actions = uint16_t(std::min(parent.actions + child.actions, 65535));
                next.bound = child.bound;
                next.complete = child.complete;
                const int64_t cost = next.Cost();
                if (cost >= goalCost) {
                    continue;
                }
                const uint64_t hash = HashOf(child.key);
                uint32_t index = table.Find(child.key, hash, nodes, store);
                if (index == UINT32_MAX) {
                    if (!TKeyStore::Fits(child.key) || memory() > memoryBudget) {
                        stop = true;
                        lost = true;  // children dropped: nothing is proven any more
                        break;
                    }
                    index = uint32_t(nodes.size());
                    next.key = store.Add(child.key);
                    next.keyLength = uint16_t(child.key.size());
                    nodes.push_back(next);
                    table.Insert(index, hash, nodes, store);
                    distinct += 1;
                } else {
                    TNode& known = nodes[index];
                    if (known.Cost() <= cost) {
                        continue;
                    }
                    // Reached more cheaply: take the new way, and open it again.
                    known.parent = next.parent;
                    known.move = next.move;
                    known.moves = next.moves;
                    known.actions = next.actions;
                    known.closed = false;
                }
                if (next.complete) {
                    goal = index;
                    goalCost = cost;
                    continue;
                }
                open.push({cost + int64_t(next.bound) * MOVE_COST, cost, index});
                openPeak = std::max(openPeak, open.size());
            }
            if (expansion.node == 0) {
                result.startBranching = distinct;
            }
        }
        if (stop) {
            // What the budget left unexpanded is open still: a goal is proven only if
            // nothing open could beat it.
            for (size_t i = 0; i < batch.size(); ++i) {
                if (!done[i]) {
                    TNode& node = nodes[batch[i]];
                    node.closed = false;
                    open.push(
                        {node.Cost() + int64_t(node.bound) * MOVE_COST, node.Cost(), batch[i]});
                }
            }
            stopped = true;
            break;
        }
    }
    result.seconds = elapsed();
    result.bytesPerPosition = nodes.empty() ? 0 : double(memory()) / double(nodes.size());
    result.positions = int64_t(nodes.size());
    const bool proven = goal != UINT32_MAX && !lost && (open.empty() || open.top().f >= goalCost);
    if (proven) {
        result.result = TSolverResult::SOLVED;
        result.moves = nodes[goal].moves;
        result.actions = nodes[goal].actions;
        for (uint32_t n = goal; nodes[n].parent != UINT32_MAX; n = nodes[n].parent) {
            const std::vector<TMove> moves = UnpackAll(nodes[n].move);
            for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
                result.solution.push_back(move->ToString());
            }
        }
        std::reverse(result.solution.begin(), result.solution.end());
    } else {
        const bool searched = !stopped && goal == UINT32_MAX && open.empty() && !unsettled;
        result.result = searched && !depthCut ? TSolverResult::UNSOLVABLE : TSolverResult::UNKNOWN;
        result.noneWithinMaxMoves = searched && depthCut;
    }
    return result;
}
