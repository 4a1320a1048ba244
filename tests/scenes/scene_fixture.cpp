/*
 * Gives scene tests a game scene over a two-level set written to a temporary folder, with the
 * program's shared services reset in SetUp and shut down again in TearDown. Enter queues a play
 * request for level n and enters the scene, after which Frame runs one clocked update and render.
 * Drag and CtrlZ drive input across several frames, and Drag waits for the board to settle before
 * returning. SetUp must run before Enter, and TearDown leaves the scene only if Enter ran.
 */
#include "scene_fixture.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "gui/gui_base.h"
#include "gui/gui_requester.h"
#include "level_files/level_set_files.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "rules/board_fixture.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scenes/play_start.h"
#include "scenes/start_actions.h"

namespace {
// Pixel centre of a board cell: 38-pixel cells, the grid starting at 47 across and 122 down, plus
// half a cell; cell (2,7) maps to (142,407).
float CellX(int x) {
    return float(x * 38 + 47 + 19);
}
float CellY(int y) {
    return float(y * 38 + 122 + 19);
}
}  // namespace

void GameSceneTest::SetUp() {
    HeadlessTest::SetUp();
    const std::string dir = MakeTempDir("scene");
    std::vector<std::unique_ptr<TLevel>> levels;
    std::vector<const TLevel*> pointers;
    // Both levels get the same tiles, so Enter(0) and Enter(1) start from the same board.
    for (int n = 0; n < 2; ++n) {
        auto level = std::make_unique<TLevel>(TGameServices::GetInstance());
        level->SetTile(TLevel::LAYER_GAME, 0, 0, 3);
        level->SetTile(TLevel::LAYER_GAME, 9, 0, 3);
        level->SetTile(TLevel::LAYER_COINS, 4, 0, TTile::COIN);
        level->SetTile(TLevel::LAYER_GAME, 2, 7, 5);
        level->SetTile(TLevel::LAYER_GAME, 7, 7, 5);
        // The pointer is taken before the move; moving a unique_ptr keeps the object where it is,
        // and levels lives until SetUp returns, after the set is written.
        pointers.push_back(level.get());
        levels.push_back(std::move(level));
    }
    setPath = dir + "/scene.cbl";
    ASSERT_TRUE(WriteLevelSet(setPath, "Test Isle", pointers));

    // Saved so TearDown can restore the working folder.
    previousDir = std::filesystem::current_path().string();
    std::filesystem::current_path(BILGEWIND_TEST_ROOT);
    TUserProfile::Reset();
    TPointer::Reset();
    TGame::Reset();
    TLocalization::Reset();
    TLocalization::GetInstance().addLanguage(TLocalization::ENGLISH_FILE, true);
    TUtilApplication::Reset();
    TSystemFullaccess::SetOverride(dir);
    RegisterStartActions();
    TGuiSystem::SetImageFolder("gfx/gui/");
    // Requested only after RegisterStartActions has registered the start actions.
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    app = &TApplication::GetInstance();
    // The application owns the scene; scene stays a borrowed pointer into it.
    auto owned = std::make_unique<TSceneGame>();
    scene = owned.get();
    app->AddScene(std::move(owned), "game");
}

void GameSceneTest::TearDown() {
    if (entered) {
        scene->OnLeave();
    }
    TGameEventSystem::Reset();
    TMessageSystem::Clear();
    TParticleSystem::Shutdown();
    TParticleSystem::SetHighQualitySource(nullptr);
    TBilgewindSoundManager::Shutdown();
    TSoundManager::Shutdown();
    ResetUserProfiles();
    TUtilApplication::Reset();
    TLocalization::Reset();
    TPointer::Reset();
    TSystemFullaccess::Reset();
    TGame::Reset();
    std::filesystem::current_path(previousDir);
    HeadlessTest::TearDown();
}

void GameSceneTest::Enter(int n) {
    // The request comes first so OnEnter finds set and level n queued.
    StartPlayRequest(setPath, n);
    scene->OnEnter();
    entered = true;
}

void GameSceneTest::EnterAndSkipGetReady(int n) {
    Enter(n);
    // Drops the messages queued on entry before the first frame.
    TMessageSystem::Clear();
    Frame();
}

void GameSceneTest::Frame() {
    platform->AdvanceClock(1000.0 / 60.0);
    scene->Update();
    scene->Render();
    auto& mouse = TInputControllerMouse::GetInstance();
    // Hit and up flags last one frame, while the button's held state stays as Mouse set it.
    mouse.buttonHit[0] = 0;
    mouse.buttonUp[0] = 0;
}

void GameSceneTest::Mouse(float x, float y, bool down, bool hit, bool up) {
    ::Mouse(x, y, down, hit, up);
}

// Hover, press, two held frames on the target, release, then the pointer moves off the board
// before waiting for the board to settle.
void GameSceneTest::Drag(int x, int y, int tx, int ty) {
    Mouse(CellX(x), CellY(y), false);
    Frame();
    Mouse(CellX(x), CellY(y), true, true);
    Frame();
    Mouse(CellX(tx), CellY(ty), true);
    Frame();
    Frame();
    Mouse(CellX(tx), CellY(ty), false, false, true);
    Frame();
    Mouse(700, 40, false);
    WaitUntilSettled();
}

void GameSceneTest::WaitUntilSettled() {
    // Gives up after 600 frames, ten seconds of clock.
    for (int i = 0; i < 600 && !scene->level->IsSettled(); ++i) {
        Frame();
    }
}

void GameSceneTest::CtrlZ() {
    platform->InjectKey(KEY_CONTROL, true);
    // KEY_A plus the letter offset gives the Z key while control is held.
    platform->InjectKey(KEY_A + ('Z' - 'A'), true);
    Frame();
    platform->InjectKey(KEY_A + ('Z' - 'A'), false);
    platform->InjectKey(KEY_CONTROL, false);
}

void GameSceneTest::DismissRequesters() {
    // Confirms a visible message box on each of ten frames, so boxes raised by earlier
    // confirmations are dismissed as well.
    for (int i = 0; i < 10; ++i) {
        if (scene->msgBox != nullptr && scene->msgBox->visible) {
            scene->msgBox->OnOk();
        }
        Frame();
    }
}
