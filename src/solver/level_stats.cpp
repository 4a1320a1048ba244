#include "solver/level_stats.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <iterator>
#include <random>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "rules/board_state.h"
#include "rules/tile.h"
#include "solver/solver_board.h"

namespace {
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;

// The names of the features, in the order they are listed (the generator's names).
const char* const FEATURES[] = {"arrows", "teleporters", "ice",     "golden",   "coins", "paint",
                                "monkey", "spikes",      "stopper", "dynamite", "skull", "hammer",
                                "brush",  "rotator",     "block",   "hint",     "parrot"};
constexpr int FEATURE_COUNT = int(std::size(FEATURES));
constexpr int PARROT = FEATURE_COUNT - 1;

// The feature a tile of this kind on this layer is, or -1.
int FeatureOf(int layer, int id) {
    if (layer == TLevel::LAYER_COINS) {
        return id == TTile::COIN ? 4 : -1;
    }
    if (layer == TLevel::LAYER_SPECIALS) {
        if (TTile::IsArrow(id)) {
            return 0;
        }
        switch (id) {
            case TTile::TELEPORTER:
                return 1;
            case TTile::ICE:
                return 2;
            case TTile::GOLDEN_FIELD:
                return 3;
            case TTile::PAINT_POT:
                return 5;
            case TTile::SPIKE_BASE:
            case TTile::SPIKE_ACTIVATED:
                return 7;
            default:
                return -1;
        }
    }
    switch (id) {
        case TTile::MONKEY_TILE:
            return 6;
        case TTile::SPIKE_ACTIVATED:
            return 7;
        case TTile::STOPPER:
            return 8;
        case TTile::DYNAMITE:
            return 9;
        case TTile::SKULL:
            return 10;
        case TTile::HAMMER:
            return 11;
        case TTile::BRUSH:
            return 12;
        case TTile::ROTATOR:
            return 13;
        case TTile::MOVABLE_BLOCK:
            return 14;
        case TTile::HINT_TILE:
            return 15;
        default:
            return -1;
    }
}

std::vector<std::string> Names(const std::vector<bool>& set) {
    std::vector<std::string> names;
    for (int f = 0; f < FEATURE_COUNT; ++f) {
        if (set[size_t(f)]) {
            names.push_back(FEATURES[f]);
        }
    }
    return names;
}

std::string JsonList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t n = 0; n < names.size(); ++n) {
        out += (n > 0 ? ", \"" : "\"") + names[n] + "\"";
    }
    return out + "]";
}

std::string PlainList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : " ") + name;
    }
    return out.empty() ? "none" : out;
}

bool IsSlide(const TMove& move) {
    return move.kind == TMove::SLIDE;
}

// The pieces that must still go.
int PiecesLeft(const TBoardState& state) {
    int pieces = 0;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            pieces += TTile::DestroyedRequiredId(
                          state.ids[size_t(TBoardState::Cell(TLevel::LAYER_GAME, x, y))])
                          ? 1
                          : 0;
        }
    }
    return pieces;
}

// Replays the answer and marks every feature whose cell it passes, changes or acts on.
std::vector<bool> Touched(const TBoardState& start, const std::vector<std::string>& solution) {
    std::vector<bool> touched(size_t(FEATURE_COUNT), false);
    TSolverBoard board(start, false);
    board.Level().RestoreState(start);
    for (const std::string& text : solution) {
        TMove move;
        if (!TMove::Parse(text, move)) {
            break;
        }
        const TBoardState before = board.Level().CaptureState();
        TSolverBoard::TCells passed{};
        if (board.Play(move, &passed) != TSolverBoard::PLAYED) {
            break;
        }
        const TBoardState after = board.Level().CaptureState();
        bool inked = false;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const bool acted = (move.x == x && move.y == y) ||
                                   (move.kind == TMove::USE_ITEM && move.tx == x && move.ty == y);
                for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
                    const size_t cell = size_t(TBoardState::Cell(layer, x, y));
                    const bool changed = before.ids[cell] != after.ids[cell];
                    const int feature = FeatureOf(layer, before.ids[cell]);
                    if (feature >= 0 && (changed || acted || passed[size_t(x * H + y)])) {
                        touched[size_t(feature)] = true;
                    }
                }
                const size_t game = size_t(TBoardState::Cell(TLevel::LAYER_GAME, x, y));
                inked = inked || (IsSlide(move) && TTile::DestroyedRequiredId(before.ids[game]) &&
                                  TTile::DestroyedRequiredId(after.ids[game]) &&
                                  before.ids[game] != after.ids[game]);
            }
        }
        touched[PARROT] = touched[PARROT] || (start.parrot && inked);
    }
    return touched;
}

// Every legal action of the position on the board, slides first.
std::vector<TMove> Actions(TSolverBoard& board) {
    std::vector<TMove> all = board.Slides();
    const std::vector<TMove> others = board.Others(nullptr);
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

// Whether some way of at most `depth` actions from the position leads to one of `alive`
// (positions known to lead on to completion). Cheap where a search for a whole answer is
// not: a slide taken back, or one played before the answer's first, is met at once.
bool Rejoins(TSolverBoard& board, const TSolverBoard::TKey& from,
             const std::unordered_set<std::string>& alive, int depth) {
    board.Restore(from);
    TSolverBoard::TKey key;
    for (const TMove& move : Actions(board)) {
        board.Restore(from);
        if (board.Play(move) != TSolverBoard::PLAYED) {
            continue;
        }
        board.Key(key);
        if (alive.contains(key) || (depth > 1 && Rejoins(board, key, alive, depth - 1))) {
            return true;
        }
    }
    return false;
}

// A fixed order of actions, used to pick one order of two that commute.
bool Before(const TMove& a, const TMove& b) {
    return std::tie(a.kind, a.x, a.y, a.direction, a.tx, a.ty) <
           std::tie(b.kind, b.x, b.y, b.direction, b.tx, b.ty);
}

// Counts the action sequences that complete the level at exactly the optimum: every
// sequence within the optimum's moves and actions that completes is one (none completes
// cheaper). The positions within the optimum (a position with the moves and actions used to
// reach it) form a graph, each expanded once and kept, which both counts walk. The raw count
// of a position is the sum over its steps. The distinct count leaves a sequence out when two
// neighbouring actions in it commute and stand against the fixed order, so the orders of
// independent actions count once: whether a step may follow depends only on the step that
// came before it (and where that one stood), so the count is kept per step: the sequences
// after it that keep the order. Commuting is judged where the pair stands, so the count is
// exact for pairs and an upper bound when three or more actions interleave. Counts stop
// growing at the cap.
class TSolutionCounter {
  public:
    TSolutionCounter(const TBoardState& start, const TSolverResult& optimum, int64_t cap)
        : board(start, false),
          probe(start, false),
          moves(optimum.moves),
          actions(optimum.actions),
          cap(cap) {
        TSolverBoard::TKey root;
        board.Restore(root);
        board.Key(root);
        Node(root, 0, 0, false);
    }

    // -1 when the budget ran out first; capped tells the count reached the cap.
    int64_t Count(bool distinct, const TSolverOptions& budget, bool& capped) {
        limits = &budget;
        began = std::chrono::steady_clock::now();
        visited = 0;
        stopped = false;
        int64_t n = 0;
        if (Expand(0)) {
            for (size_t s = 0; s < nodes[0].steps.size() && n < cap; ++s) {
                n = std::min(cap, n + (distinct ? AfterStep(0, s) : Raw(nodes[0].steps[s].to)));
            }
        }
        capped = n >= cap;
        return stopped ? -1 : n;
    }

  private:
    struct TStep {
        TMove move;
        int32_t to = 0;              // the node it leads to
        int64_t afterDistinct = -1;  // the distinct sequences after it; -1 not yet counted
    };
    struct TNode {
        TSolverBoard::TKey key;
        int moves = 0, actions = 0;
        bool complete = false;
        bool expanded = false;
        int64_t raw = -1;  // the sequences from here; -1 not yet counted
        std::vector<TStep> steps;
    };

    int32_t Node(const TSolverBoard::TKey& key, int usedMoves, int usedActions, bool complete) {
        std::string id = key;  // the used moves and actions in the last two bytes
        id += char(usedMoves);
        id += char(usedActions);
        const auto [found, added] = index.try_emplace(std::move(id), int32_t(nodes.size()));
        if (added) {
            nodes.push_back(
                {key, usedMoves, usedActions, complete, complete, complete ? 1 : -1, {}});
        }
        return found->second;
    }

    bool OverBudget() {
        if (stopped || ++visited > limits->maxNodes || Elapsed() > limits->maxSeconds ||
            (limits->cancel != nullptr && limits->cancel->load())) {
            stopped = true;
        }
        return stopped;
    }

    // Lists the node's actions that stay within the optimum, each with where it leads; false
    // when the budget has run out.
    bool Expand(int32_t n) {
        if (nodes[size_t(n)].expanded) {
            return true;
        }
        if (KnownDead(n)) {
            nodes[size_t(n)].expanded = true;
            nodes[size_t(n)].raw = 0;
            return true;
        }
        if (OverBudget()) {
            return false;
        }
        const TSolverBoard::TKey position = nodes[size_t(n)].key;
        const int usedMoves = nodes[size_t(n)].moves, usedActions = nodes[size_t(n)].actions;
        std::vector<TStep> steps;
        board.Restore(position);
        TSolverBoard::TKey key;
        for (const TMove& move : Actions(board)) {
            const int stepMoves = usedMoves + (IsSlide(move) ? 1 : 0);
            if (stepMoves > moves || usedActions + 1 > actions) {
                continue;
            }
            board.Restore(position);
            if (board.Play(move) != TSolverBoard::PLAYED) {
                continue;
            }
            const bool complete = board.IsComplete();
            if (!complete && stepMoves + board.LowerBound() > moves) {
                continue;
            }
            board.Key(key);
            steps.push_back({move, Node(key, stepMoves, usedActions + 1, complete)});
        }
        nodes[size_t(n)].steps = std::move(steps);  // Node() may have moved the nodes
        nodes[size_t(n)].expanded = true;
        return true;
    }

    int64_t Raw(int32_t n) {
        if (nodes[size_t(n)].raw >= 0) {
            return nodes[size_t(n)].raw;
        }
        if (stopped || !Expand(n)) {
            return 0;
        }
        int64_t total = 0;
        for (size_t s = 0; s < nodes[size_t(n)].steps.size() && total < cap; ++s) {
            total = std::min(cap, total + Raw(nodes[size_t(n)].steps[s].to));
        }
        if (!stopped) {
            nodes[size_t(n)].raw = total;
            if (total == 0) {
                MarkDead(n);
            }
            Forget(n, [&](const TStep& step) { return nodes[size_t(step.to)].raw == 0; });
        }
        return total;
    }

    // The distinct sequences that go on after step `s` of node `from`: the steps from where
    // it leads, less those that stand before it in the fixed order and commute with it.
    int64_t AfterStep(int32_t from, size_t s) {
        const TStep& step = nodes[size_t(from)].steps[s];
        if (step.afterDistinct >= 0 || stopped) {
            return std::max<int64_t>(step.afterDistinct, 0);  // nothing is counted once stopped
        }
        const int32_t here = step.to;
        const TMove last = step.move;
        if (nodes[size_t(here)].complete) {
            nodes[size_t(from)].steps[s].afterDistinct = 1;
            return 1;
        }
        if (!Expand(here)) {
            return 0;
        }
        int64_t total = 0;
        bool any = false;
        for (size_t t = 0; t < nodes[size_t(here)].steps.size() && total < cap; ++t) {
            const int64_t after = AfterStep(here, t);
            any = any || after > 0;
            if (after > 0 && !(Before(nodes[size_t(here)].steps[t].move, last) &&
                               Commutes(from, last, nodes[size_t(here)].steps[t]))) {
                total = std::min(cap, total + after);
            }
        }
        if (!stopped) {
            nodes[size_t(from)].steps[s].afterDistinct = total;
            // No step from here leads on in order after any action: no answer passes here
            // (any answer has an order where no commuting pair stands against the fixed
            // order: swapping such pairs ends).
            if (!any) {
                MarkDead(here);
            }
            Forget(here, [](const TStep& step) { return step.afterDistinct == 0; });
        }
        return total;
    }

    // Drops the steps known to lead to no answer: on a deep level most of them do, and the
    // graph would not fit the memory otherwise.
    template <class TNone>
    void Forget(int32_t n, TNone none) {
        std::vector<TStep>& steps = nodes[size_t(n)].steps;
        std::erase_if(steps, none);
        if (steps.size() * 2 < steps.capacity()) {
            std::vector<TStep>(steps.begin(), steps.end()).swap(steps);
        }
    }

    // A position from which nothing completes within what is left is no better with less
    // left: it is remembered with the moves and actions used, and skipped when met again
    // with as many or more used.
    void MarkDead(int32_t n) {
        const TNode& node = nodes[size_t(n)];
        dead[node.key].emplace_back(node.moves, node.actions);
    }
    bool KnownDead(int32_t n) const {
        const TNode& node = nodes[size_t(n)];
        const auto found = dead.find(node.key);
        return found != dead.end() &&
               std::any_of(found->second.begin(), found->second.end(), [&](const auto& used) {
                   return used.first <= node.moves && used.second <= node.actions;
               });
    }

    // Whether `first` then `second` (from node `from`) can be played the other way round and
    // end in the same position. An action that completes the level ends the game, so nothing
    // is played after it.
    bool Commutes(int32_t from, const TMove& first, const TStep& second) {
        if (OverBudget()) {
            return false;
        }
        probe.Restore(nodes[size_t(from)].key);
        if (probe.Play(second.move) != TSolverBoard::PLAYED || probe.IsComplete() ||
            probe.Play(first) != TSolverBoard::PLAYED) {
            return false;
        }
        probe.Key(swapped);
        return swapped == nodes[size_t(second.to)].key;
    }

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    TSolverBoard board, probe;
    const int moves, actions;
    const int64_t cap;
    std::vector<TNode> nodes;
    std::unordered_map<std::string, int32_t> index;
    std::unordered_map<TSolverBoard::TKey, std::vector<std::pair<int, int>>> dead;
    TSolverBoard::TKey swapped;
    const TSolverOptions* limits = nullptr;
    std::chrono::steady_clock::time_point began;
    int64_t visited = 0;
    bool stopped = false;
};
}  // namespace

TLevelStats ComputeLevelStats(const TBoardState& start, const TLevelStatsOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    TLevelStats stats;
    std::vector<bool> present(size_t(FEATURE_COUNT), false);
    uint32_t kinds = 0, shapes = 0;
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const int id = start.ids[size_t(TBoardState::Cell(layer, x, y))];
                const int feature = FeatureOf(layer, id);
                if (feature >= 0) {
                    present[size_t(feature)] = true;
                }
                if (layer == TLevel::LAYER_GAME && TTile::DestroyedRequiredId(id)) {
                    stats.pieces += 1;
                    kinds |= uint32_t(1) << id;
                    shapes |= uint32_t(1) << (id / 2);
                }
            }
        }
    }
    present[PARROT] = start.parrot;
    stats.kinds = std::popcount(kinds);
    stats.shapes = std::popcount(shapes);
    stats.features = Names(present);
    stats.solve = SolveLevel(start, options.solver);
    const bool solved = stats.solve.result == TSolverResult::SOLVED;
    const int par = stats.solve.moves;
    if (solved) {
        stats.touched = Names(Touched(start, stats.solve.solution));
    }

    // The first actions: each played, and (when solved) each position after it solved.
    TSolverBoard board(start, false);
    TSolverBoard::TKey root;
    board.Level().RestoreState(start);
    board.Key(root);
    std::vector<TMove> first = board.Slides();
    {
        const std::vector<TMove> others = board.Others(nullptr);
        first.insert(first.end(), others.begin(), others.end());
    }
    int keeping = 0, slidesKeeping = 0;
    bool decided = solved;
    // Positions met twice are solved once: the fewest moves after the opening (-1 none within
    // par, -2 unknown) and whether the level can still be completed (1, 0 a dead end, -1
    // unknown).
    struct TAfter {
        int optimum = -2;
        int alive = -1;
    };
    std::unordered_map<std::string, TAfter> after;
    // The start and every position on the way of the answer can be completed: an opening
    // that comes back to one of them within two actions is no dead end.
    std::unordered_set<std::string> alive{root};
    if (solved) {
        TMove move;
        for (const std::string& text : stats.solve.solution) {
            if (!TMove::Parse(text, move) || board.Play(move) != TSolverBoard::PLAYED) {
                break;
            }
            TSolverBoard::TKey key;
            board.Key(key);
            alive.insert(std::move(key));
        }
    }
    const int startPieces = PiecesLeft(start);
    for (const TMove& move : first) {
        board.Restore(root);
        if (board.Play(move) != TSolverBoard::PLAYED) {
            continue;
        }
        stats.firstMoves += 1;
        stats.firstSlides += IsSlide(move) ? 1 : 0;
        if (!solved) {
            continue;
        }
        const int used = IsSlide(move) ? 1 : 0;
        if (board.IsComplete()) {
            keeping += used == par ? 1 : 0;
            slidesKeeping += used == par && used == 1 ? 1 : 0;
            continue;
        }
        TSolverBoard::TKey key;
        board.Key(key);
        auto found = after.find(key);
        if (found == after.end()) {
            const TBoardState position = board.Level().CaptureState();
            TSolverOptions bounded = options.solver;
            bounded.maxMoves = par - used;
            const TSolverResult within = SolveLevel(position, bounded);
            TAfter value;
            if (within.result == TSolverResult::SOLVED) {
                value = {within.moves, 1};
            } else if (within.result == TSolverResult::UNSOLVABLE) {
                value = {-1, 0};
            } else if (within.noneWithinMaxMoves && Rejoins(board, key, alive, 2)) {
                value = {-1, 1};
            } else if (within.noneWithinMaxMoves) {
                // No way within par: is there one at all? (A position that can never be
                // cleared is proven so at once.)
                TSolverOptions any = options.solver;
                any.maxNodes = std::min(options.solver.maxNodes, options.deadEndNodes);
                const TSolverResult longer = SolveLevel(position, any);
                value = {-1, longer.result == TSolverResult::SOLVED       ? 1
                             : longer.result == TSolverResult::UNSOLVABLE ? 0
                                                                          : -1};
            }
            found = after.emplace(key, value).first;
            board.Restore(key);  // the checks above played on from it
        }
        if (found->second.optimum == -2) {
            decided = false;
        }
        const bool keeps = found->second.optimum >= 0 && found->second.optimum + used == par;
        keeping += keeps ? 1 : 0;
        slidesKeeping += keeps && used == 1 ? 1 : 0;
        if (found->second.alive < 0) {
            stats.undecidedOpenings += 1;
        } else if (found->second.alive == 0) {
            stats.deadEndOpenings.push_back(move.ToString());
            const TBoardState position = board.Level().CaptureState();
            if (PiecesLeft(position) < startPieces ||
                position.coinsCollected > start.coinsCollected ||
                position.bananasCollected > start.bananasCollected) {
                stats.temptingDeadEnds.push_back(move.ToString());
            }
        }
    }
    stats.firstMovesKeepingPar = decided ? keeping : -1;
    stats.firstSlidesKeepingPar = decided ? slidesKeeping : -1;

    if (solved) {
        CountShortestAnswers(start, options, stats);
    }

    // Random play: legal actions drawn evenly, up to twice the par in moves.
    if (solved && par > 0) {
        std::mt19937 random(options.seed);
        const int maxActions = 4 * par + 8;  // item uses are free moves: they end too
        for (int p = 0; p < options.playouts; ++p) {
            stats.playouts += 1;
            board.Restore(root);
            int moves = 0;
            for (int action = 0; action < maxActions; ++action) {
                std::vector<TMove> all = board.Slides();
                const std::vector<TMove> others = board.Others(nullptr);
                all.insert(all.end(), others.begin(), others.end());
                if (all.empty()) {
                    break;
                }
                const TMove move =
                    all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(random)];
                if (IsSlide(move) && moves + 1 > 2 * par) {
                    break;
                }
                if (board.Play(move) != TSolverBoard::PLAYED) {
                    break;
                }
                moves += IsSlide(move) ? 1 : 0;
                if (board.IsComplete()) {
                    stats.playoutsCompleted += 1;
                    break;
                }
            }
        }
    }
    stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return stats;
}

void CountShortestAnswers(const TBoardState& start, const TLevelStatsOptions& options,
                          TLevelStats& stats) {
    TSolverOptions counting = options.solver;
    counting.maxSeconds = std::min(counting.maxSeconds, options.countSeconds);
    TSolutionCounter counter(start, stats.solve, options.solutionCap);
    stats.optimalSolutions = counter.Count(false, options.solver, stats.optimalSolutionsCapped);
    stats.distinctSolutions = counter.Count(true, counting, stats.distinctSolutionsCapped);
}

std::string TLevelStats::Line() const {
    std::ostringstream out;
    out << solve.ResultName();
    if (solve.result == TSolverResult::SOLVED) {
        out << ", par " << solve.moves;
    }
    out << ", " << pieces << " pieces (" << kinds << " kinds, " << shapes << " shapes)"
        << ", features: " << PlainList(features) << ", touched: " << PlainList(touched) << ", "
        << solve.nodes << " positions, " << firstMoves << " first moves";
    if (firstMovesKeepingPar >= 0) {
        out << " (" << firstMovesKeepingPar << " keep par)";
    }
    if (firstSlides != firstMoves) {
        out << ", " << firstSlides << " first slides";
        if (firstSlidesKeepingPar >= 0) {
            out << " (" << firstSlidesKeepingPar << " keep par)";
        }
    }
    if (optimalSolutions >= 0) {
        out << ", " << (optimalSolutionsCapped ? "at least " : "") << optimalSolutions
            << " shortest answers";
    }
    if (distinctSolutions >= 0) {
        out << " (" << (distinctSolutionsCapped ? "at least " : "") << distinctSolutions
            << " up to the order of independent moves)";
    }
    if (solve.result == TSolverResult::SOLVED) {
        out << ", " << deadEndOpenings.size() << " dead-end opening"
            << (deadEndOpenings.size() == 1 ? "" : "s");
        for (const std::string& move : deadEndOpenings) {
            const bool tempting = std::find(temptingDeadEnds.begin(), temptingDeadEnds.end(),
                                            move) != temptingDeadEnds.end();
            out << " " << move << (tempting ? " (tempting)" : "");
        }
        if (undecidedOpenings > 0) {
            out << ", " << undecidedOpenings << " openings undecided";
        }
    }
    if (playouts > 0) {
        out << ", random play completes " << playoutsCompleted << " of " << playouts;
    }
    return out.str();
}

std::string TLevelStats::Json() const {
    std::ostringstream out;
    auto number = [](int64_t value) {
        return value < 0 ? std::string("null") : std::to_string(value);
    };
    const bool solved = solve.result == TSolverResult::SOLVED;
    out << "{\"result\": \"" << solve.ResultName()
        << "\", \"par\": " << (solved ? std::to_string(solve.moves) : "null")
        << ", \"pieces\": " << pieces << ", \"kinds\": " << kinds << ", \"shapes\": " << shapes
        << ", \"features\": " << JsonList(features) << ", \"touched\": " << JsonList(touched)
        << ", \"positions\": " << solve.nodes << ", \"firstMoves\": " << firstMoves
        << ", \"firstMovesKeepingPar\": " << number(firstMovesKeepingPar)
        << ", \"firstSlides\": " << firstSlides
        << ", \"firstSlidesKeepingPar\": " << number(firstSlidesKeepingPar)
        << ", \"optimalSolutions\": " << number(optimalSolutions)
        << ", \"optimalSolutionsCapped\": " << (optimalSolutionsCapped ? "true" : "false")
        << ", \"distinctSolutions\": " << number(distinctSolutions)
        << ", \"distinctSolutionsCapped\": " << (distinctSolutionsCapped ? "true" : "false")
        << ", \"openingsDeadEnd\": " << (solved ? std::to_string(deadEndOpenings.size()) : "null")
        << ", \"openingsDeadEndMoves\": " << JsonList(deadEndOpenings)
        << ", \"openingsTempting\": " << (solved ? std::to_string(temptingDeadEnds.size()) : "null")
        << ", \"openingsTemptingMoves\": " << JsonList(temptingDeadEnds)
        << ", \"openingsUndecided\": " << (solved ? std::to_string(undecidedOpenings) : "null")
        << ", \"playouts\": " << playouts << ", \"playoutsCompleted\": " << playoutsCompleted
        << ", \"randomSuccess\": "
        << (playouts > 0 ? std::to_string(double(playoutsCompleted) / double(playouts)) : "null")
        << ", \"solution\": [";
    for (size_t n = 0; n < solve.solution.size(); ++n) {
        out << (n > 0 ? ", " : "") << "\"" << solve.solution[n] << "\"";
    }
    out << "]}";
    return out.str();
}
