/*
 * Shared setup for board tests. SetUp resets the tiles, game, event and message systems and
 * profile state. It then builds a score panel and a level bound to it and to the test's pointer.
 * TearDown destroys the level before the panel. BuildBoard places every tile before counting coins
 * and golden fields. Play starts a move and updates until the board settles.
 */
#include "board_fixture.h"

#include "app/input_controller_mouse.h"

#include "app/game_event.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "rules/game.h"

void Mouse(float x, float y, bool down, bool hit, bool up) {
    auto& mouse = TInputControllerMouse::GetInstance();
    mouse.mx = x;
    mouse.my = y;
    mouse.buttonDown[0] = down ? 1 : 0;
    mouse.buttonHit[0] = hit ? 1 : 0;
    // Sets up, down and hit in one call, so no press state is left from a previous step.
    mouse.buttonUp[0] = up ? 1 : 0;
}

void BoardTest::SetUp() {
    HeadlessTest::SetUp();
    TTile::Init();
    TGame::Reset();
    TGameEventSystem::Init();
    TMessageSystem::Init();
    TGameServices::GetInstance().ResetProfileState();
    panel = std::make_unique<TScore>();
    level = std::make_unique<TLevel>(TGameServices::GetInstance());
    level->SetScore(panel.get());
    level->SetPlayer(&pointer);
}

void BoardTest::TearDown() {
    level.reset();
    panel.reset();
    TGameEventSystem::Reset();
    TMessageSystem::Clear();
    HeadlessTest::TearDown();
}

void BuildBoard(TLevel& level, const std::vector<TPlace>& places, bool parrot) {
    level.Init(0, true, false);
    for (const TPlace& p : places) {
        level.SetTile(p.layer, p.x, p.y, p.id, p.key);
    }
    // Counted only after all tiles are placed, so every coin is seen.
    level.InitCoinsCount();
    level.SetParrot(parrot);
    level.InitGoldenFieldsCount();
}

void BoardTest::Build(const std::vector<TPlace>& places, bool parrot) {
    BuildBoard(*level, places, parrot);
}

int BoardTest::RunUntilSettled() {
    int frames = 0;
    do {
        level->Update();
        ++frames;
    } while (!level->IsSettled() && frames < 100000);
    return frames;
}

int BoardTest::Play(int x, int y, int direction) {
    // EXPECT, not ASSERT, so the frames still run and get returned.
    EXPECT_EQ(level->StartMove(x, y, direction), TLevel::MOVE_STARTED)
        << "move of " << x << "," << y;
    return RunUntilSettled();
}
