/*
 * Tests TBoardCursor, the keyboard cursor, on boards made by the BoardTest fixture. It checks
 * where the cursor starts and how it is clamped at the edges, and how picking, sliding and items
 * go through the board's own moves. It also checks that a pick is dropped once its piece is gone,
 * that keys and mouse leave the same board, and that a sweep collects bananas and coins. Keys
 * returns only the last key's result. Start spends one select just to show the cursor.
 */
#include <gtest/gtest.h>

#include "app/game_event.h"
#include "board_input/board_cursor.h"
#include "rules/board_fixture.h"

namespace {
using S = TLevelStates;
using C = TBoardCursor;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

class BoardCursorTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The pointer rests at (0, 0) with no button down, so no hover or press from the mouse
        // mixes into the key tests.
        Mouse(0, 0, false);
    }
    // Presses the keys in order and returns what the last one did.
    C::TResult Keys(std::initializer_list<C::TKey> keys) {
        // An empty key list reports RESULT_IGNORED.
        C::TResult result = C::RESULT_IGNORED;
        for (C::TKey key : keys) {
            result = cursor.Press(*level, key);
        }
        return result;
    }
    void Start(const std::vector<TPlace>& places) {
        Build(places);
        cursor.Reset(*level);
        // The first key after a reset only shows the cursor, so a test's own first select then
        // picks.
        ASSERT_EQ(cursor.Press(*level, C::KEY_SELECT), C::RESULT_SHOWN);
    }
    C cursor;
};

TEST_F(BoardCursorTest, StartsOnTheFirstSlidingPieceAndStopsAtTheEdges) {
    // Only (3, 1) holds a piece that can slide: (0, 0) is a wall and the piece at (7, 0) is under
    // ice.
    Build({{G, 0, 0, TTile::WALL}, {G, 3, 1, 0}, {G, 7, 0, 0}, {F, 7, 0, TTile::ICE}});
    cursor.Reset(*level);
    EXPECT_EQ(cursor.GetX(), 3);  // the frozen piece and the wall are skipped
    EXPECT_EQ(cursor.GetY(), 1);
    EXPECT_FALSE(cursor.IsVisible());

    const struct {
        const char* name;
        std::initializer_list<C::TKey> keys;
        int x, y;
    } walks[] = {
        {"the first key only shows it", {C::KEY_LEFT}, 3, 1},
        {"left to the edge and no further",
         {C::KEY_LEFT, C::KEY_LEFT, C::KEY_LEFT, C::KEY_LEFT},
         0,
         1},
        {"up past the top edge", {C::KEY_UP, C::KEY_UP}, 0, 0},
        {"right along the row", {C::KEY_RIGHT, C::KEY_RIGHT}, 2, 0},
        {"down to the bottom edge",
         {C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN,
          C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN, C::KEY_DOWN},
         2,
         9},
    };
    // The walks build on each other. Four lefts from (3, 1) reach 0 and the fourth is held at the
    // edge. Two ups from (0, 1) give 0, held. Two rights give (2, 0). Eleven downs from row 0 stop
    // at row 9.
    for (const auto& walk : walks) {
        Keys(walk.keys);
        EXPECT_EQ(cursor.GetX(), walk.x) << walk.name;
        EXPECT_EQ(cursor.GetY(), walk.y) << walk.name;
        EXPECT_TRUE(cursor.IsVisible()) << walk.name;
    }
    // Moving the cursor never counts as a move.
    EXPECT_EQ(level->GetMoves(), 0);

    cursor.Hide();  // the mouse moved
    EXPECT_FALSE(cursor.IsVisible());
    // Always-visible outranks Hide, which a mouse move would call.
    cursor.SetAlwaysVisible(true);
    EXPECT_TRUE(cursor.IsVisible());
    cursor.Hide();
    EXPECT_TRUE(cursor.IsVisible()) << "kept in view by choice";
}

TEST_F(BoardCursorTest, APickedPieceSlidesThroughTheBoardsOwnMove) {
    // The piece to pick is (4, 3): the wall at (4, 2) is above it and another piece at (4, 4) is
    // below.
    Start({{G, 4, 4, 0}, {G, 4, 2, TTile::WALL}, {G, 4, 3, 2}});
    ASSERT_EQ(cursor.GetX(), 4);
    ASSERT_EQ(cursor.GetY(), 3);
    // Up is blocked by the wall: refused, and the pick stays for another direction.
    EXPECT_EQ(Keys({C::KEY_SELECT}), C::RESULT_PICKED);
    EXPECT_EQ(cursor.GetMode(), C::MODE_PIECE);
    EXPECT_EQ(Keys({C::KEY_UP}), C::RESULT_REFUSED);
    EXPECT_EQ(cursor.GetMode(), C::MODE_PIECE);
    EXPECT_EQ(level->GetMoves(), 0);
    // Select again lets go; Escape lets go; Escape with nothing picked is not the cursor's.
    EXPECT_EQ(Keys({C::KEY_SELECT}), C::RESULT_DROPPED);
    // Select picks again and Cancel drops it. Keys reports only the Cancel.
    EXPECT_EQ(Keys({C::KEY_SELECT, C::KEY_CANCEL}), C::RESULT_DROPPED);
    EXPECT_EQ(Keys({C::KEY_CANCEL}), C::RESULT_IGNORED);

    // Playing clears the pick. The slide then runs as the board's own move state and is counted on
    // the panel.
    EXPECT_EQ(Keys({C::KEY_SELECT, C::KEY_RIGHT}), C::RESULT_PLAYED);
    EXPECT_EQ(cursor.LastMove(), TMove::Slide(4, 3, S::DIR_RIGHT));
    EXPECT_EQ(cursor.GetMode(), C::MODE_IDLE);
    EXPECT_EQ(level->GetState(), TLevel::STATE_MOVE_TILES);
    EXPECT_EQ(panel->moves, 1);
    RunUntilSettled();
    // The slide right carries the piece from column 4 to the edge column 9.
    EXPECT_EQ(level->GetId(G, 9, 3), 2);
    // While the board is busy nothing is played.
    cursor.Press(*level, C::KEY_DOWN);  // onto the piece at (4, 4)
    ASSERT_EQ(Keys({C::KEY_SELECT}), C::RESULT_PICKED);
    ASSERT_EQ(Keys({C::KEY_LEFT}), C::RESULT_PLAYED);
    // Nothing settles the board after the slide just played, so it is still moving and the slide
    // key is refused.
    EXPECT_EQ(Keys({C::KEY_SELECT, C::KEY_LEFT}), C::RESULT_REFUSED);
}

TEST_F(BoardCursorTest, SelectClicksWhatAClickWouldAndLeavesTheRestAlone) {
    const struct {
        const char* name;
        std::vector<TPlace> places;
        C::TResult result;
        C::TMode mode;
    } cases[] = {
        {"a piece is picked", {{G, 2, 2, 0}}, C::RESULT_PICKED, C::MODE_PIECE},
        {"a frozen piece is not",
         {{G, 2, 2, 0}, {F, 2, 2, TTile::ICE}},
         C::RESULT_REFUSED,
         C::MODE_IDLE},
        {"a wall is not", {{G, 2, 2, TTile::WALL}}, C::RESULT_REFUSED, C::MODE_IDLE},
        {"an empty cell is not", {}, C::RESULT_REFUSED, C::MODE_IDLE},
        {"a skull is clicked", {{G, 2, 2, TTile::SKULL}}, C::RESULT_PLAYED, C::MODE_IDLE},
        {"a hammer is picked", {{G, 2, 2, TTile::HAMMER}}, C::RESULT_PICKED, C::MODE_ITEM},
    };
    for (const auto& c : cases) {
        Build(c.places);
        cursor.Reset(*level);
        // With the cursor kept shown, the select at (2, 2) acts on the cell instead of only
        // revealing the cursor.
        cursor.SetAlwaysVisible(true);
        // The walk fixes x first, then y, so it reaches (2, 2) from any start, the empty board
        // included.
        while (cursor.GetX() != 2 || cursor.GetY() != 2) {
            cursor.Press(*level, cursor.GetX() < 2   ? C::KEY_RIGHT
                                 : cursor.GetX() > 2 ? C::KEY_LEFT
                                 : cursor.GetY() < 2 ? C::KEY_DOWN
                                                     : C::KEY_UP);
        }
        EXPECT_EQ(cursor.Press(*level, C::KEY_SELECT), c.result) << c.name;
        EXPECT_EQ(cursor.GetMode(), c.mode) << c.name;
        // Only a played case has a move to check, here a plain click on the cell.
        if (c.result == C::RESULT_PLAYED) {
            EXPECT_EQ(cursor.LastMove(), TMove::Click(2, 2)) << c.name;
        }
        // Settling after each case keeps a skull's click from running into the next case's build.
        RunUntilSettled();
    }
}

TEST_F(BoardCursorTest, AnItemGoesWhereTheCursorDropsItOrStaysPicked) {
    Start({{G, 0, 0, TTile::HAMMER}, {G, 2, 0, TTile::MOVABLE_BLOCK}});
    ASSERT_EQ(cursor.GetX(), 2);  // the block is the first piece that slides
    Keys({C::KEY_LEFT, C::KEY_LEFT});
    ASSERT_EQ(Keys({C::KEY_SELECT}), C::RESULT_PICKED);
    EXPECT_TRUE(level->GetTile(G, 0, 0) != nullptr) << "the item lies at home until it is used";
    EXPECT_TRUE(cursor.ItemMayDropHere(*level)) << "a hammer may go back home";
    // An empty cell is no place for a hammer: refused, still picked, nothing used.
    Keys({C::KEY_RIGHT});
    EXPECT_FALSE(cursor.ItemMayDropHere(*level));
    EXPECT_EQ(Keys({C::KEY_SELECT}), C::RESULT_REFUSED);
    EXPECT_EQ(cursor.GetMode(), C::MODE_ITEM);
    EXPECT_EQ(level->GetId(G, 0, 0), TTile::HAMMER);
    // Now the cursor is on the block at (2, 0). Dropping there uses the hammer from (0, 0) on the
    // block, and both cells are empty afterwards.
    Keys({C::KEY_RIGHT});
    EXPECT_TRUE(cursor.ItemMayDropHere(*level));
    EXPECT_EQ(Keys({C::KEY_SELECT}), C::RESULT_PLAYED);
    EXPECT_EQ(cursor.LastMove(), TMove::UseItem(0, 0, 2, 0));
    RunUntilSettled();
    EXPECT_EQ(level->GetTile(G, 2, 0), nullptr);
    EXPECT_EQ(level->GetTile(G, 0, 0), nullptr);
}

TEST_F(BoardCursorTest, APickLetsGoWhenItsPieceIsGone) {
    Start({{G, 3, 3, 0}, {G, 5, 5, 1}});
    ASSERT_EQ(Keys({C::KEY_SELECT}), C::RESULT_PICKED);
    // Setting -1 empties the cell outside the cursor's knowledge. Validate must then be called, or
    // the cursor keeps its mode.
    level->SetTile(G, 3, 3, -1);  // an undo or a blast took it
    cursor.Validate(*level);
    EXPECT_EQ(cursor.GetMode(), C::MODE_IDLE);
}

// The same moves by mouse and by keys leave the same board, score and move count.
TEST_F(BoardCursorTest, KeysAndMousePlayTheSameGame) {
    const std::vector<TPlace> places = {
        {G, 1, 1, 0}, {G, 6, 1, 0}, {G, 1, 5, 0}, {G, 6, 3, TTile::WALL}, {G, 3, 7, 4}};
    // A cell is 38 px, the board starts at (47, 122) and 19 is half a cell, so these give centres:
    // cell 1 is at x 104, y 179.
    auto cellX = [](int n) { return float(n * 38 + 47 + 19); };
    auto cellY = [](int n) { return float(n * 38 + 122 + 19); };
    Build(places);
    // Two slides, dragged towards a cell two or three away: up against (1, 1), then left
    // along the top row.
    const struct {
        int x, y, tx, ty;
        C::TKey key;
    } moves[] = {{1, 5, 1, 3, C::KEY_UP}, {6, 1, 3, 1, C::KEY_LEFT}};
    // Each drag hovers, presses, moves with the button held, then releases, with one Update after
    // each step. Parking at (0, 0) ends the hover before the next drag.
    for (const auto& m : moves) {
        Mouse(cellX(m.x), cellY(m.y), false);
        level->Update();
        Mouse(cellX(m.x), cellY(m.y), true, true);
        level->Update();
        Mouse(cellX(m.tx), cellY(m.ty), true);
        level->Update();
        Mouse(cellX(m.tx), cellY(m.ty), false, false, true);
        level->Update();
        Mouse(0, 0, false);
        RunUntilSettled();
    }
    const uint64_t byMouse = level->Hash();
    const int mouseScore = Score();
    const int mouseMoves = level->GetMoves();
    ASSERT_EQ(mouseMoves, 2);

    Build(places);
    // The move count is zeroed by hand so the key play counts from the same start as the mouse
    // play.
    panel->UpdateMoves(0);
    cursor.Reset(*level);
    cursor.SetAlwaysVisible(true);
    for (const auto& m : moves) {
        while (cursor.GetX() != m.x || cursor.GetY() != m.y) {
            cursor.Press(*level, cursor.GetX() < m.x   ? C::KEY_RIGHT
                                 : cursor.GetX() > m.x ? C::KEY_LEFT
                                 : cursor.GetY() < m.y ? C::KEY_DOWN
                                                       : C::KEY_UP);
        }
        ASSERT_EQ(cursor.Press(*level, C::KEY_SELECT), C::RESULT_PICKED);
        ASSERT_EQ(cursor.Press(*level, m.key), C::RESULT_PLAYED);
        RunUntilSettled();
    }
    // Hash compares the whole board, not just the moved pieces.
    EXPECT_EQ(level->Hash(), byMouse);
    EXPECT_EQ(Score(), mouseScore);
    EXPECT_EQ(level->GetMoves(), mouseMoves);
}

TEST_F(BoardCursorTest, ASweepCatchesBananasAndCoinsWhereverThePointerIs) {
    Build({});
    TBanana* banana = TBanana::Create(level->World(), 600, 300, 0, 0, {});
    banana->zoom = 1;
    banana->st = 10;
    TCoin::Create(level->World(), 200, 100, {});
    // The event queue is emptied so only this test's collections are counted below.
    TGameEventSystem::Reset();
    level->Update();
    EXPECT_EQ(TBanana::Count(level->World()), 1u) << "not caught without a sweep";
    level->World().sweepFrames = 60;
    // The loop ends as soon as the coin is gone, and after 60 frames at most.
    for (int frame = 0; frame < 60 && TCoin::Count(level->World()) > 0; ++frame) {
        level->Update();
    }
    EXPECT_EQ(TBanana::Count(level->World()), 0u);
    EXPECT_EQ(TCoin::Count(level->World()), 0u);
    int bananas = 0, coins = 0;
    // The handler returns true, so every queued event is taken off as it is counted.
    TGameEventSystem::Process([&](TGameEvent& event) {
        bananas += event.id == TGameEvent::BANANA_COLLECTED ? 1 : 0;
        coins += event.id == TGameEvent::COIN_COLLECTED ? 1 : 0;
        return true;
    });
    EXPECT_EQ(bananas, 1);
    EXPECT_EQ(coins, 1);
    EXPECT_LT(level->World().sweepFrames, 60) << "a sweep runs out";
}
}  // namespace
