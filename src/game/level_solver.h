// Finds a shortest way to complete a level by playing the game's own rules headless:
// every candidate action is played on a real board until it settles, and the positions are
// searched cheapest first, where a slide costs one move and one action and a click or an
// item use costs one action only (the score panel counts slides alone). So the first
// complete position reached has the fewest moves, and among those the fewest actions.
// Positions are told apart by the settled board; a transposition table keeps each once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TLevel;

struct TSolverOptions {
    int64_t maxNodes = 1000000;  // positions expanded before giving up
    double maxSeconds = 120.0;
    int maxMoves = 60;  // deeper solutions count as not found
    int threads = 2;    // workers, each with a board of its own
};

struct TSolverResult {
    enum TKind { SOLVED, UNSOLVABLE, UNKNOWN };
    TKind result = UNKNOWN;
    int moves = 0;
    int actions = 0;
    std::vector<std::string> solution;  // in the level play notation
    int64_t nodes = 0;                  // positions expanded
    int64_t generated = 0;              // actions played
    double seconds = 0;
    // Branching of the start position: how many distinct positions one action reaches.
    int startBranching = 0;

    const char* ResultName() const;
    std::string Json() const;
};

// Solves the level as it stands on the board (a freshly loaded level).
TSolverResult SolveLevel(const TLevel& level, const TSolverOptions& options = {});
