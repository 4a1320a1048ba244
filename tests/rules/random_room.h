// A walled room of random contents on an otherwise walled board, for holding the rules'
// and the solver's shortcuts against the slow reference on many small levels.
#pragma once

#include <random>
#include <span>

#include "rules/board_state.h"
#include "rules/level.h"
#include "rules/tile.h"

class TRandomRoom {
  public:
    // The room's cells run from (left, top) to (right, bottom); every other cell is wall.
    TRandomRoom(std::mt19937& random, int left, int top, int right, int bottom)
        : random(random), left(left), top(top), right(right), bottom(bottom) {
        start.ids.fill(-1);
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                if (x < left || x > right || y < top || y > bottom) {
                    start.ids[Cell(TLevel::LAYER_GAME, x, y)] = TTile::WALL;
                }
            }
        }
    }

    static size_t Cell(int layer, int x, int y) { return size_t(TBoardState::Cell(layer, x, y)); }
    int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); }
    // A cell of the room empty on the game layer and on `layer`.
    size_t FreeCell(int layer) {
        for (;;) {
            const int x = Pick(left, right), y = Pick(top, bottom);
            if (start.ids[Cell(TLevel::LAYER_GAME, x, y)] < 0 && start.ids[Cell(layer, x, y)] < 0) {
                return Cell(layer, x, y);
            }
        }
    }

    // An item or obstacle from `game` (one chance in `gameChances`), else a floor feature
    // from `floor`, on a free cell; a teleporter comes with its partner.
    void AddFeature(std::span<const int> game, std::span<const int> floor, int gameChances) {
        if (Pick(0, gameChances - 1) == 0) {
            const int id = game[size_t(Pick(0, int(game.size()) - 1))];
            start.ids[FreeCell(TLevel::LAYER_GAME)] = int8_t(id);
            return;
        }
        const int id = floor[size_t(Pick(0, int(floor.size()) - 1))];
        start.ids[FreeCell(TLevel::LAYER_SPECIALS)] = int8_t(id);
        if (id == TTile::TELEPORTER) {
            start.ids[FreeCell(TLevel::LAYER_SPECIALS)] = int8_t(id);
        }
    }

    // Pieces of `minKinds` to `maxKinds` kinds (ids 0 to `lastId`), each `minCount` to
    // `maxCount` times, on free cells.
    void AddKinds(int minKinds, int maxKinds, int lastId, int minCount, int maxCount) {
        for (int kind = 0, kinds = Pick(minKinds, maxKinds); kind < kinds; ++kind) {
            const int id = Pick(0, lastId);
            for (int n = 0, count = Pick(minCount, maxCount); n < count; ++n) {
                start.ids[FreeCell(TLevel::LAYER_GAME)] = int8_t(id);
            }
        }
    }

    // The golden fields laid so far, as a level counts them when it starts.
    void CountGoldenFields() {
        start.goldenFieldsCount = 0;
        for (int c = 0; c < TBoardState::CELLS; ++c) {
            start.goldenFieldsCount += TBoardState::LayerOf(c) == TLevel::LAYER_SPECIALS &&
                                       start.ids[size_t(c)] == TTile::GOLDEN_FIELD;
        }
    }

    TBoardState start;

  private:
    std::mt19937& random;
    const int left, top, right, bottom;
};
