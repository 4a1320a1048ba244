// Undo in the middle of an action, the score of an abandoned attempt, the quiet frames
// before a level completes, and a finished level arriving in the saved profile.
#include <gtest/gtest.h>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "board_fixture.h"
#include "game/game_services.h"
#include "level_files/level_set_files.h"
#include "player/level_data.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "rules/banana.h"
#include "rules/coin.h"
#include "rules/game.h"
#include "rules/item_delay.h"

namespace {
using S = TLevelStates;
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

void MouseAt(float x, float y) {
    auto& mouse = TInputControllerMouse::GetInstance();
    mouse.mx = x;
    mouse.my = y;
    mouse.buttonHit[0] = 0;
    mouse.buttonDown[0] = 0;
    mouse.buttonUp[0] = 0;
}

class LifecycleTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        MouseAt(-1000, -1000);  // out of every coin's and banana's way
    }
    void TearDown() override {
        TLocalization::Reset();
        TUserProfile::Reset();
        TSystemFullaccess::Reset();
        BoardTest::TearDown();
    }

    // One frame as the game scene runs it: the board, its events, the score count.
    // Returns the kinds of the events seen.
    std::vector<int> Frame() {
        platform->Flip(false);  // the virtual clock's 1000/60 ms
        level->Update();
        std::vector<int> seen;
        TGameEventSystem::Process([&](TGameEvent& event) {
            seen.push_back(event.id);
            level->HandleActorEvent(event);
            return true;
        });
        level->UpdateScore();
        return seen;
    }

    // Frames until the level-completed event; the frame it came in, or -1.
    int RunToLevelCompleted(int limit = 3000) {
        for (int frame = 1; frame <= limit; ++frame) {
            for (int id : Frame()) {
                if (id == TGameEvent::LEVEL_COMPLETED) {
                    return frame;
                }
            }
        }
        return -1;
    }

    // A level set of two levels on disk, made current as the map does; opens level 0.
    void OpenSet(const std::vector<TPlace>& first) {
        TLevel a(TGameServices::GetInstance()), b(TGameServices::GetInstance());
        for (const TPlace& p : first) {
            a.SetTile(p.layer, p.x, p.y, p.id, p.key);
        }
        b.SetTile(G, 0, 0, 0);
        const std::string path = MakeTempDir("set") + "/set.cbl";
        ASSERT_TRUE(WriteLevelSet(path, "Test Isle", {&a, &b}));
        TGame::GetInstance().SetCurrentLevelset(path);
        level->SetLevelSet(ReadLevelSetToPlay(path));
        TGame::GetInstance().SetCurrentLevel(0);
        ASSERT_TRUE(level->InitAndLoad(0, true, false));
        TGameEventSystem::Reset();
    }
};

TEST_F(LifecycleTest, UndoInTheMiddleOfAnActionRestoresThePositionBeforeIt) {
    const struct {
        const char* name;
        std::vector<TPlace> board;
        std::function<void(TLevel&)> begin;  // started after the first move
        std::vector<TPlace> expect;
    } cases[] = {
        {"a tile sliding",
         {{G, 0, 0, 0}, {G, 0, 5, 2}, {G, 0, 7, 4}},
         [](TLevel& level) {
             ASSERT_EQ(level.StartMove(0, 5, S::DIR_RIGHT), TLevel::MOVE_STARTED);
             for (int frame = 0; frame < 8; ++frame) {
                 level.Update();
             }
             ASSERT_EQ(level.GetState(), TLevel::STATE_MOVE_TILES);
         },
         {{G, 9, 0, 0}, {G, 0, 5, 2}, {G, 2, 5, -1}, {G, 0, 7, 4}}},
        {"an item carried",
         {{G, 0, 0, 0}, {G, 4, 4, TTile::HAMMER}, {G, 6, 6, 3}, {G, 0, 7, 4}},
         [](TLevel& level) {
             ASSERT_TRUE(level.PickUpItem(4, 4));
             ASSERT_EQ(level.GetId(G, 4, 4), -1);
         },
         {{G, 9, 0, 0}, {G, 4, 4, TTile::HAMMER}, {G, 6, 6, 3}}},
    };
    for (const auto& c : cases) {
        Build(c.board);
        Play(0, 0, S::DIR_RIGHT);
        c.begin(*level);
        const int moves = panel->moves;
        level->Undo();
        for (const TPlace& p : c.expect) {
            EXPECT_EQ(level->GetId(p.layer, p.x, p.y), p.id) << c.name << " " << p.x << "," << p.y;
        }
        EXPECT_EQ(level->GetState(), TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) << c.name;
        EXPECT_EQ(level->GetHoveredTile(), nullptr) << c.name;
        EXPECT_EQ(panel->moves, moves + 1) << c.name;
        // Play goes on from the restored position.
        Play(0, 7, S::DIR_RIGHT);
        EXPECT_EQ(level->GetId(G, 9, 7), 4) << c.name;
    }
}

// The last snapshot before a blast is the position before the move that set it off: an
// undo during the blast goes back that one move, not two.
TEST_F(LifecycleTest, UndoDuringABlastTakesBackOnlyTheMoveThatSetItOff) {
    const struct {
        const char* name;
        std::function<void(TLevel&)> start;
    } cases[] = {
        {"dynamite",
         [](TLevel& level) {
             ASSERT_EQ(level.StartMove(0, 5, S::DIR_RIGHT), TLevel::MOVE_STARTED);
         }},
        {"skull", [](TLevel& level) { ASSERT_EQ(level.ClickTile(5, 8), TLevel::MOVE_STARTED); }},
    };
    for (const auto& c : cases) {
        Build({{G, 0, 0, 0},
               {G, 0, 2, 2},
               {G, 0, 5, 4},
               {G, 5, 5, TTile::DYNAMITE},
               {G, 5, 4, 6},
               {G, 5, 8, TTile::SKULL},
               {G, 5, 9, 8}});
        Play(0, 0, S::DIR_RIGHT);
        Play(0, 2, S::DIR_RIGHT);
        c.start(*level);
        while (level->World().itemDelays.empty()) {
            level->Update();
        }
        level->Update();  // the first destruction is done
        level->Undo();
        EXPECT_TRUE(level->World().itemDelays.empty()) << c.name;
        EXPECT_EQ(level->GetId(G, 9, 2), 2) << c.name;  // the second move stays made
        EXPECT_EQ(level->GetId(G, 5, 5), TTile::DYNAMITE) << c.name;
        EXPECT_EQ(level->GetId(G, 5, 4), 6) << c.name;
        EXPECT_EQ(level->GetId(G, 0, 5), 4) << c.name;
        EXPECT_EQ(level->GetId(G, 5, 8), TTile::SKULL) << c.name;
        EXPECT_EQ(level->GetId(G, 5, 9), 8) << c.name;
        // The next blast is recorded as usual.
        c.start(*level);
        RunUntilSettled();
        EXPECT_EQ(level->GetLevelStates().size(), 3u) << c.name;
    }
}

TEST_F(LifecycleTest, UndoWithNoMoveDoesNothingAtAll) {
    Build({{G, 0, 0, 0}, {G, 4, 4, 2}});
    TGameEventSystem::Reset();
    level->Undo();
    EXPECT_EQ(TGameEventSystem::Count(), 0u);  // not even the playfield flash
    EXPECT_EQ(panel->moves, 0);
    EXPECT_EQ(level->GetId(G, 0, 0), 0);
    EXPECT_EQ(level->GetId(G, 4, 4), 2);
}

TEST_F(LifecycleTest, HintTilesGetTheirArrowsBackAfterAnUndo) {
    Build({{G, 5, 5, TTile::HINT_TILE, "hintOne"}, {G, 0, 0, 0}, {G, 0, 2, 2}});
    Play(0, 0, S::DIR_RIGHT);
    Play(0, 2, S::DIR_RIGHT);
    TGameEventSystem::Reset();
    level->Undo();
    struct TArrow {
        const TTile* tile;
        int x, y, duration;
    };
    std::vector<TArrow> arrows;
    TGameEventSystem::Process([&](TGameEvent& event) {
        if (event.id == TGameEvent::HINT_ARROW) {
            const auto& arrow = static_cast<TGameEventHintArrow&>(event);
            arrows.push_back({arrow.connectedTile, arrow.X, arrow.Y, arrow.duration});
        }
        return true;
    });
    ASSERT_EQ(arrows.size(), 1u);
    const TTile* hint = level->GetTile(G, 5, 5);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(arrows[0].tile, hint);
    EXPECT_EQ(arrows[0].x, hint->GetScreenX());
    EXPECT_EQ(arrows[0].y, hint->GetScreenY());
    EXPECT_EQ(arrows[0].duration, 7000);
}

// Points still counting up when the player undoes or restarts belong to the attempt that
// earned them; a level's record gets all of its points.
TEST_F(LifecycleTest, PointsStillCountingBelongToThePositionThatEarnedThem) {
    // Two matches at once: 3 pieces (225), then 2 on the next combo step (200).
    Build({{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}, {G, 0, 2, 2}, {G, 9, 2, 2}, {G, 5, 5, 6}});
    ASSERT_EQ(level->StartMove(0, 0, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    while (!level->IsSettled()) {
        Frame();
    }
    ASSERT_EQ(level->StartMove(0, 2, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    while (!level->IsSettled()) {
        Frame();
    }
    ASSERT_EQ(Score(), 425);
    ASSERT_GT(level->GetAddLevelScore(), 0);  // still counting
    level->Undo();
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
    }
    EXPECT_EQ(level->GetLevelscore(), 225);
    EXPECT_EQ(panel->score, 225);
}

TEST_F(LifecycleTest, RestartDropsThePointsOfTheAbandonedAttempt) {
    OpenSet({{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}, {G, 5, 5, 6}});
    ASSERT_EQ(level->StartMove(0, 0, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    while (!level->IsSettled()) {
        Frame();
    }
    ASSERT_GT(level->GetAddLevelScore(), 0);
    level->Restart(false);
    for (int frame = 0; frame < 100; ++frame) {
        Frame();
    }
    EXPECT_EQ(level->GetLevelscore(), 0);
    EXPECT_EQ(panel->score, 0);
    EXPECT_EQ(level->GetId(G, 0, 0), 0);
}

TEST_F(LifecycleTest, LevelCompletesSixtyOneQuietFramesAfterItsLastActor) {
    const struct {
        const char* name;
        std::vector<TPlace> board;
        int x, y;
        std::function<void(TLevel&)> launch;  // right after the last move starts
    } cases[] = {
        {"a flying coin", {{G, 0, 0, 0}, {G, 9, 0, 0}, {C, 3, 0, TTile::COIN}}, 0, 0, nullptr},
        {"a banana",
         {{G, 0, 0, 0}, {G, 9, 0, 0}},
         0,
         0,
         [](TLevel& board) { TBanana::Create(board.World(), 300, 300, 0, 0, {}); }},
        {"the monkey and its bananas",
         // A block (not required) pushes one monkey into the other: they match.
         {{G, 0, 0, TTile::MOVABLE_BLOCK},
          {G, 4, 0, TTile::MONKEY_TILE},
          {G, 6, 0, TTile::MONKEY_TILE}},
         0,
         0,
         nullptr},
    };
    for (const auto& c : cases) {
        Build(c.board);
        ASSERT_EQ(level->StartMove(c.x, c.y, S::DIR_RIGHT), TLevel::MOVE_STARTED) << c.name;
        if (c.launch) {
            c.launch(*level);
        }
        int lastBusy = 0;
        int completed = -1;
        for (int frame = 1; frame < 3000 && completed < 0; ++frame) {
            for (int id : Frame()) {
                if (id == TGameEvent::LEVEL_COMPLETED) {
                    completed = frame;
                }
            }
            if (TCoin::Count(level->World()) > 0 || TBanana::Count(level->World()) > 0 ||
                level->GetMonkey().IsActive()) {
                lastBusy = frame;
            }
        }
        EXPECT_GT(lastBusy, 30) << c.name;  // the actor outlived the move
        EXPECT_EQ(completed, lastBusy + 61) << c.name;
    }
}

TEST_F(LifecycleTest, FinishedLevelIsRecordedInTheSavedProfile) {
    const std::string folder = MakeTempDir("profile");
    TSystemFullaccess::SetOverride(folder);
    TUserProfile::Reset();
    // The first match unlocks an achievement, announced in English.
    TLocalization::Reset();
    TLocalization::GetInstance().addLanguage(
        std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", true);
    TUserProfile& anna = TUserProfile::AddNewUser();
    anna.name = "Anna";
    // Four pieces over four golden fields: 400 + 4 * 280 points, more than the quiet
    // frames can count, and a coin on the way.
    OpenSet({{G, 0, 0, 0},
             {G, 7, 0, 0},
             {G, 8, 0, 0},
             {G, 9, 0, 0},
             {F, 6, 0, TTile::GOLDEN_FIELD},
             {F, 7, 0, TTile::GOLDEN_FIELD},
             {F, 8, 0, TTile::GOLDEN_FIELD},
             {F, 9, 0, TTile::GOLDEN_FIELD},
             {C, 2, 0, TTile::COIN}});
    ASSERT_EQ(level->StartMove(0, 0, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    int completed = -1;
    for (int frame = 1; frame < 3000 && completed < 0; ++frame) {
        // The player chases the coin with the pointer.
        if (TCoin::Count(level->World()) > 0) {
            const TCoin& coin = *TCoin::List(level->World()).front();
            MouseAt(coin.x, coin.y + coin.dy);
        } else {
            MouseAt(-1000, -1000);
        }
        for (int id : Frame()) {
            if (id == TGameEvent::LEVEL_COMPLETED) {
                completed = frame;
            }
        }
    }
    ASSERT_GT(completed, 0);
    const int expected = 4 * 100 + 4 * 280 + 30;
    EXPECT_EQ(level->GetLevelscore(), expected);
    EXPECT_EQ(level->GetCoinsCollected(), 1);
    EXPECT_EQ(anna.achievements[size_t(TAchievement::MANY_COINS_FOUND)].data, 1);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);

    TUserProfile::Reset();
    TUserProfile::Load();
    ASSERT_EQ(TUserProfile::GetProfiles().size(), 1u);
    const TLevelData* record = TUserProfile::GetProfiles()[0]->FindLevel("Test Isle", 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->highScore, expected);
    EXPECT_EQ(record->moves, 1);
    EXPECT_EQ(record->coins, 1);
    EXPECT_EQ(record->bananas, 0);
    EXPECT_EQ(record->bestTime, level->GetTimer());
    EXPECT_GT(record->bestTime, 1000);  // over a second of frames
}

TEST_F(LifecycleTest, CaughtBananasAndLaunchesAreCountedAndReported) {
    TUserProfile::Reset();
    TUserProfile& anna = TUserProfile::AddNewUser();
    Build({{G, 0, 0, 0}});
    TGameEventSystem::PushEvent(TGameEventBananaLaunched::Create());
    TGameEventSystem::PushEvent(TGameEventBananaLaunched::Create());
    TGameEventSystem::PushEvent(TGameEventBananaCollected::Create(300, 400));
    TGameEventSystem::PushEvent(TGameEventAddScore::Create(5));
    Frame();
    EXPECT_EQ(level->GetBananasLaunched(), 2);
    EXPECT_EQ(level->GetBananasCollected(), 1);
    EXPECT_EQ(anna.achievements[size_t(TAchievement::MANY_BANANAS_COLLECTED)].data, 1);
    EXPECT_EQ(level->GetLevelscore(), 5);
    // Not the board's: left for the game scene.
    EXPECT_FALSE(level->HandleActorEvent(*TGameEventFlashPlayfield::Create()));
}

}  // namespace
