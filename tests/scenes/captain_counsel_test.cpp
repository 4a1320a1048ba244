// The captain's counsel in the game scene: a board proven lost makes the captain say so once
// and the undo button glow; a search that runs out of time says nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/localization.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "level_files/level_set_files.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scene_fixture.h"
#include "scenes/captain_counsel.h"

namespace {
class CaptainCounselTest : public GameSceneTest {
  protected:
    // Four blue pieces: two pairs clear the board, but sliding (9, 0) left matches three
    // and leaves the fourth alone for good.
    void EnterFourPieces() {
        TLevel level(TGameServices::GetInstance());
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {9, 0}, {5, 5}}) {
            level.SetTile(TLevel::LAYER_GAME, x, y, 3);
        }
        ASSERT_TRUE(WriteLevelSet(setPath, "Test Isle", {&level}));
        EnterAndSkipGetReady(1);
    }

    // Frames until the condition holds; the search runs on its own thread in real time.
    bool FramesUntil(const std::function<bool()>& done, int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static bool SaysLost() {
        const TGameMessage* said = TMessageSystem::Current();
        return said != nullptr &&
               said->text == GetLocalizedKey("ingameMessages", "boardLostTitle").str() &&
               said->subText == GetLocalizedKey("ingameMessages", "boardLost").str();
    }
};

TEST_F(CaptainCounselTest, ALostBoardIsToldOnceAndTheUndoButtonGlowsUntilUndone) {
    EnterFourPieces();
    TCaptainCounsel& counsel = *scene->counsel;
    EXPECT_FALSE(counsel.HintOffered());  // the set has no proven pars beside it
    Drag(9, 0, 8, 0);
    DismissRequesters();  // the first match's achievement
    ASSERT_TRUE(FramesUntil([&] { return counsel.UndoHighlighted(); }));
    EXPECT_TRUE(FramesUntil(SaysLost, 5));

    // Still lost after the next move: the undo button glows again, the captain keeps quiet.
    TMessageSystem::Clear();
    Drag(5, 5, 5, 6);
    EXPECT_TRUE(FramesUntil([&] { return counsel.UndoHighlighted(); }));
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ(TMessageSystem::Count(), 0u);

    CtrlZ();
    WaitUntilSettled();
    CtrlZ();
    EXPECT_TRUE(FramesUntil([&] { return scene->level->GetId(TLevel::LAYER_GAME, 9, 0) == 3; }));
    EXPECT_FALSE(counsel.UndoHighlighted());
}

// A lost board the quick dead-end test cannot see: the free piece would have to stop on the
// loose ice to thaw its frozen partner and stay, and nothing ever stops it there. Only a
// search proves it lost, and one out of time says nothing.
TEST_F(CaptainCounselTest, ASearchOutOfTimeSaysNothing) {
    TLevel level(TGameServices::GetInstance());
    level.SetTile(TLevel::LAYER_GAME, 0, 0, 3);
    level.SetTile(TLevel::LAYER_SPECIALS, 0, 0, TTile::ICE);
    level.SetTile(TLevel::LAYER_GAME, 5, 5, 3);
    level.SetTile(TLevel::LAYER_SPECIALS, 5, 2, TTile::ICE);
    EXPECT_FALSE(level.CanNeverBeCleared());
    ASSERT_TRUE(WriteLevelSet(setPath, "Test Isle", {&level}));
    EnterAndSkipGetReady(1);
    scene->counsel = std::make_unique<TCaptainCounsel>(5, 1e-9);
    Drag(5, 5, 5, 6);
    FramesUntil([] { return false; }, 120);
    EXPECT_FALSE(scene->counsel->UndoHighlighted());
    EXPECT_EQ(TMessageSystem::Count(), 0u);
}
}  // namespace
