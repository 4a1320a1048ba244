// The figures a level is judged by (see level-design.md): pieces and kinds, the features
// present and those its shortest answer touches, par and the positions searched, the legal
// first actions and how many keep par, how many shortest answers there are, and how often
// random play completes it. One solver engine computes them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level_solver.h"

class TBoardState;

struct TLevelStatsOptions {
    TSolverOptions solver;  // budgets of the search and of every search that follows it
    int playouts = 1000;
    unsigned seed = 1;
    int64_t solutionCap = 1000;  // shortest answers are counted up to this many
};

struct TLevelStats {
    TSolverResult solve;                // par is solve.moves when solved
    int pieces = 0;                     // pieces that must go
    int kinds = 0;                      // their kinds (shape and colour)
    int shapes = 0;                     // their shapes (a shape's two colours are one)
    std::vector<std::string> features;  // present, in a fixed order
    std::vector<std::string> touched;   // touched by the shortest answer found
    int firstMoves = 0;                 // legal first actions
    int firstMovesKeepingPar = -1;      // -1 unless the level is solved and all were decided
    // The same for slides alone: item uses and clicks are free, so nearly every drop of a
    // stopper keeps par, and the slides tell how many real openings there are.
    int firstSlides = 0;
    int firstSlidesKeepingPar = -1;
    int64_t optimalSolutions = -1;  // -1 when a budget ran out first
    bool optimalSolutionsCapped = false;
    int playouts = 0;
    int playoutsCompleted = 0;
    double seconds = 0;

    // One line for people, one JSON object for tools (its keys are documented in the
    // README and kept stable).
    std::string Line() const;
    std::string Json() const;
};

TLevelStats ComputeLevelStats(const TBoardState& start, const TLevelStatsOptions& options = {});
