// Finds a shortest way to complete a level by playing the game's own rules headless:
// every candidate action is played on a real board until it settles. A slide costs one
// move, a click or an item use costs nothing in moves (the score panel counts slides alone)
// but one action, and the search is an A* over that cost with an admissible lower bound of
// the moves still needed, so the answer has the fewest moves, and among those the fewest
// actions the search met. Positions are kept lean (only what differs from the start) in a
// transposition table keyed by the whole position. Positions the board's quick test sees
// can never be cleared (TLevel::CanNeverBeCleared) are dead ends, not searched on. One engine
// serves the level tool, the generator, the statistics and the tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class TBoardState;
class TLevel;

struct TSolverOptions {
    int64_t maxNodes = 1000000;  // positions expanded before giving up
    double maxSeconds = 120.0;
    int maxMoves = 60;  // deeper solutions count as not found
    int threads = 0;    // workers, each with a board of its own; 0 for every core
    // Bytes the search may hold; 0 for a quarter of the machine's memory.
    int64_t maxMemoryBytes = 0;
    // Set from another thread to stop the search (checked at every position): UNKNOWN.
    const std::atomic<bool>* cancel = nullptr;
    // Plain uniform-cost search over every action: no bound, no pruning of item drops or
    // dead ends. Slow; the reference the tests hold the real search against.
    bool plain = false;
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
    // UNKNOWN only because maxMoves cut the search: no answer within maxMoves moves.
    bool noneWithinMaxMoves = false;
    int64_t positions = 0;        // positions stored
    double bytesPerPosition = 0;  // memory the search held, per stored position

    const char* ResultName() const;
    std::string Json() const;
};

// Solves the level from the settled position on the board: a fresh level or one in play
// (moves made, items placed; its undo history does not matter). The board is read once, at
// the start; the search plays on boards of its own with silent services and touches nothing
// shared, so it may run on a worker thread. SOLVED only with a way to the game's own
// completion, UNSOLVABLE only when every way was tried, and UNKNOWN when a budget or the
// cancel flag ended the search first.
TSolverResult SolveLevel(const TLevel& level, const TSolverOptions& options = {});
// The same from a captured position: capture on the thread that owns the board, solve
// anywhere.
TSolverResult SolveLevel(const TBoardState& position, const TSolverOptions& options = {});
