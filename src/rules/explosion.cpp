/*
 * Runs the plain explosion sprites. Create adds one at a point with a random color, but only when
 * the services want sprites. UpdateAll ages each sprite by one frame through Update until it has
 * shown 24 frames.
 */
#include "rules/explosion.h"

#include "rules/board_services.h"
#include "rules/board_world.h"
#include "rules/sprite_list.h"

void TLQExplosion::Init(TBoardWorld& world) {
    world.explosions.clear();
}

void TLQExplosion::Create(TBoardWorld& world, int x, int y) {
    if (!world.services.WantsExplosionSprites()) {
        return;  // particle effects are shown instead
    }
    auto sprite = std::make_unique<TLQExplosion>();
    sprite->X = x;
    sprite->Y = y;
    // Each color channel is drawn from 1 to 255 inclusive.
    sprite->r = world.services.Rand(1, 255);
    sprite->g = world.services.Rand(1, 255);
    sprite->B = world.services.Rand(1, 255);
    world.explosions.push_back(std::move(sprite));
}

bool TLQExplosion::Update() {
    frame += 1;
    return frame < 24;
}

void TLQExplosion::UpdateAll(TBoardWorld& world) {
    UpdateSpriteList(world.explosions, [](TLQExplosion& sprite) { return sprite.Update(); });
}

size_t TLQExplosion::Count(const TBoardWorld& world) {
    return world.explosions.size();
}
