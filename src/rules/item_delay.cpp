/*
 * Keeps the world's list of scheduled destructions; Forget must run before a tile leaves the
 * board, so that no record keeps pointing at it.
 */
#include "rules/item_delay.h"

#include <algorithm>

#include "rules/board_world.h"

std::vector<TItemDelay>& TItemDelay::List(TBoardWorld& world) {
    return world.itemDelays;
}

void TItemDelay::Destroy(TBoardWorld& world, TTile* tile, int delay,
                         const std::string& effectName) {
    world.itemDelays.push_back(TItemDelay{delay, tile, effectName});
}

void TItemDelay::Init(TBoardWorld& world) {
    world.itemDelays.clear();
}

void TItemDelay::Forget(TBoardWorld& world, const TTile* tile) {
    std::erase_if(world.itemDelays, [tile](const TItemDelay& d) { return d.tile == tile; });
}
