/*
 * Keeps the board world's hint arrows. Add gives the new arrow to world.hintArrows and hands back
 * a borrowed pointer, which stays valid until Remove or UpdateAll drops it. UpdateAll deletes
 * arrows whose end time has passed, and RenderAll draws the rest bobbing above and to the right of
 * their point, fading out over their last second.
 */
#include "game/hint_arrow.h"

#include <algorithm>
#include <cmath>

#include "game/board_world.h"
#include "game/game_services.h"
#include "game/sprite_list.h"
#include "platform/platform.h"

void THintArrow::Init(TBoardWorld& world) {
    world.hintArrows.clear();
}

THintArrow* THintArrow::Add(TBoardWorld& world, int x, int y, int endTime, TImagePtr image) {
    auto arrow = std::make_unique<THintArrow>();
    arrow->X = x;
    arrow->Y = y;
    arrow->endTime = endTime;
    arrow->IMG = std::move(image);
    THintArrow* added = arrow.get();
    world.hintArrows.push_back(std::move(arrow));
    return added;
}

void THintArrow::Remove(TBoardWorld& world, const THintArrow* arrow) {
    std::erase_if(world.hintArrows, [arrow](const auto& a) { return a.get() == arrow; });
}

void THintArrow::UpdateAll(TBoardWorld& world) {
    const int now = world.services.Millisecs();
    // An arrow whose endTime equals now survives this pass, but render already skips it because it
    // tests now >= endTime.
    std::erase_if(world.hintArrows, [now](const auto& a) { return a->endTime < now; });
}

void THintArrow::render(int now) const {
    if (!IMG || now >= endTime) {
        return;
    }
    TPlatform& platform = Platform();
    // Alpha is the time left over one second, capped at 1: 400 ms left gives 0.4, 3000 ms left
    // gives 1.
    platform.SetAlpha(std::min(1.0f, float(endTime - now) / 1000.0f));
    // now/10 is integer division, so the wave turns one degree every 10 ms. A full bob takes 3.6 s
    // and swings 10 px either way.
    const float wave = std::sin(float(now / 10) * 3.14159265358979f / 180.0f);
    platform.DrawImage(*IMG, float(X + 20), float(Y - 30) + 10 * wave, 0);
}

void THintArrow::RenderAll(const TBoardWorld& world) {
    const int now = world.services.Millisecs();
    RenderSpriteList(world.hintArrows, [now](const THintArrow& arrow) { arrow.render(now); });
    // Puts alpha back so later drawing is not faded. Only done where a platform exists.
    if (HasPlatform()) {
        Platform().SetAlpha(1);
    }
}

size_t THintArrow::Count(const TBoardWorld& world) {
    return world.hintArrows.size();
}
