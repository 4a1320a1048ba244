// Short-lived sprites (coins, bananas, explosion sprites, hint arrows) keep their instances
// in one static list per class; these walk such a list the same way for every class.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/platform.h"

// Updates each sprite in list order and drops those whose Update() returns false. Sprites
// added while walking are updated in the same pass.
template <class T>
void UpdateSpriteList(std::vector<std::unique_ptr<T>>& list) {
    for (size_t i = 0; i < list.size();) {
        if (list[i]->Update()) {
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
