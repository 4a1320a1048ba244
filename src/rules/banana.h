// Bananas the monkey throws: they grow, spin and fall, and the player catches them by
// touching them with the pointer.
#pragma once

#include <memory>
#include <vector>

#include "rules/sprite_list.h"

class TBoardWorld;

class TBanana {
  public:
    static constexpr float GROW_SPEED = 0.05f;
    static constexpr float GRAVITATION = 0.2f;
    static constexpr float FADEOUT_SPEED = 0.05f;

    static void Init(TBoardWorld& world);
    // `size`: the banana picture's (the board view draws it, the pointer catches by it).
    static TBanana* Create(TBoardWorld& world, float x, float y, float dx, float dy,
                           TSpriteSize size);
    // False once the banana is caught or gone.
    bool Update(TBoardWorld& world);
    static void ClearAll(TBoardWorld& world);
    static void UpdateAll(TBoardWorld& world);
    static size_t Count(const TBoardWorld& world);
    static std::vector<std::unique_ptr<TBanana>>& List(TBoardWorld& world);

    TSpriteSize size;
    float x = 0, y = 0, zoom = 0, alpha = 0, rotation = 0, rotationSpeed = 0, dx = 0, dy = 0;
    int st = 0;
};
