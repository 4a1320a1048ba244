// The figures a level is judged by (see level-design.md): pieces and kinds, the features
// present and those its shortest answer touches, par and the positions searched, the legal
// first actions and how many keep par, which of them leave the level unsolvable, how many
// shortest answers there are (and how many once orders of independent moves are one), and how
// often random play completes it. One solver engine computes them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/level_solver.h"

class TBoardState;

struct TLevelStatsOptions {
    TSolverOptions solver;  // budgets of the search and of every search that follows it
    int playouts = 1000;
    unsigned seed = 1;
    int64_t solutionCap = 1000;  // shortest answers are counted up to this many
    // Positions each search after a first move may expand to tell whether the level can still
    // be completed (capped by solver.maxNodes); a dead end has to be proven by exhausting every
    // way, so this is kept well below the proving search's budget.
    int64_t deadEndNodes = 20000;
    // Seconds the count of distinct shortest answers may take (capped by solver.maxSeconds): on
    // a deep level its order checks walk far more than the proof did, and a table over both
    // islands should not wait minutes for one figure; a count that runs out reports none.
    double countSeconds = 20;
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
    // The shortest answers again, with two neighbouring actions that commute (either order is
    // legal from that position and leads to the same position) counted in one order only.
    int64_t distinctSolutions = -1;
    bool distinctSolutionsCapped = false;
    // First actions after which the level can no longer be completed, proven by search; the
    // tempting ones among them make a match or collect a coin or a banana. Openings whose
    // search ran out of budget are counted as undecided.
    std::vector<std::string> deadEndOpenings;
    std::vector<std::string> temptingDeadEnds;
    int undecidedOpenings = 0;
    int playouts = 0;
    int playoutsCompleted = 0;
    double seconds = 0;

    // One line for people, one JSON object for tools (its keys are documented in the
    // README and kept stable).
    std::string Line() const;
    std::string Json() const;
};

TLevelStats ComputeLevelStats(const TBoardState& start, const TLevelStatsOptions& options = {});
// The part of it that counts the shortest answers (optimalSolutions and distinctSolutions
// with their caps) of a solved start, given its optimum.
void CountShortestAnswers(const TBoardState& start, const TLevelStatsOptions& options,
                          TLevelStats& stats);
