// One move on the board as a value: slide a tile, click a tile (hint tile or skull), or
// carry an item to a cell. The text notation "X,Y,D" (D one of L R U D), "X,Y" and
// "X,Y>TX,TY" is read and written here and nowhere else.
#pragma once

#include <string>

#include "rules/level_states.h"

class TMove {
  public:
    enum TKind { SLIDE = 0, CLICK, USE_ITEM };

    static TMove Slide(int x, int y, int direction) { return {SLIDE, x, y, direction, 0, 0}; }
    static TMove Click(int x, int y) { return {CLICK, x, y, TLevelStates::DIR_NONE, 0, 0}; }
    static TMove UseItem(int x, int y, int tx, int ty) {
        return {USE_ITEM, x, y, TLevelStates::DIR_NONE, tx, ty};
    }

    // False (and the move untouched) for text that is not a move.
    static bool Parse(const std::string& text, TMove& move);
    std::string ToString() const;
    bool operator==(const TMove&) const = default;

    TKind kind = SLIDE;
    int x = 0, y = 0;
    int direction = TLevelStates::DIR_NONE;  // SLIDE: a DIR_ value
    int tx = 0, ty = 0;                      // USE_ITEM: where the item is dropped
};
