/*
 * Coins that pop out of the board, spin, grow, fall and bounce until the pointer or a sweep
 * collects them or they fade away. Create adds a coin to the world's list and plays its sound;
 * UpdateAll runs each coin's Update once a frame, and Update returns false when the coin is done,
 * either collected (raising the collected and score events) or faded out.
 */
#include "game/coin.h"

#include <cmath>

#include "game/board_world.h"
#include "game/game_event.h"
#include "game/game_services.h"
#include "game/sprite_list.h"
#include "platform/platform.h"

std::vector<std::unique_ptr<TCoin>>& TCoin::List(TBoardWorld& world) {
    return world.coins;
}

void TCoin::Init(TBoardWorld& world) {
    world.coins.clear();
}

void TCoin::Create(TBoardWorld& world, float x, float y, TImagePtr image) {
    auto coin = std::make_unique<TCoin>();
    coin->img = std::move(image);
    // The coin sits 19 pixels right of and below the given spot; the pan below still uses the
    // unshifted x.
    coin->x = x + 19;
    coin->y = y + 19;
    coin->alpha = 1;
    coin->zoom = 0;
    coin->dy = -8;
    world.coins.push_back(std::move(coin));
    // Pan runs from -1 at x=0 through 0 at x=400 to 1 at x=800.
    world.services.PlaySfx("coins2.ogg", 1.0f, -1.0f + 2.0f * x / 800.0f);
}

bool TCoin::Update(TBoardWorld& world) {
    frame += ROTATING_SPEED;
    if (frame >= 32) {
        frame = 0;
    }
    if (zoom < 1) {
        zoom += GROW_SPEED;
    }
    // Fading starts only once the coin is below y=450 (600-150).
    if (alpha > 0 && y > 600 - 150) {
        alpha -= FADEOUT_SPEED;
    }
    y += dy;
    dy += GRAVITATION;
    const float height = img ? float(img->Height()) : 0.0f;
    // Past 800 minus the image height the fall reverses at 95% of the speed: dy=10 becomes -9.5.
    if (y > 800 - height) {
        dy = -dy * 0.95f;
    }
    // Only a fully grown coin, while the world reads input, can be taken; during a sweep any grown
    // coin is, wherever the pointer is.
    if (zoom >= 1 && world.readsInput) {
        const int mx = int(world.services.MouseX());
        const int my = int(world.services.MouseY());
        if (world.sweepFrames > 0 || (std::fabs(float(mx) - x) < float(TOLLERANCE) &&
                                      std::fabs(float(my) - y) < float(TOLLERANCE))) {
            world.services.PushEvent(TGameEventCoinCollected::Create(int(x), int(y)));
            world.services.PushEvent(TGameEventAddScore::Create(30));
            return false;
        }
    }
    return alpha >= 0;
}

void TCoin::Render() const {
    if (!img) {
        return;
    }
    TPlatform& platform = Platform();
    platform.SetAlpha(alpha);
    platform.SetScale(zoom, zoom);
    platform.DrawImage(*img, x, y, int(frame));
    // Scale and alpha go back to 1 so later drawing is unaffected.
    platform.SetScale(1, 1);
    platform.SetAlpha(1);
}

void TCoin::UpdateAll(TBoardWorld& world) {
    UpdateSpriteList(world.coins, [&world](TCoin& coin) { return coin.Update(world); });
}

void TCoin::RenderAll(const TBoardWorld& world) {
    RenderSpriteList(world.coins, [](const TCoin& coin) { coin.Render(); });
}

size_t TCoin::Count(const TBoardWorld& world) {
    return world.coins.size();
}
