// Simple explosion sprites, shown where particle effects are switched off (the board view
// draws them).
#pragma once

#include <memory>
#include <vector>

class TBoardWorld;

class TLQExplosion {
  public:
    static void Init(TBoardWorld& world);
    static void Create(TBoardWorld& world, int x, int y);
    static void UpdateAll(TBoardWorld& world);
    static size_t Count(const TBoardWorld& world);
    bool Update();

    int X = 0, Y = 0;
    int r = 255, g = 255, B = 255;
    float frame = 0;
};
