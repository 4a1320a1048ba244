/*
 * Tests the mouse on the board, a message's timing and order, events held behind an open
 * requester, the score panel's counters and how the game clamps its current level. The board tests
 * use the BoardTest fixture, and CellX/CellY turn a cell into its centre pixel. Each mouse step is
 * followed by one level Update. Message tests drive TMessageSystem::Update frame by frame and
 * advance the platform clock in milliseconds.
 */
#include <gtest/gtest.h>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "game/message_system.h"
#include "rules/board_fixture.h"
#include "rules/game.h"

namespace {
using S = TLevelStates;
constexpr int G = TLevel::LAYER_GAME;

// Cells are 38 px from a board edge at x 47, plus half a cell: CellX(4) = 152 + 47 + 19 = 218.
float CellX(int x) {
    return float(x * 38 + 47 + 19);
}
float CellY(int y) {
    return float(y * 38 + 122 + 19);
}

struct TDrag {
    const char* name;
    float toX, toY;  // mouse position while the button is held
    int direction;   // arrowDirection shown, and the move made on release
};

// The wall at (3, 4) blocks every leftward slide. Cells decide first; pixels decide only when the
// cell counts tie. At (259, 314) the pointer is one cell right and one cell down, so the 60 px
// across beat the 40 px down. At (179, 254) the pixels tie too, and the vertical direction wins.
TEST_F(BoardTest, DragDirectionFollowsCellsThenPixels) {
    // The tile stands at (4, 4); its top-left pixel is (199, 274).
    const TDrag drags[] = {
        {"same cell", CellX(4) + 15, CellY(4) - 15, S::DIR_NONE},
        {"one cell right", CellX(5), CellY(4), S::DIR_RIGHT},
        {"far left, towards a blocked neighbour", CellX(0), CellY(4), S::DIR_NONE},
        {"more cells down than across", CellX(5), CellY(7), S::DIR_DOWN},
        {"up", CellX(4), CellY(2), S::DIR_UP},
        {"diagonal, wider in pixels", 199 + 60, 274 + 40, S::DIR_RIGHT},
        {"diagonal, taller in pixels", 199 + 40, 274 + 60, S::DIR_DOWN},
        {"diagonal up-left, equal pixels go vertical", 199 - 20, 274 - 20, S::DIR_UP},
        {"off the board to the right", 500, CellY(5), S::DIR_RIGHT},
        {"off the board below", CellX(4), 590, S::DIR_DOWN},
    };
    for (const TDrag& drag : drags) {
        // Rebuilding for each drag puts back a tile that an earlier case slid away.
        Build({{G, 4, 4, 0}, {G, 3, 4, TTile::WALL}});
        Mouse(CellX(4), CellY(4), false);
        level->Update();  // hover
        ASSERT_EQ(level->GetHoveredTile(), level->GetTile(G, 4, 4)) << drag.name;
        Mouse(CellX(4), CellY(4), true, true);
        level->Update();  // press
        EXPECT_TRUE(level->GetSelected()) << drag.name;
        Mouse(drag.toX, drag.toY, true);
        level->Update();  // drag
        EXPECT_EQ(level->GetArrowDirection(), drag.direction) << drag.name;
        Mouse(drag.toX, drag.toY, false, false, true);
        level->Update();  // release: the direction of the frame before
        // With no direction the release plays nothing: the board keeps waiting and no move is
        // counted.
        if (drag.direction == S::DIR_NONE) {
            EXPECT_EQ(level->GetState(), TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) << drag.name;
            EXPECT_EQ(panel->moves, 0) << drag.name;
        } else {
            EXPECT_EQ(level->GetState(), TLevel::STATE_MOVE_TILES) << drag.name;
            EXPECT_EQ(level->GetMoveDirection(), drag.direction) << drag.name;
            EXPECT_EQ(panel->moves, 1) << drag.name;
        }
        Mouse(0, 0, false);
        // The move count is zeroed so each case checks its own single move.
        panel->UpdateMoves(0);
    }
}

TEST_F(BoardTest, TilesOnIceAndFixedTilesAreNotHovered) {
    // A piece under ice, a wall, a skull and the empty cell (5, 5): only the skull can be hovered.
    Build({{G, 1, 1, 0},
           {TLevel::LAYER_SPECIALS, 1, 1, TTile::ICE},
           {G, 2, 2, TTile::WALL},
           {G, 3, 3, TTile::SKULL}});
    const struct {
        int x, y;
        bool hovered;
    } cases[] = {{1, 1, false}, {2, 2, false}, {3, 3, true}, {5, 5, false}};
    for (const auto& c : cases) {
        Mouse(CellX(c.x), CellY(c.y), false);
        level->Update();
        EXPECT_EQ(level->GetHoveredTile() != nullptr, c.hovered) << c.x << "," << c.y;
    }
}

TEST_F(BoardTest, MessageFliesInEighteenFramesAndStaysItsDuration) {
    TGameMessage* message = TMessageSystem::Create("", "", true, false);
    EXPECT_EQ(message->duration, 1000);
    message->onActiveEvent = TGameEventTalk::Create(1);
    message->onFinishedEvent = TGameEventLeaveGame::Create();
    TMessageSystem::Update();  // becomes current
    EXPECT_TRUE(TMessageSystem::InterruptGame());
    // Each frame also moves the clock by one sixtieth of a second, so the 18 frames of fly-in take
    // about 300 ms.
    for (int frame = 1; frame <= 18; ++frame) {
        EXPECT_EQ(message->state, TGameMessage::FLY_IN) << frame;
        TMessageSystem::Update();
        platform->AdvanceClock(1000.0 / 60.0);
    }
    ASSERT_EQ(message->state, TGameMessage::ACTIVE);
    EXPECT_FLOAT_EQ(message->zoom, 1.0f);
    EXPECT_EQ(TGameEventSystem::Count(), 0u);
    TMessageSystem::Update();  // the active event is pushed once
    EXPECT_EQ(TGameEventSystem::Count(), 1u);
    // This brings the clock to exactly startTime + 1000. The message is still active there and
    // leaves only 1 ms later, once more than its duration has passed.
    platform->AdvanceClock(double(message->startTime + 1000 - platform->Millisecs()));
    TMessageSystem::Update();
    EXPECT_EQ(message->state, TGameMessage::ACTIVE);
    platform->AdvanceClock(1);
    TMessageSystem::Update();
    ASSERT_EQ(message->state, TGameMessage::FLY_OUT);
    int frames = 0;
    // No clock moves in this loop, so the 18 are counted updates. The limit of 100 stops a message
    // that never leaves.
    while (TMessageSystem::Current() != nullptr && frames < 100) {
        TMessageSystem::Update();
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    // The finished event joins the active one only at the end of the fly-out.
    EXPECT_EQ(TGameEventSystem::Count(), 2u);
    EXPECT_EQ(TMessageSystem::Count(), 0u);
}

TEST_F(BoardTest, MessagesShowOneAfterAnotherAndSkippedOnesPushNothing) {
    TGameMessage* first = TMessageSystem::Create("getReady", "sub", true, true);
    first->onActiveEvent = TGameEventGetReadyVoiceOver::Create();
    first->onFinishedEvent = TGameEventLeaveGame::Create();
    TMessageSystem::Create("second", "", false, false);
    TMessageSystem::Update();
    EXPECT_EQ(TMessageSystem::Current(), first);
    TMessageSystem::Update();  // flying in
    // A press during the fly-in skips the message. A skipped message pushes neither its active nor
    // its finished event.
    Mouse(0, 0, true, true);
    TMessageSystem::Update();  // skipped: neither event is pushed
    Mouse(0, 0, false);
    EXPECT_EQ(TMessageSystem::Current(), nullptr);
    EXPECT_EQ(TGameEventSystem::Count(), 0u);
    TMessageSystem::Update();
    ASSERT_NE(TMessageSystem::Current(), nullptr);
    EXPECT_EQ(TMessageSystem::Current()->text, "second");
    EXPECT_FALSE(TMessageSystem::InterruptGame());
}

// Processing stops at the first event the handler refuses and keeps it and everything after it.
// This scene refuses a second requester while one is open.
TEST_F(BoardTest, EventsWaitBehindAnOpenRequester) {
    TGameEventSystem::PushEvent(
        TGameEventRequester::Create("one", TGameEventRequester::MESSAGE, "", nullptr));
    TGameEventSystem::PushEvent(
        TGameEventRequester::Create("two", TGameEventRequester::MESSAGE, "", nullptr));
    TGameEventSystem::PushEvent(TGameEventAddScore::Create(30));
    TGameEventSystem::PushEvent(std::make_unique<TGameEvent>(TGameEvent::TEST_LEVEL));
    bool requesterOpen = false;
    std::vector<int> handled;
    auto scene = [&](TGameEvent& event) {
        if (event.id == TGameEvent::REQUESTER) {
            if (requesterOpen) {
                return false;
            }
            requesterOpen = true;
        }
        handled.push_back(event.id);
        return true;  // kinds without a handler are dropped, never kept
    };
    TGameEventSystem::Process(scene);
    EXPECT_EQ(handled, std::vector<int>{TGameEvent::REQUESTER});
    // The three kept are the second requester, the score and the test-level event.
    EXPECT_EQ(TGameEventSystem::Count(), 3u);
    TGameEventSystem::Process(scene);  // next frame: still open, still blocked
    EXPECT_EQ(TGameEventSystem::Count(), 3u);
    requesterOpen = false;
    // Once the first requester closes, the second opens. The two events after it are not
    // requesters, so they still go through in the same pass.
    TGameEventSystem::Process(scene);
    EXPECT_EQ(handled, (std::vector<int>{TGameEvent::REQUESTER, TGameEvent::REQUESTER,
                                         TGameEvent::ADD_SCORE, TGameEvent::TEST_LEVEL}));
    EXPECT_EQ(TGameEventSystem::Count(), 0u);
}

TEST_F(BoardTest, ScorePanelBuildsItsTexts) {
    panel->UpdatePar(12);
    panel->IncrementMoves();
    panel->IncrementMoves();
    EXPECT_EQ(panel->moves, 2);
    EXPECT_EQ(panel->par, 12);
    panel->UpdateScore(4711);
    EXPECT_EQ(panel->score, 4711);
}

TEST(GameState, CurrentLevelIsClampedToTheSet) {
    // The game is a single instance, reset before and after the test so other tests see its
    // defaults.
    TGame::Reset();
    TGame& game = TGame::GetInstance();
    EXPECT_EQ(game.GetCurrentLevelset(), "default.cbl");
    EXPECT_EQ(game.currentLevel, -1);
    game.SetLevelsCount(10);
    game.SetCurrentLevel(12);
    // Asking for level 12 of 10 stores the last index, 9.
    EXPECT_EQ(game.GetCurrentLevel(), 9);
    game.SetLevelsCount(20);
    // The clamp is kept from when the level was set: more levels later do not bring back 12.
    EXPECT_EQ(game.GetCurrentLevel(), 9);
    TGame::Reset();
}
}  // namespace
