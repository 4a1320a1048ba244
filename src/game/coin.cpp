#include "game/coin.h"

#include <cmath>

#include "game/game_event.h"
#include "game/game_services.h"
#include "game/sprite_list.h"
#include "platform/platform.h"

std::vector<std::unique_ptr<TCoin>>& TCoin::List() {
    static std::vector<std::unique_ptr<TCoin>> list;
    return list;
}

void TCoin::Init() {
    List().clear();
}

void TCoin::Create(float x, float y, TImagePtr image) {
    auto coin = std::make_unique<TCoin>();
    coin->img = std::move(image);
    coin->x = x + 19;
    coin->y = y + 19;
    coin->alpha = 1;
    coin->zoom = 0;
    coin->dy = -8;
    List().push_back(std::move(coin));
    GamePlaySfx("coins2.ogg", 1.0f, -1.0f + 2.0f * x / 800.0f);
}

bool TCoin::Update() {
    frame += ROTATING_SPEED;
    if (frame >= 32) {
        frame = 0;
    }
    if (zoom < 1) {
        zoom += GROW_SPEED;
    }
    if (alpha > 0 && y > 600 - 150) {
        alpha -= FADEOUT_SPEED;
    }
    y += dy;
    dy += GRAVITATION;
    const float height = img ? float(img->Height()) : 0.0f;
    if (y > 800 - height) {
        dy = -dy * 0.95f;
    }
    const int mx = int(GameMouseX());
    const int my = int(GameMouseY());
    if (zoom >= 1 && std::fabs(float(mx) - x) < float(TOLLERANCE) &&
        std::fabs(float(my) - y) < float(TOLLERANCE)) {
        TGameEventSystem::PushEvent(TGameEventCoinCollected::Create(int(x), int(y)));
        TGameEventSystem::PushEvent(TGameEventAddScore::Create(30));
        return false;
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
    platform.SetScale(1, 1);
    platform.SetAlpha(1);
}

void TCoin::UpdateAll() {
    UpdateSpriteList(List());
}

void TCoin::RenderAll() {
    RenderSpriteList(List(), [](const TCoin& coin) { coin.Render(); });
}

size_t TCoin::Count() {
    return List().size();
}
