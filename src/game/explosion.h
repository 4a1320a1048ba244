// Simple explosion sprites, shown where particle effects are switched off.
#pragma once

#include <memory>
#include <vector>

#include "platform/image.h"

class TBoardWorld;

// One tinted explosion sprite; the static functions manage the whole set.
class TLQExplosion {
  public:
    static void Init(TBoardWorld& world);
    static void Create(TBoardWorld& world, int x, int y, TImagePtr image);
    static void UpdateAll(TBoardWorld& world);
    static void RenderAll(const TBoardWorld& world);
    static size_t Count(const TBoardWorld& world);
    bool Update();
    void render() const;

    int X = 0, Y = 0;
    // Tint per colour channel, set while drawing.
    int r = 255, g = 255, B = 255;
    // Animation cell to draw; one step per Update.
    float frame = 0;
    TImagePtr IMG;
};
