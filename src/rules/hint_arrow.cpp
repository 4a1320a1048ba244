/*
 * Manages the world's hint arrows. Add returns the new arrow so that its caller can later Remove
 * exactly that one. UpdateAll drops every arrow whose end time has passed on the services'
 * milliseconds clock.
 */
#include "rules/hint_arrow.h"

#include <algorithm>

#include "rules/board_services.h"
#include "rules/board_world.h"
#include "rules/sprite_list.h"

void THintArrow::Init(TBoardWorld& world) {
    world.hintArrows.clear();
}

THintArrow* THintArrow::Add(TBoardWorld& world, int x, int y, int endTime) {
    auto arrow = std::make_unique<THintArrow>();
    arrow->X = x;
    arrow->Y = y;
    arrow->endTime = endTime;
    THintArrow* added = arrow.get();
    world.hintArrows.push_back(std::move(arrow));
    return added;
}

void THintArrow::Remove(TBoardWorld& world, const THintArrow* arrow) {
    std::erase_if(world.hintArrows, [arrow](const auto& a) { return a.get() == arrow; });
}

void THintArrow::UpdateAll(TBoardWorld& world) {
    const int now = world.services.Millisecs();
    // An arrow whose endTime equals now stays for this frame.
    std::erase_if(world.hintArrows, [now](const auto& a) { return a->endTime < now; });
}

size_t THintArrow::Count(const TBoardWorld& world) {
    return world.hintArrows.size();
}
