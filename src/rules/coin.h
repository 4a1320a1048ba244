// A coin that a sliding tile uncovered: it jumps out of its cell and is caught by touching
// it with the pointer.
#pragma once

#include <memory>
#include <vector>

#include "rules/sprite_list.h"

class TBoardWorld;

class TCoin {
  public:
    static constexpr float ROTATING_SPEED = 0.5f;
    static constexpr float GROW_SPEED = 0.05f;
    static constexpr float GRAVITATION = 0.15f;
    static constexpr float FADEOUT_SPEED = 0.05f;
    static constexpr int TOLLERANCE = 25;

    static void Init(TBoardWorld& world);
    // `size`: the coin picture's (the board view draws it).
    static void Create(TBoardWorld& world, float x, float y, TSpriteSize size);
    // False once the coin is caught or gone.
    bool Update(TBoardWorld& world);
    static void UpdateAll(TBoardWorld& world);
    static size_t Count(const TBoardWorld& world);
    static std::vector<std::unique_ptr<TCoin>>& List(TBoardWorld& world);

    TSpriteSize size;
    float x = 0, y = 0, frame = 0, zoom = 0, alpha = 0, dy = 0;
};
