/*
 * Keeps the world's list of bananas. Create adds a banana and announces its launch, and UpdateAll
 * steps each banana once a frame through Update, whose result says whether it stays. A banana can
 * be caught only after more than three frames and once its zoom is past 0.8, either by the
 * player's pointer or during a keyboard sweep. A caught banana adds 5 points and counts toward
 * bananasCaught.
 */
#include "rules/banana.h"

#include "app/game_event.h"
#include "rules/board_player.h"
#include "rules/board_services.h"
#include "rules/board_world.h"
#include "rules/sprite_list.h"

std::vector<std::unique_ptr<TBanana>>& TBanana::List(TBoardWorld& world) {
    return world.bananas;
}

void TBanana::Init(TBoardWorld& world) {
    world.bananas.clear();
}

void TBanana::ClearAll(TBoardWorld& world) {
    world.bananas.clear();
}

TBanana* TBanana::Create(TBoardWorld& world, float x, float y, float dx, float dy,
                         TSpriteSize size) {
    world.services.PushEvent(TGameEventBananaLaunched::Create());
    auto banana = std::make_unique<TBanana>();
    banana->size = size;
    banana->x = x;
    banana->y = y;
    banana->dx = dx;
    banana->dy = dy;
    banana->alpha = 1;
    banana->zoom = 0.1f;
    banana->rotation = 0;
    // A whole number from 0 to 4 each frame, since Rand's range is inclusive; 0 leaves the banana
    // unspinning.
    banana->rotationSpeed = float(world.services.Rand(0, 4));
    banana->st = 0;
    TBanana* created = banana.get();
    world.bananas.push_back(std::move(banana));
    return created;
}

bool TBanana::Update(TBoardWorld& world) {
    rotation += rotationSpeed;
    st += 1;
    StepFall({GROW_SPEED, FADEOUT_SPEED, GRAVITATION, 600 - 50}, size, y, dy, zoom, alpha);
    x += dx;
    // Without a player nothing catches a banana, even during a sweep.
    if (st > 3 && zoom > 0.8f && world.player != nullptr &&
        (world.sweepFrames > 0 || world.player->CatchesBanana(world, *this))) {
        world.services.PushEvent(TGameEventBananaCollected::Create(int(x), int(y)));
        world.services.PushEvent(TGameEventAddScore::Create(5));
        world.bananasCaught += 1;
        return false;
    }
    // Gone once y passes 600 plus its height: a 40-high banana stays at y 640 and is gone at 641.
    return y <= 600 + float(size.height);
}

void TBanana::UpdateAll(TBoardWorld& world) {
    UpdateSpriteList(world.bananas, [&world](TBanana& banana) { return banana.Update(world); });
}

size_t TBanana::Count(const TBoardWorld& world) {
    return world.bananas.size();
}
