/*
 * Plays blasts and items on the fixture's board and checks their timing, scoring and refusals.
 * Pending and ExpectPending read the item-delay queue as (x, y, delay) triples in queue order, so
 * a test can compare the schedule a move sets up before the frames run it. Table-driven cases
 * apply one move, run the board until it settles, then check cells, score, state and the
 * golden-field counter against a fresh count of the floor. The undo cases check what stepping back
 * restores and how it is counted.
 */
#include <gtest/gtest.h>

#include "app/game_event.h"
#include "board_fixture.h"
#include "rules/item_delay.h"

namespace {
using S = TLevelStates;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// One queue entry: the cell of the tile it will act on and its remaining delay, read from dly.
struct TScheduled {
    int x, y, delay;
};

// Reads posX and posY through each entry's tile pointer, keeping the queue's own order.
std::vector<TScheduled> Pending(const TLevel& level) {
    std::vector<TScheduled> out;
    for (const TItemDelay& d : level.World().itemDelays) {
        out.push_back({d.tile->posX, d.tile->posY, d.dly});
    }
    return out;
}

void ExpectPending(const TLevel& level, const std::vector<TScheduled>& expected) {
    const auto pending = Pending(level);
    // The sizes must match before the loop, so a shorter queue stops the test instead of being
    // indexed past its end.
    ASSERT_EQ(pending.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pending[i].x, expected[i].x) << i;
        EXPECT_EQ(pending[i].y, expected[i].y) << i;
        EXPECT_EQ(pending[i].delay, expected[i].delay) << i;
    }
}

// Sliding piece 0 right from (0,5) stops it beside the dynamite at (5,5) and sets it off. The
// dynamite gets delay 0, its first cells up and down get 10, then the upward arm reaches (5,3) at
// 13 and (5,2) at 16. The wall at (5,7) ends the downward arm after (5,6), so piece 10 at (5,8)
// survives. Five cells are cleared and the score is 60.
TEST_F(BoardTest, DynamiteArmsEatLinesOfPiecesOneCellEveryThreeFrames) {
    Build({{G, 0, 5, 0},
           {G, 5, 5, TTile::DYNAMITE},
           {G, 5, 4, 2},
           {G, 5, 3, 4},
           {G, 5, 2, 6},
           {G, 5, 6, 8},
           {G, 5, 7, TTile::WALL},
           {G, 5, 8, 10}});
    ASSERT_EQ(level->StartMove(0, 5, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    // The board goes back to waiting for the next move while the blast is still queued, which is
    // why the schedule can be read here.
    while (level->GetState() != TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) {
        level->Update();
    }
    ExpectPending(*level, {{5, 5, 0}, {5, 4, 10}, {5, 6, 10}, {5, 3, 13}, {5, 2, 16}});
    EXPECT_TRUE(level->GetLevelStates().empty());  // the move is recorded after its blast
    RunUntilSettled();
    for (int y : {2, 3, 4, 5, 6}) {
        EXPECT_EQ(level->GetId(G, 5, y), -1) << y;
    }
    EXPECT_EQ(level->GetId(G, 5, 8), 10);
    EXPECT_EQ(level->GetId(G, 4, 5), 0);
    EXPECT_EQ(Score(), 5 * 12);
    EXPECT_EQ(level->GetLevelStates().size(), 1u);
}

// A skull blast queues itself at delay 0 and then its occupied neighbours at 35, 45 and 55, in the
// order shown by each case. In the gaps case, the empty cells and the wall at (5,6) take no entry,
// so the three tiles still get consecutive delays.
TEST_F(BoardTest, SkullBlastsItsNeighboursInTheFixedOrder) {
    const struct {
        const char* name;
        std::vector<TPlace> board;
        int sx, sy;
        std::vector<TScheduled> pending;
    } cases[] = {
        {"corner",
         {{G, 0, 1, 0}, {G, 1, 1, 2}, {G, 1, 0, TTile::MOVABLE_BLOCK}},
         0,
         0,
         {{0, 0, 0}, {0, 1, 35}, {1, 1, 45}, {1, 0, 55}}},
        {"gaps use no delay step",
         {{G, 4, 4, 0}, {G, 4, 6, 2}, {G, 5, 6, TTile::WALL}, {G, 6, 6, TTile::MONKEY_TILE}},
         5,
         5,
         {{5, 5, 0}, {4, 4, 35}, {4, 6, 45}, {6, 6, 55}}},
    };
    for (const auto& c : cases) {
        std::vector<TPlace> board = c.board;
        // The skull is added last, so each case lists only what surrounds it.
        board.push_back({G, c.sx, c.sy, TTile::SKULL});
        Build(board);
        ASSERT_EQ(level->ClickTile(c.sx, c.sy), TLevel::MOVE_STARTED) << c.name;
        ExpectPending(*level, c.pending);
        RunUntilSettled();
        EXPECT_TRUE(level->World().itemDelays.empty()) << c.name;
        EXPECT_EQ(level->GetId(G, c.sx, c.sy), -1) << c.name;
    }
}

// Each case applies one UseItem and checks its result, the score after settling, the listed cells,
// that the board is waiting for the next move, and that GetGoldenFieldsCount equals a fresh count
// of golden fields on the specials layer. A hammer sent back to its own cell starts a move but
// stays, while one sent to an empty cell elsewhere is refused and stays home.
TEST_F(BoardTest, ItemsScoreAndRefuseByTheirRules) {
    const struct {
        const char* name;
        std::vector<TPlace> board;
        int x, y, tx, ty;
        TLevel::TMoveResult result;
        int score;
        std::vector<TPlace> expect;
    } cases[] = {
        {"hammer on ice",
         {{G, 0, 0, TTile::HAMMER}, {G, 3, 3, 4}, {F, 3, 3, TTile::ICE}},
         0,
         0,
         3,
         3,
         TLevel::MOVE_STARTED,
         2,
         {{G, 3, 3, -1}, {F, 3, 3, -1}, {G, 0, 0, -1}}},
        {"hammer on a golden field",
         {{G, 0, 0, TTile::HAMMER}, {G, 3, 3, 4}, {F, 3, 3, TTile::GOLDEN_FIELD}},
         0,
         0,
         3,
         3,
         TLevel::MOVE_STARTED,
         6 + 17,
         {{G, 3, 3, -1}, {F, 3, 3, -1}}},
        {"hammer back home is not used up",
         {{G, 2, 2, TTile::HAMMER}},
         2,
         2,
         2,
         2,
         TLevel::MOVE_STARTED,
         0,
         {{G, 2, 2, TTile::HAMMER}}},
        {"hammer on an empty cell elsewhere goes home",
         {{G, 2, 2, TTile::HAMMER}},
         2,
         2,
         5,
         5,
         TLevel::MOVE_BLOCKED,
         0,
         {{G, 2, 2, TTile::HAMMER}, {G, 5, 5, -1}}},
        // Lifting an item leaves the floor as it was: only a match or a blast takes a
        // golden field (a stopper must not clear fields for nothing).
        {"an item lifted from a golden field leaves the field",
         {{G, 2, 2, TTile::STOPPER}, {F, 2, 2, TTile::GOLDEN_FIELD}},
         2,
         2,
         6,
         6,
         TLevel::MOVE_STARTED,
         0,
         {{G, 6, 6, TTile::STOPPER}, {F, 2, 2, TTile::GOLDEN_FIELD}}},
        {"a refused item move changes nothing",
         {{G, 2, 2, TTile::STOPPER}, {F, 2, 2, TTile::GOLDEN_FIELD}, {G, 4, 4, 3}},
         2,
         2,
         4,
         4,
         TLevel::MOVE_BLOCKED,
         0,
         {{G, 2, 2, TTile::STOPPER}, {F, 2, 2, TTile::GOLDEN_FIELD}, {G, 4, 4, 3}}},
        {"brush refused on a block",
         {{G, 0, 0, TTile::BRUSH}, {G, 4, 4, TTile::MOVABLE_BLOCK}},
         0,
         0,
         4,
         4,
         TLevel::MOVE_BLOCKED,
         0,
         {{G, 0, 0, TTile::BRUSH}}},
        {"brush recolours a piece",
         {{G, 0, 0, TTile::BRUSH}, {G, 4, 4, 9}},
         0,
         0,
         4,
         4,
         TLevel::MOVE_STARTED,
         0,
         {{G, 0, 0, -1}, {G, 4, 4, 8}}},
        {"rotator only on arrows",
         {{G, 0, 0, TTile::ROTATOR}, {G, 4, 4, 9}},
         0,
         0,
         4,
         4,
         TLevel::MOVE_BLOCKED,
         0,
         {{G, 0, 0, TTile::ROTATOR}}},
        {"rotator turns an arrow",
         {{G, 0, 0, TTile::ROTATOR}, {F, 4, 4, TTile::UP_ARROW}},
         0,
         0,
         4,
         4,
         TLevel::MOVE_STARTED,
         0,
         {{G, 0, 0, -1}, {F, 4, 4, TTile::RIGHT_ARROW}}},
    };
    for (const auto& c : cases) {
        Build(c.board);
        EXPECT_EQ(level->UseItem(c.x, c.y, c.tx, c.ty), c.result) << c.name;
        RunUntilSettled();
        EXPECT_EQ(Score(), c.score) << c.name;
        for (const TPlace& p : c.expect) {
            EXPECT_EQ(level->GetId(p.layer, p.x, p.y), p.id) << c.name << " " << p.x << "," << p.y;
        }
        EXPECT_EQ(level->GetState(), TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE) << c.name;
        int golden = 0;  // the counter the completion check reads agrees with the floor
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                golden += level->GetId(F, x, y) == TTile::GOLDEN_FIELD ? 1 : 0;
            }
        }
        EXPECT_EQ(level->GetGoldenFieldsCount(), golden) << c.name;
    }
}

// Clicking the hint tile removes it and the golden field under it, scores nothing, and posts a
// REQUESTER event that carries the tile's msg; the cell is empty on a second click, and only one
// level state is recorded.
TEST_F(BoardTest, HintTileOpensItsTextOnce) {
    Build({{G, 3, 3, TTile::HINT_TILE, "keyOne"}, {F, 3, 3, TTile::GOLDEN_FIELD}});
    level->GetTile(G, 3, 3)->msg = "Ahoy";
    // The queue is emptied first so that the first event pulled is the one raised by this click.
    TGameEventSystem::Reset();
    ASSERT_EQ(level->ClickTile(3, 3), TLevel::MOVE_STARTED);
    EXPECT_EQ(level->GetId(G, 3, 3), -1);
    EXPECT_EQ(level->GetGoldenFieldsCount(), 0);
    EXPECT_EQ(Score(), 0);
    TGameEvent* event = TGameEventSystem::PullEvent();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->id, TGameEvent::REQUESTER);
    EXPECT_EQ(static_cast<TGameEventRequester*>(event)->MSG, "Ahoy");
    EXPECT_EQ(level->ClickTile(3, 3), TLevel::MOVE_NO_TILE);
    EXPECT_EQ(level->GetLevelStates().size(), 1u);
}

// Undo with nothing recorded leaves the panel at 0 moves. After two slides and one undo, only the
// second slide is reversed: piece 2 is back at (0,5) and (9,5) is empty, while piece 0 stays at
// (9,0). The panel shows 3 moves because the undo counts as one.
TEST_F(BoardTest, UndoStepsBackAndCountsAsAMove) {
    Build({{G, 0, 0, 0}, {G, 0, 5, 2}, {G, 0, 7, 4}});
    level->Undo();  // nothing to undo
    EXPECT_EQ(panel->moves, 0);
    Play(0, 0, S::DIR_RIGHT);
    Play(0, 5, S::DIR_RIGHT);
    level->Undo();
    EXPECT_EQ(level->GetId(G, 0, 5), 2);
    EXPECT_EQ(level->GetId(G, 9, 5), -1);
    EXPECT_EQ(level->GetId(G, 9, 0), 0);
    EXPECT_EQ(panel->moves, 3);
    EXPECT_EQ(level->GetUndoCount(), 1);
}

// The second slide takes the golden field at (9,5) and the counter drops to 0; undo must put back
// both the field and the counter, so the completion check still sees an unfinished level.
TEST_F(BoardTest, UndoBringsBackTheGoldenFieldsItRestores) {
    Build({{G, 0, 0, 0}, {G, 0, 5, 2}, {G, 9, 5, 2}, {F, 9, 5, TTile::GOLDEN_FIELD}});
    Play(0, 0, S::DIR_RIGHT);
    Play(0, 5, S::DIR_RIGHT);
    ASSERT_EQ(level->GetGoldenFieldsCount(), 0);
    level->Undo();
    EXPECT_EQ(level->GetId(F, 9, 5), TTile::GOLDEN_FIELD);
    EXPECT_EQ(level->GetGoldenFieldsCount(), 1);
    level->CheckForLevelCompleted();
    EXPECT_FALSE(level->GetLevelCompleted());
}
}  // namespace
