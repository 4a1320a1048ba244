// Short-lived sprites (coins, bananas, explosion sprites, hint arrows) keep their instances
// in one list per class in the board's world; this walks such a list the same way for
// every class (the board view draws them, with its own pictures).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// The size of the picture a sprite is drawn with: what the rules need of it (falling coins
// and bananas bounce and leave the screen by their height). Zero when there is no picture.
struct TSpriteSize {
    int width = 0;
    int height = 0;
};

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

inline void StepFall(const TFall& fall, const TSpriteSize& size, float& y, float& dy, float& zoom,
                     float& alpha) {
    if (zoom < 1) {
        zoom += fall.growSpeed;
    }
    if (alpha > 0 && y > fall.fadeLine) {
        alpha -= fall.fadeOutSpeed;
    }
    y += dy;
    dy += fall.gravity;
    if (y > 800 - float(size.height)) {
        dy = -dy * 0.95f;
    }
}
