// The busy board of the frame benchmarks: rows 2 to 9 full of pieces that cannot move into a
// match, with every kind of floor marking under them; row 0 is the lane of a piece slid back
// and forth.
#pragma once

#include "rules/level.h"
#include "rules/tile.h"

inline void FillBusyBoard(TLevel& level) {
    const int floors[] = {TTile::ICE,       TTile::GOLDEN_FIELD, TTile::TELEPORTER, TTile::UP_ARROW,
                          TTile::PAINT_POT, TTile::SPIKE_BASE,   TTile::LEFT_ARROW};
    for (int y = 2; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            level.SetTile(TLevel::LAYER_GAME, x, y, (x + 3 * y) % 20);
            if ((x + y) % 3 == 0) {
                level.SetTile(TLevel::LAYER_SPECIALS, x, y, floors[(x + y) % 7]);
            }
        }
    }
    level.SetTile(TLevel::LAYER_GAME, 0, 0, 21);
}
