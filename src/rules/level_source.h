// Level sources: the readable text a designer writes, compiled into a level set (".cbl")
// and written back from one without loss.
//
//     # a comment runs to the end of its line
//     island Dodezi Zizu Vuvido
//
//     level First steps          (the rest of the line is a title for the designer)
//     par 1                      fewest moves, as proven by the solver
//     solution 3,4,R 2,2 ...     one shortest answer in the notation of level play; the build
//                                replays it (exactly par slides complete the level)
//     deep                       proving the par takes minutes: only make prove-levels proves
//                                it, the tests replay its solution
//     parrot                     (only on parrot levels)
//     key 4,6 slideHint          hint key of the game tile at column 4, row 6
//     key floor 2,3 someKey      ... or of a tile on another layer (coins, game, floor)
//         game        floor       coins
//         ..........  ..........  ..........
//         (ten rows of ten cells; any of the three grids may be left out)
//
// Game grid: a-l and A-L the twelve shapes in their two colours (a = 0, A = 1, b = 2 ...),
// + movable block, m monkey, ? hint tile, # 2 3 4 5 walls of the five looks, x skull,
// ! dynamite, T hammer, S stopper, P brush, R rotator, | a risen spike.
// Floor grid: > ^ v < arrows, @ teleporter, p paint pot, * ice, g golden field,
// s spike base, t a spike that has been crossed. Coins grid: $ coin. Everywhere . is empty.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class TLevel;

struct TLevelSourceLevel {
    std::string title;
    int line = 0;  // where the level starts in its source
    // [layer][x][y], -1 for an empty cell.
    std::array<std::array<std::array<int, 10>, 10>, 3> cells;
    std::map<std::tuple<int, int, int>, std::string> keys;  // (layer, x, y) -> hint key
    bool parrot = false;
    int par = 0;                        // 0 when none is recorded
    std::vector<std::string> solution;  // empty when none is recorded
    bool deep = false;

    TLevelSourceLevel();
    std::unique_ptr<TLevel> Build() const;
};

struct TLevelSource {
    std::string islandName;  // UTF-8, as in the text
    std::vector<TLevelSourceLevel> levels;
};

struct TLevelSourceError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    std::string Text() const;  // "file:line:column: message"
};

// False, with the first fault, when the text is not a good source.
bool ParseLevelSource(const std::string& text, const std::string& fileName, TLevelSource& out,
                      TLevelSourceError& error);

// The level as source; false with the reason when a cell holds a kind that has no symbol
// on its layer (the file format allows any kind anywhere; the game's editor does not).
bool LevelToSource(const TLevel& level, TLevelSourceLevel& out, std::string& why);
std::string WriteLevelSource(const TLevelSource& source);
void WriteLevelSourceLevel(std::string& out, const TLevelSourceLevel& level);

// The level-set file bytes of a source (island name in ISO 8859-1).
std::string CompileLevelSource(const TLevelSource& source);

// Symbol of a kind on a layer, or 0 when it has none there.
char LevelSourceSymbol(int layer, int id);
