/*
 * Keeps pending delayed destructions in one list held in a function: Destroy appends a record,
 * Init empties the list, and Forget strips every record for a tile about to leave the board.
 */
#include "game/item_delay.h"

#include <algorithm>

// Built on first use and kept for the whole run.
std::vector<TItemDelay>& TItemDelay::List() {
    static std::vector<TItemDelay> list;
    return list;
}

void TItemDelay::Destroy(TTile* tile, int delay, const std::string& effectName) {
    List().push_back(TItemDelay{delay, tile, effectName});
}

void TItemDelay::Init() {
    List().clear();
}

void TItemDelay::Forget(const TTile* tile) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [tile](const TItemDelay& d) { return d.tile == tile; }),
               list.end());
}
