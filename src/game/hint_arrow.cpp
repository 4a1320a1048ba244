#include "game/hint_arrow.h"

#include <algorithm>
#include <cmath>

#include "game/game_services.h"
#include "game/sprite_list.h"
#include "platform/platform.h"

std::vector<std::unique_ptr<THintArrow>>& THintArrow::List() {
    static std::vector<std::unique_ptr<THintArrow>> list;
    return list;
}

void THintArrow::Init() {
    List().clear();
}

THintArrow* THintArrow::Add(int x, int y, int endTime, TImagePtr image) {
    auto arrow = std::make_unique<THintArrow>();
    arrow->X = x;
    arrow->Y = y;
    arrow->endTime = endTime;
    arrow->IMG = std::move(image);
    THintArrow* added = arrow.get();
    List().push_back(std::move(arrow));
    return added;
}

void THintArrow::Remove(const THintArrow* arrow) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [arrow](const auto& a) { return a.get() == arrow; }),
               list.end());
}

void THintArrow::UpdateAll() {
    const int now = GameMillisecs();
    auto& list = List();
    list.erase(
        std::remove_if(list.begin(), list.end(), [now](const auto& a) { return a->endTime < now; }),
        list.end());
}

void THintArrow::render() const {
    const int now = GameMillisecs();
    if (!IMG || now >= endTime) {
        return;
    }
    TPlatform& platform = Platform();
    platform.SetAlpha(std::min(1.0f, float(endTime - now) / 1000.0f));
    const float wave = std::sin(float(now / 10) * 3.14159265358979f / 180.0f);
    platform.DrawImage(*IMG, float(X + 20), float(Y - 30) + 10 * wave, 0);
}

void THintArrow::RenderAll() {
    RenderSpriteList(List(), [](const THintArrow& arrow) { arrow.render(); });
    if (HasPlatform()) {
        Platform().SetAlpha(1);
    }
}

size_t THintArrow::Count() {
    return List().size();
}
