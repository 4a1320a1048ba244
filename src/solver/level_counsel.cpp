/*
 * Answers what to play next from a settled board. TParWay replays a level's stored solution once
 * and keeps the position after each move, so Advise can answer by matching cell ids. Otherwise
 * SearchCounsel runs the solver under a time and memory budget and turns its result into a
 * TCounsel. CounselPosition prepares the TBoardState that both take, and TCounselBoard gives each
 * replay or check a private level with silent services.
 */
#include "solver/level_counsel.h"

#include <sstream>

#include "rules/level.h"
#include "rules/move.h"
#include "rules/silent_services.h"
#include "rules/tile.h"
#include "solver/level_pars.h"
#include "solver/level_solver.h"
#include "solver/solver_board.h"

namespace {
// A search beside the running game keeps to this, whatever the machine has.
constexpr int64_t MAX_SEARCH_BYTES = int64_t(256) << 20;

// Counts the slides among moves[from..]; clicks, item uses and text that does not parse count
// zero, so two slides and a click from index 0 give 2.
int Slides(const std::vector<std::string>& moves, size_t from) {
    int slides = 0;
    for (size_t n = from; n < moves.size(); ++n) {
        TMove move;
        slides += TMove::Parse(moves[n], move) && move.kind == TMove::SLIDE ? 1 : 0;
    }
    return slides;
}

// A board of its own with silent services, standing on `position`.
class TCounselBoard {
  public:
    // services is declared before level, so it is built first and can be handed to TLevel's
    // constructor; nothing here undoes, so undo recording is off.
    explicit TCounselBoard(const TBoardState& position) : level(services) {
        level.SetRecordsUndo(false);
        level.RestoreState(position);
    }
    TLevel& Level() { return level; }

  private:
    TSilentServices services;
    TLevel level;
};
}  // namespace

const char* TCounsel::KindName() const {
    switch (kind) {
        case HINT:
            return "hint";
        case LOST:
            return "lost";
        case COMPLETE:
            return "complete";
        case UNKNOWN:
            break;
    }
    return "unknown";
}

std::string TCounsel::Json() const {
    std::ostringstream out;
    out << "{\"result\": \"" << KindName() << "\"";
    if (kind == HINT) {
        out << ", \"move\": \"" << move << "\", \"remaining\": " << remaining;
    }
    out << "}";
    return out.str();
}

TBoardState CounselPosition(const TLevel& level) {
    TBoardState state = level.CaptureState();
    // A level read but never started has not counted its golden fields yet.
    state.goldenFieldsCount = 0;
    // Recounts the golden fields from the specials layer over the whole grid, replacing whatever
    // CaptureState reported.
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            state.goldenFieldsCount +=
                level.GetId(TLevel::LAYER_SPECIALS, x, y) == TTile::GOLDEN_FIELD ? 1 : 0;
        }
    }
    state.parrot = level.GetParrot();
    return state;
}

bool TParWay::Build(const TLevel& start, const TLevelPar& entry, std::string& why) {
    positions.clear();
    solution.clear();
    par = 0;
    // Starts from the same prepared position the game hands to the search, so recorded ids line up
    // with positions later given to Advise.
    TCounselBoard board(CounselPosition(start));
    TLevel& level = board.Level();
    // way[0] is the start and each move appends its settled state, so way ends with
    // solution.size() + 1 positions.
    std::vector<TBoardState> way{level.CaptureState()};
    int slides = 0;
    for (size_t n = 0; n < entry.solution.size(); ++n) {
        const std::string& text = entry.solution[n];
        // Moves are numbered from 1 in messages, so the third stored move reads as move 3.
        const std::string name = "move " + std::to_string(n + 1) + " \"" + text + "\"";
        TMove move;
        if (!TMove::Parse(text, move)) {
            why = name + " is not a move";
            return false;
        }
        // A move after completion is refused, so a solution cannot carry trailing moves.
        if (level.GetLevelCompleted()) {
            why = "the level is complete before " + name;
            return false;
        }
        if (level.StartMove(move) != TLevel::MOVE_STARTED) {
            why = name + " is refused";
            return false;
        }
        // False means the move did not come to rest within the solver's step cap.
        if (!level.ResolveMove(TSolverBoard::MAX_STEPS_PER_ACTION)) {
            why = name + " never settles";
            return false;
        }
        slides += move.kind == TMove::SLIDE ? 1 : 0;
        way.push_back(level.CaptureState());
    }
    if (!level.GetLevelCompleted()) {
        why = "the solution does not complete the level";
        return false;
    }
    // Only slides count against par; clicks and item uses along the way are free.
    if (slides != entry.par) {
        why = "the solution takes " + std::to_string(slides) + " moves, not the par of " +
              std::to_string(entry.par);
        return false;
    }
    // The members are set only on success; on any failure they stay cleared from the top.
    par = entry.par;
    solution = entry.solution;
    positions = std::move(way);
    return true;
}

bool TParWay::Advise(const TBoardState& position, TCounsel& out) const {
    // The latest match: a click that changes no cell leaves two equal positions in a row.
    for (size_t k = positions.size(); k-- > 0;) {
        if (positions[k].ids != position.ids) {
            continue;
        }
        out = TCounsel();
        // k equal to solution.size() is the position after the last move; with 3 moves, matching
        // positions[3] gives COMPLETE.
        if (k == solution.size()) {
            out.kind = TCounsel::COMPLETE;
            return true;
        }
        out.kind = TCounsel::HINT;
        out.move = solution[k];
        // Counts slides from solution[k] on, that move included when it is a slide.
        out.remaining = Slides(solution, k);
        out.solution.assign(solution.begin() + long(k), solution.end());
        return true;
    }
    return false;
}

TCounsel SearchCounsel(const TBoardState& position, double seconds,
                       const std::atomic<bool>* cancel) {
    TCounsel counsel;
    // A completed or already cleared board needs no search; the temporary board is built only when
    // levelCompleted is false.
    if (position.levelCompleted || TCounselBoard(position).Level().IsBoardClear()) {
        counsel.kind = TCounsel::COMPLETE;
        return counsel;
    }
    TSolverOptions options;
    options.maxSeconds = seconds;
    options.threads = 1;  // the other core draws the game
    options.maxMemoryBytes = MAX_SEARCH_BYTES;
    options.cancel = cancel;
    const TSolverResult result = SolveLevel(position, options);
    // UNKNOWN from the solver, or SOLVED with an empty solution, leaves kind UNKNOWN.
    if (result.result == TSolverResult::UNSOLVABLE) {
        counsel.kind = TCounsel::LOST;
    } else if (result.result == TSolverResult::SOLVED && !result.solution.empty()) {
        counsel.kind = TCounsel::HINT;
        counsel.solution = result.solution;
        counsel.move = result.solution.front();
        counsel.remaining = result.moves;
    }
    return counsel;
}
