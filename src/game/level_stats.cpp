/*
 * Gathers the figures a level is judged by, starting from a board state. It scans every cell of
 * every layer for pieces, their kinds and shapes, and the features present, then runs SolveLevel
 * once and builds the rest on that answer. It replays the answer to mark the features it touches,
 * plays each legal first action and re-solves the position after it to see which openings keep
 * par, counts every optimal action sequence by memoised search, and runs seeded random playouts. A
 * single TSolverBoard is reused for the openings and the playouts, so each action is preceded by a
 * Restore to a known key.
 */
#include "game/level_stats.h"

#include <bit>
#include <chrono>
#include <iterator>
#include <random>
#include <sstream>
#include <unordered_map>

#include "game/board_state.h"
#include "game/solver_board.h"
#include "game/tile.h"

namespace {
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;

// The names of the features, in the order they are listed (the generator's names).
const char* const FEATURES[] = {"arrows", "teleporters", "ice",     "golden",   "coins", "paint",
                                "monkey", "spikes",      "stopper", "dynamite", "skull", "hammer",
                                "brush",  "rotator",     "block",   "hint",     "parrot"};
constexpr int FEATURE_COUNT = int(std::size(FEATURES));
// The parrot is the last name and has no tile: FeatureOf never returns it, and it is set from the
// state's parrot flag instead.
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

// The set must hold FEATURE_COUNT entries; names come out in FEATURES order, whatever order the
// flags were set in.
std::vector<std::string> Names(const std::vector<bool>& set) {
    std::vector<std::string> names;
    for (int f = 0; f < FEATURE_COUNT; ++f) {
        if (set[size_t(f)]) {
            names.push_back(FEATURES[f]);
        }
    }
    return names;
}

// For {"ice", "coins"} this gives ["ice", "coins"].
std::string JsonList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t n = 0; n < names.size(); ++n) {
        out += (n > 0 ? ", \"" : "\"") + names[n] + "\"";
    }
    return out + "]";
}

// Joins the names with single spaces and gives "none" when the list is empty.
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

// Replays the answer and marks every feature whose cell it passes, changes or acts on.
std::vector<bool> Touched(const TBoardState& start, const std::vector<std::string>& solution) {
    std::vector<bool> touched(size_t(FEATURE_COUNT), false);
    // Replay stops quietly at the first text that does not parse or action that does not play, so
    // the features touched up to that point still count.
    TSolverBoard board(start, false);
    board.Level().RestoreState(start);
    for (const std::string& text : solution) {
        TMove move;
        if (!TMove::Parse(text, move)) {
            break;
        }
        // Both states are captured so each cell can be compared before and after the action.
        const TBoardState before = board.Level().CaptureState();
        TSolverBoard::TCells passed{};
        if (board.Play(move, &passed) != TSolverBoard::PLAYED) {
            break;
        }
        const TBoardState after = board.Level().CaptureState();
        bool inked = false;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                // A cell counts as acted on when it is the clicked or slid cell, or the target of
                // an item use.
                const bool acted = (move.x == x && move.y == y) ||
                                   (move.kind == TMove::USE_ITEM && move.tx == x && move.ty == y);
                for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
                    const size_t cell = size_t(TBoardState::Cell(layer, x, y));
                    const bool changed = before.ids[cell] != after.ids[cell];
                    // The feature is read from the tile before the action, so a tile the action
                    // removes is still counted.
                    const int feature = FeatureOf(layer, before.ids[cell]);
                    // A feature is touched if its cell changed, was acted on, or was passed during
                    // the slide; passed is indexed column-major as x * H + y.
                    if (feature >= 0 && (changed || acted || passed[size_t(x * H + y)])) {
                        touched[size_t(feature)] = true;
                    }
                }
                const size_t game = size_t(TBoardState::Cell(TLevel::LAYER_GAME, x, y));
                // Inked means a slide left a required piece in place but changed its id to another
                // required id.
                inked = inked || (IsSlide(move) && TTile::DestroyedRequiredId(before.ids[game]) &&
                                  TTile::DestroyedRequiredId(after.ids[game]) &&
                                  before.ids[game] != after.ids[game]);
            }
        }
        // The parrot counts as touched only when the level has one and some slide of the answer
        // inked a piece.
        touched[PARROT] = touched[PARROT] || (start.parrot && inked);
    }
    return touched;
}

// Counts the action sequences that complete the level at exactly the optimum: every
// sequence within the optimum's moves and actions that completes is one (none completes
// cheaper). Positions met again with the same cost so far are counted once.
class TSolutionCounter {
  public:
    // Counts against the optimum's moves and actions, so the optimum must come from a SOLVED
    // result on the same start.
    TSolutionCounter(const TBoardState& start, const TSolverResult& optimum, int64_t cap,
                     const TSolverOptions& budget)
        : board(start, false),
          moves(optimum.moves),
          actions(optimum.actions),
          cap(cap),
          budget(budget),
          began(std::chrono::steady_clock::now()) {}

    // -1 when the budget ran out first.
    int64_t Count(bool& capped) {
        TSolverBoard::TKey root;
        board.Restore(root);
        board.Key(root);
        const int64_t n = Count(root, 0, 0);
        // With a cap of 1000, finding 1000 or more sequences reports 1000 and sets capped; hitting
        // the budget returns -1, whatever n was.
        capped = n >= cap;
        return stopped ? -1 : std::min(n, cap);
    }

  private:
    int64_t Count(const TSolverBoard::TKey& position, int usedMoves, int usedActions) {
        if (stopped) {
            return 0;
        }
        // The memo key is the position followed by the cost so far, so one position reached at
        // different costs is counted separately. Each cost is packed into one char.
        std::string memoKey = position;
        memoKey += char(usedMoves);
        memoKey += char(usedActions);
        const auto found = memo.find(memoKey);
        if (found != memo.end()) {
            return found->second;
        }
        // Memo hits are checked first and are not counted against maxNodes; only fresh expansions
        // raise visited.
        if (++visited > budget.maxNodes || Elapsed() > budget.maxSeconds ||
            (budget.cancel != nullptr && budget.cancel->load())) {
            stopped = true;
            return 0;
        }
        // Restoring again for every candidate is needed because each play, and each recursive
        // call, leaves the shared board elsewhere.
        board.Restore(position);
        std::vector<TMove> all = board.Slides();
        const std::vector<TMove> others = board.Others(nullptr);
        all.insert(all.end(), others.begin(), others.end());
        int64_t total = 0;
        TSolverBoard::TKey child;
        for (const TMove& move : all) {
            const int nextMoves = usedMoves + (IsSlide(move) ? 1 : 0);
            const int nextActions = usedActions + 1;
            // Actions that would exceed the optimum's moves or actions are skipped before being
            // played; a sequence that completes within both is an optimal one.
            if (nextMoves > moves || nextActions > actions) {
                continue;
            }
            board.Restore(position);
            if (board.Play(move) != TSolverBoard::PLAYED) {
                continue;
            }
            // A completing action ends its sequence, so play never continues past completion.
            if (board.IsComplete()) {
                total += 1;
            } else if (nextMoves + board.LowerBound() <= moves) {
                board.Key(child);
                total += Count(TSolverBoard::TKey(child), nextMoves, nextActions);
            }
            // Children return at most cap and total is below cap before each addition, so the sum
            // stays under twice the cap before being clamped.
            if (total >= cap) {
                total = cap;
                break;
            }
        }
        memo.emplace(std::move(memoKey), total);
        return total;
    }

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    TSolverBoard board;
    // The optimum's moves and actions, fixed for the whole count.
    const int moves, actions;
    const int64_t cap;
    const TSolverOptions& budget;
    const std::chrono::steady_clock::time_point began;
    // Maps position plus cost to the number of completing sequences from there.
    std::unordered_map<std::string, int64_t> memo;
    int64_t visited = 0;
    bool stopped = false;
};
}  // namespace

TLevelStats ComputeLevelStats(const TBoardState& start, const TLevelStatsOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    TLevelStats stats;
    // Indexed like FEATURES.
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
                    // Each required id sets one bit in kinds and id / 2 sets one in shapes, so ids
                    // 4 and 5 give two kinds but one shape. The shifts hold only for ids below 32.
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
    // Par is meaningful only when solved; every later use is guarded by solved.
    const int par = stats.solve.moves;
    if (solved) {
        stats.touched = Names(Touched(start, stats.solve.solution));
    }

    // The first actions: each played, and (when solved) each position after it solved.
    TSolverBoard board(start, false);
    TSolverBoard::TKey root;
    board.Level().RestoreState(start);
    board.Key(root);
    // Slides come first, then the other actions, the same order the counter and the playouts use.
    std::vector<TMove> first = board.Slides();
    {
        const std::vector<TMove> others = board.Others(nullptr);
        first.insert(first.end(), others.begin(), others.end());
    }
    int keeping = 0, slidesKeeping = 0;
    bool decided = solved;
    std::unordered_map<std::string, int> optimumAfter;  // positions met twice are solved once
    for (const TMove& move : first) {
        board.Restore(root);
        // Actions that do not play are not counted as legal first actions.
        if (board.Play(move) != TSolverBoard::PLAYED) {
            continue;
        }
        stats.firstMoves += 1;
        stats.firstSlides += IsSlide(move) ? 1 : 0;
        if (!solved) {
            continue;
        }
        // Only slides cost a move, so used is 1 for a slide and 0 for a click or item use.
        const int used = IsSlide(move) ? 1 : 0;
        if (board.IsComplete()) {
            // An action that completes at once keeps par only if its own cost equals par: a slide
            // when par is 1, a free action when par is 0.
            keeping += used == par ? 1 : 0;
            slidesKeeping += used == par && used == 1 ? 1 : 0;
            continue;
        }
        TSolverBoard::TKey key;
        board.Key(key);
        // Distinct first actions often reach the same position; each position is solved once and
        // its value reused.
        auto found = optimumAfter.find(key);
        if (found == optimumAfter.end()) {
            TSolverOptions bounded = options.solver;
            // Bounding the search by par minus the opening's cost lets it stop early; e.g. par 5
            // after a slide searches at most 4 moves.
            bounded.maxMoves = par - used;
            const TSolverResult after = SolveLevel(board.Level().CaptureState(), bounded);
            const bool none = after.result == TSolverResult::UNSOLVABLE || after.noneWithinMaxMoves;
            // The value is the optimum after the opening, -1 when no answer exists within the
            // bound, or -2 when the search could not decide.
            const int value = after.result == TSolverResult::SOLVED ? after.moves : none ? -1 : -2;
            found = optimumAfter.emplace(key, value).first;
        }
        if (found->second == -2) {
            // One undecided position makes both keep-par counts unknown, reported as -1.
            decided = false;
        }
        // E.g. par 5: a slide whose position solves in 4 keeps par, and so does a click whose
        // position solves in 5.
        const bool keeps = found->second >= 0 && found->second + used == par;
        keeping += keeps ? 1 : 0;
        slidesKeeping += keeps && used == 1 ? 1 : 0;
    }
    stats.firstMovesKeepingPar = decided ? keeping : -1;
    stats.firstSlidesKeepingPar = decided ? slidesKeeping : -1;

    if (solved) {
        TSolutionCounter counter(start, stats.solve, options.solutionCap, options.solver);
        stats.optimalSolutions = counter.Count(stats.optimalSolutionsCapped);
    }

    // Random play: legal actions drawn evenly, up to twice the par in moves.
    if (solved && par > 0) {
        // Seeding from the options makes the playouts repeatable for the same seed.
        std::mt19937 random(options.seed);
        // For par 5 this allows 28 actions, of which at most 10 may be slides.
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
                // A slide that would go past twice par ends the playout without completing.
                if (IsSlide(move) && moves + 1 > 2 * par) {
                    break;
                }
                // An action that fails to play also ends the playout, counted as not completed.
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

std::string TLevelStats::Line() const {
    std::ostringstream out;
    // Par is shown only when solved; the first slides are added only when they differ from the
    // first moves, and the keep-par counts only when known.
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
    if (playouts > 0) {
        out << ", random play completes " << playoutsCompleted << " of " << playouts;
    }
    return out.str();
}

std::string TLevelStats::Json() const {
    std::ostringstream out;
    // Negative values mean unknown and are written as null.
    auto number = [](int64_t value) {
        return value < 0 ? std::string("null") : std::to_string(value);
    };
    const bool solved = solve.result == TSolverResult::SOLVED;
    // randomSuccess is the share of playouts completed, e.g. 250 of 1000 gives 0.250000, and is
    // null when no playout ran.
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
