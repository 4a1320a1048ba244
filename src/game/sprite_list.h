// Short-lived sprites (coins, bananas, explosion sprites, hint arrows) keep their instances
// in one list per class in the board's world; this walks such a list the same way for
// every class (the board view draws them).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/image.h"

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

// The fall coins and bananas share, one frame of it: they grow to full size, fade once below
// `fadeLine`, fall under `gravity` and bounce off the line 800 minus their height. (That line
// is measured from the screen's width, as it always was: a banana shorter than 100 pixels
// is gone before it reaches it.)
struct TFall {
    float growSpeed;
    float fadeOutSpeed;
    float gravity;
    float fadeLine;
};

inline void StepFall(const TFall& fall, const TImagePtr& img, float& y, float& dy, float& zoom,
                     float& alpha) {
    if (zoom < 1) {
        zoom += fall.growSpeed;
    }
    if (alpha > 0 && y > fall.fadeLine) {
        alpha -= fall.fadeOutSpeed;
    }
    y += dy;
    dy += fall.gravity;
    const float height = img ? float(img->Height()) : 0.0f;
    if (y > 800 - height) {
        dy = -dy * 0.95f;
    }
}
