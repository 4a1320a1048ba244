/*
 * Keeps one list of short explosion sprites, used only when the game asks for sprites rather than
 * particles; each sprite gets a random tint and lasts 24 updates.
 */
#include "game/explosion.h"

#include "game/game_services.h"
#include "game/sprite_list.h"
#include "platform/platform.h"

std::vector<std::unique_ptr<TLQExplosion>>& TLQExplosion::List() {
    static std::vector<std::unique_ptr<TLQExplosion>> list;
    return list;
}

void TLQExplosion::Init() {
    List().clear();
}

void TLQExplosion::Create(int x, int y, TImagePtr image) {
    if (!GameWantsExplosionSprites()) {
        return;  // particle effects are shown instead
    }
    auto sprite = std::make_unique<TLQExplosion>();
    sprite->X = x;
    sprite->Y = y;
    // Each colour channel is drawn from 1 to 255.
    sprite->r = GameRand(1, 255);
    sprite->g = GameRand(1, 255);
    sprite->B = GameRand(1, 255);
    sprite->IMG = std::move(image);
    List().push_back(std::move(sprite));
}

bool TLQExplosion::Update() {
    frame += 1;
    // Done after 24 updates, having shown frames 1 to 23.
    return frame < 24;
}

void TLQExplosion::render() const {
    if (!IMG) {
        return;
    }
    Platform().SetColor(r, g, B);
    Platform().DrawImage(*IMG, float(X), float(Y), int(frame));
}

void TLQExplosion::UpdateAll() {
    UpdateSpriteList(List());
}

void TLQExplosion::RenderAll() {
    RenderSpriteList(List(), [](const TLQExplosion& sprite) { sprite.render(); });
    // The tint goes back to white so later drawing is not coloured.
    if (HasPlatform()) {
        Platform().SetColor(255, 255, 255);
    }
}

size_t TLQExplosion::Count() {
    return List().size();
}
