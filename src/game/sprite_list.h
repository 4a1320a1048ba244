// Short-lived sprites (coins, bananas, explosion sprites, hint arrows) keep their instances
// in one list per class in the board's world; these walk such a list the same way for
// every class.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/platform.h"

// Updates each sprite in list order with `step` and drops those for which it returns false.
// Sprites added while walking are updated in the same pass.
template <class T, class Step>
void UpdateSpriteList(std::vector<std::unique_ptr<T>>& list, Step step) {
    for (size_t i = 0; i < list.size();) {
        if (step(*list[i])) {
            ++i;
        } else {
            list.erase(list.begin() + std::ptrdiff_t(i));
        }
    }
}

// Draws each sprite with `draw`, only when there is a display to draw on (the rules also
// run without one).
template <class T, class Draw>
void RenderSpriteList(const std::vector<std::unique_ptr<T>>& list, Draw draw) {
    if (!HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    for (const auto& sprite : list) {
        draw(*sprite);
    }
}
