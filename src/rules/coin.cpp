/*
 * Keeps the world's list of flying coins. Create adds a coin that starts upward and plays a coin
 * sound panned by its x. UpdateAll steps each coin once a frame through Update. Once fully grown,
 * a coin is caught by the pointer or a sweep for 30 points; otherwise it stays while its alpha is
 * not below zero.
 */
#include "rules/coin.h"

#include <cmath>

#include "app/game_event.h"
#include "rules/board_player.h"
#include "rules/board_services.h"
#include "rules/board_world.h"
#include "rules/sprite_list.h"

std::vector<std::unique_ptr<TCoin>>& TCoin::List(TBoardWorld& world) {
    return world.coins;
}

void TCoin::Init(TBoardWorld& world) {
    world.coins.clear();
}

void TCoin::Create(TBoardWorld& world, float x, float y, TSpriteSize size) {
    auto coin = std::make_unique<TCoin>();
    coin->size = size;
    coin->x = x + 19;
    coin->y = y + 19;
    coin->alpha = 1;
    coin->zoom = 0;
    coin->dy = -8;
    world.coins.push_back(std::move(coin));
    // The pan runs from -1 at x 0 to 1 at x 800; x 400 gives 0, the middle.
    world.services.PlaySfx("coins2.ogg", 1.0f, -1.0f + 2.0f * x / 800.0f);
}

bool TCoin::Update(TBoardWorld& world) {
    frame += ROTATING_SPEED;
    if (frame >= 32) {
        frame = 0;
    }
    StepFall({GROW_SPEED, FADEOUT_SPEED, GRAVITATION, 600 - 150}, size, y, dy, zoom, alpha);
    // Without a player nothing catches a coin.
    if (zoom >= 1 && world.player != nullptr) {
        if (world.sweepFrames > 0 || world.player->CatchesCoin(world, *this)) {
            world.services.PushEvent(TGameEventCoinCollected::Create(int(x), int(y)));
            world.services.PushEvent(TGameEventAddScore::Create(30));
            return false;
        }
    }
    return alpha >= 0;
}

void TCoin::UpdateAll(TBoardWorld& world) {
    UpdateSpriteList(world.coins, [&world](TCoin& coin) { return coin.Update(world); });
}

size_t TCoin::Count(const TBoardWorld& world) {
    return world.coins.size();
}
