#include "game/explosion.h"

#include "game/game_services.h"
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
    sprite->r = GameRand(1, 255);
    sprite->g = GameRand(1, 255);
    sprite->B = GameRand(1, 255);
    sprite->IMG = std::move(image);
    List().push_back(std::move(sprite));
}

bool TLQExplosion::Update() {
    frame += 1;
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
    auto& list = List();
    for (size_t i = 0; i < list.size();) {
        if (list[i]->Update()) {
            ++i;
        } else {
            list.erase(list.begin() + std::ptrdiff_t(i));
        }
    }
}

void TLQExplosion::RenderAll() {
    if (!HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    for (const auto& sprite : List()) {
        sprite->render();
    }
    Platform().SetColor(255, 255, 255);
}

size_t TLQExplosion::Count() {
    return List().size();
}
