// The captain's counsel: the next move of a shortest way to complete the level from where
// the board stands, or the news that no way is left. Read off the level's proven solution
// when the board is on it, searched by the solver otherwise. The game (on a worker thread)
// and the level tool ask the same questions here, so both always agree.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "rules/board_state.h"

struct TLevelPar;
class TLevel;

struct TCounsel {
    enum TKind {
        UNKNOWN = 0,  // the budget ran out first (or the question was withdrawn)
        HINT,         // `move` starts a shortest way; `remaining` moves with it
        LOST,         // proven: the level can no longer be completed
        COMPLETE      // nothing left to do
    };
    TKind kind = UNKNOWN;
    std::string move;                   // HINT: in the notation of level play
    int remaining = 0;                  // HINT: slides left on the way, this one included
    std::vector<std::string> solution;  // HINT: the whole way from here

    const char* KindName() const;
    // {"result": "hint", "move": "X,Y,D", "remaining": N}, {"result": "lost"}, ...
    std::string Json() const;
};

// A level's proven way: the settled positions along its stored solution.
struct TParWay {
    int par = 0;
    std::vector<std::string> solution;
    std::vector<TBoardState> positions;  // positions[k] stands before solution[k]

    // Replays the stored solution from the level's start; false with `why` when it does not
    // complete the level in exactly its par.
    bool Build(const TLevel& start, const TLevelPar& entry, std::string& why);
    // The answer at once when `position` lies on the way.
    bool Advise(const TBoardState& position, TCounsel& out) const;
};

// Searches from a settled position within the budget; thread-safe, touches nothing shared.
// `cancel`, when set from another thread, ends the search early with UNKNOWN.
TCounsel SearchCounsel(const TBoardState& position, double seconds,
                       const std::atomic<bool>* cancel = nullptr);

// The settled position of a board, ready to be searched from another thread.
TBoardState CounselPosition(const TLevel& level);
