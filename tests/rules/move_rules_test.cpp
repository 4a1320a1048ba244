/*
 * Plays table-driven slide scenarios on the BoardTest fixture. Each scenario lays out pieces,
 * plays its moves, then checks the listed cells, the score and the combo counter. The same table
 * is played three ways: through Play, through simulated mouse drags compared after every move with
 * a second board on TSilentServices driven by TMove::Slide, and through states captured and
 * restored into a twin board. That makes state capture, hashing and restore agree with plain play.
 * The fixture tests that follow each pin one rule: per-frame tile speed, snapshots, refused moves,
 * messages and hint events, completion delay, score counting, screen geometry and the tile kind
 * tables.
 */
#include <gtest/gtest.h>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "board_fixture.h"
#include "game/message_system.h"
#include "rules/silent_services.h"

namespace {
using S = TLevelStates;
// Shorthand for the three layers used in TPlace entries: coins, game pieces, and the specials
// (floor) layer.
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// One slide: the starting cell and a TLevelStates direction.
struct TMoveSpec {
    int x, y, direction;
};

// Board entries are layer, x, y and kind id. score is the total after all moves, combo is the
// counter after the last move, and parrot builds the board as a parrot level.
struct TScenario {
    const char* name;
    std::vector<TPlace> board;
    std::vector<TMoveSpec> moves;
    std::vector<TPlace> expect;  // id -1: the cell must be empty
    int score;
    int combo;
    bool parrot = false;
};

// The scores follow a few rules. At combo step 1 a pair scores 100, three pieces 225 and four 400.
// At step 2 a pair scores 200. Each golden field under a match adds 280. A stopper broken without
// a match scores 6, and a match on ice scores 50 and keeps the tiles.
std::vector<TScenario> Scenarios() {
    return {
        {"three-match",
         {{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 7, 0, -1}, {G, 8, 0, -1}, {G, 9, 0, -1}, {G, 0, 0, -1}},
         225,
         1},
        {"four-match counts the whole line ahead",
         {{G, 0, 0, 2}, {G, 7, 0, 2}, {G, 8, 0, 2}, {G, 9, 0, 2}, {G, 0, 1, 2}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 6, 0, -1}, {G, 9, 0, -1}, {G, 0, 1, 2}},
         400,
         1},
        {"match stops at the first different piece",
         {{G, 0, 4, 2}, {G, 7, 4, 2}, {G, 8, 4, 3}, {G, 9, 4, 2}},
         {{0, 4, S::DIR_RIGHT}},
         {{G, 6, 4, -1}, {G, 7, 4, -1}, {G, 8, 4, 3}, {G, 9, 4, 2}},
         100,
         1},
        {"combo factor with a golden field",
         {{G, 0, 0, 0}, {G, 9, 0, 0}, {G, 0, 5, 4}, {G, 9, 5, 4}, {F, 9, 5, TTile::GOLDEN_FIELD}},
         {{0, 0, S::DIR_RIGHT}, {0, 5, S::DIR_RIGHT}},
         {{G, 9, 5, -1}, {F, 9, 5, -1}},
         100 + 200 + 280,
         2},
        {"a block keeps the combo",
         {{G, 0, 0, 0}, {G, 9, 0, 0}, {G, 0, 3, TTile::MOVABLE_BLOCK}, {G, 0, 9, 6}},
         {{0, 0, S::DIR_RIGHT}, {0, 3, S::DIR_RIGHT}},
         {{G, 9, 3, TTile::MOVABLE_BLOCK}},
         100,
         1},
        {"a matchless piece resets the combo",
         {{G, 0, 0, 0}, {G, 9, 0, 0}, {G, 0, 3, 6}, {G, 0, 9, 6}},
         {{0, 0, S::DIR_RIGHT}, {0, 3, S::DIR_RIGHT}},
         {{G, 9, 3, 6}},
         100,
         0},
        {"two equal pieces across the move do not match",
         {{G, 0, 0, 0}, {G, 5, 1, 0}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 9, 0, 0}, {G, 5, 1, 0}},
         0,
         0},
        {"an arrow turns the tile",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::DOWN_ARROW}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 3, 9, 0}, {F, 3, 0, TTile::DOWN_ARROW}},
         0,
         0},
        {"arrows leading a piece back the way it came stop it where it comes back",
         {{G, 0, 1, 0},
          {F, 1, 1, TTile::RIGHT_ARROW},
          {F, 3, 1, TTile::DOWN_ARROW},
          {F, 3, 3, TTile::LEFT_ARROW},
          {F, 1, 3, TTile::UP_ARROW}},
         {{0, 1, S::DIR_RIGHT}},
         {{G, 1, 1, 0}, {G, 0, 1, -1}},
         0,
         0},
        {"a piece may cross its own path another way",
         {{G, 0, 2, 0},
          {F, 5, 2, TTile::UP_ARROW},
          {F, 5, 1, TTile::LEFT_ARROW},
          {F, 3, 1, TTile::DOWN_ARROW}},
         {{0, 2, S::DIR_RIGHT}},
         {{G, 3, 9, 0}, {G, 0, 2, -1}},
         0,
         0},
        {"a down arrow in the bottom row stops the tile there",
         {{G, 0, 9, 0}, {F, 4, 9, TTile::DOWN_ARROW}},
         {{0, 9, S::DIR_RIGHT}},
         {{G, 4, 9, 0}},
         0,
         0},
        {"teleporter with an open exit",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::TELEPORTER}, {F, 5, 5, TTile::TELEPORTER}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 9, 5, 0}, {G, 3, 0, -1}, {G, 5, 5, -1}},
         0,
         0},
        {"teleporter exit holding the same piece",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::TELEPORTER}, {F, 5, 5, TTile::TELEPORTER}, {G, 6, 5, 0}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 5, 5, -1}, {G, 6, 5, -1}, {F, 5, 5, TTile::TELEPORTER}},
         100,
         1},
        {"teleporter with a blocked exit brings the tile back",
         {{G, 1, 0, 0},
          {F, 3, 0, TTile::TELEPORTER},
          {F, 5, 5, TTile::TELEPORTER},
          {G, 6, 5, TTile::WALL}},
         {{1, 0, S::DIR_RIGHT}},
         {{G, 0, 0, 0}, {G, 3, 0, -1}, {G, 5, 5, -1}, {G, 6, 5, TTile::WALL}},
         0,
         0},
        {"paint pot with a free next cell",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::PAINT_POT}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 3, 0, 1}, {F, 3, 0, -1}},
         0,
         0},
        {"paint pot with a blocked next cell still matches",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::PAINT_POT}, {G, 4, 0, 1}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 3, 0, -1}, {G, 4, 0, -1}, {F, 3, 0, -1}},
         100,
         1},
        {"a crossed spike rises once its cell is empty",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::SPIKE_BASE}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 9, 0, 0}, {G, 3, 0, TTile::SPIKE_ACTIVATED}, {F, 3, 0, -1}},
         0,
         0},
        {"a covered spike stays down",
         {{G, 0, 0, 0}, {F, 3, 0, TTile::SPIKE_BASE}, {G, 4, 0, TTile::WALL}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 3, 0, 0}, {F, 3, 0, TTile::SPIKE_ACTIVATED}},
         0,
         0},
        {"a monkey is pushed exactly one cell",
         {{G, 0, 0, 0}, {G, 5, 0, TTile::MONKEY_TILE}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 4, 0, 0}, {G, 5, 0, -1}, {G, 6, 0, TTile::MONKEY_TILE}},
         0,
         0},
        {"a pushed monkey does not push another monkey",
         {{G, 0, 0, 0}, {G, 5, 0, TTile::MONKEY_TILE}, {G, 7, 0, TTile::MONKEY_TILE}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 4, 0, 0}, {G, 6, 0, -1}, {G, 7, 0, -1}},
         100,
         1},
        {"a stopper breaks for 6 without a match",
         {{G, 0, 0, 0}, {G, 5, 0, TTile::STOPPER}, {G, 6, 0, 0}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 4, 0, 0}, {G, 5, 0, -1}, {G, 6, 0, 0}},
         6,
         0},
        {"parrot levels recolour on collision",
         {{G, 0, 0, 0}, {G, 9, 0, 3}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 8, 0, 1}, {G, 9, 0, 2}},
         0,
         0,
         true},
        {"coins are uncovered on the way",
         {{G, 0, 0, 0}, {C, 3, 0, TTile::COIN}, {C, 9, 0, TTile::COIN}, {C, 4, 4, TTile::COIN}},
         {{0, 0, S::DIR_RIGHT}},
         {{C, 3, 0, -1}, {C, 9, 0, -1}, {C, 4, 4, TTile::COIN}},
         0,
         0},
        {"a match on ice breaks the ice and keeps the tiles",
         {{G, 0, 0, 0}, {G, 9, 0, 0}, {F, 9, 0, TTile::ICE}},
         {{0, 0, S::DIR_RIGHT}},
         {{G, 8, 0, -1}, {G, 9, 0, 0}, {F, 9, 0, -1}},
         50,
         1},
    };
}

// gtest calls this to print a scenario in failure output, so a scenario shows as its name instead
// of its raw bytes.
void PrintTo(const TScenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class MoveRulesTest : public BoardTest, public ::testing::WithParamInterface<TScenario> {};

TEST_P(MoveRulesTest, EndsWithTheExpectedBoardAndScore) {
    const TScenario& s = GetParam();
    // The parrot flag is passed through, so only the parrot scenario is built as a parrot level.
    Build(s.board, s.parrot);
    for (const TMoveSpec& m : s.moves) {
        Play(m.x, m.y, m.direction);
    }
    // Only the listed cells are checked; an id of -1 demands an empty cell.
    for (const TPlace& p : s.expect) {
        EXPECT_EQ(level->GetId(p.layer, p.x, p.y), p.id)
            << "layer " << p.layer << " cell " << p.x << "," << p.y;
    }
    EXPECT_EQ(Score(), s.score);
    // The combo counter is read after the last move. A block move leaves it as it was, and a move
    // with no match sets it to 0.
    EXPECT_EQ(level->GetComboCounter(), s.combo);
}

// The player's way: hover, press, drag to the neighbour cell, release; then let it settle
// with the mouse off the board.
void DragMove(TLevel& level, const TMoveSpec& m) {
    // Cells are 38 pixels wide, the board starts at 47,122, and adding 19 aims at a cell's centre.
    // For example, cell 3,4 is pressed at 180,293.
    const float cx = float(m.x * 38 + 47 + 19);
    const float cy = float(m.y * 38 + 122 + 19);
    // The release point is the centre of the neighbour cell one step in the move's direction.
    const float tx = cx + 38.0f * float(S::StepX(m.direction));
    const float ty = cy + 38.0f * float(S::StepY(m.direction));
    // Each mouse state is followed by one Update, so the board sees hover, press, drag and release
    // on separate frames in that order.
    Mouse(cx, cy, false);
    level.Update();
    Mouse(cx, cy, true, true);
    level.Update();
    Mouse(tx, ty, true);
    level.Update();
    Mouse(tx, ty, false, false, true);
    level.Update();
    // The pointer is moved off the board before settling, so no hover is left on a cell.
    Mouse(-100, -100, false);
    level.RunUntilSettled();
}

// A move made by dragging on the fixture's board must leave the same captured state as the same
// move given as code to a separate board on silent services. Both boards must count one move per
// scenario move.
TEST_P(MoveRulesTest, MouseAndCodeMakeTheSameMoves) {
    const TScenario& s = GetParam();
    Build(s.board, s.parrot);
    TSilentServices silent;
    TLevel coded(silent);
    // BuildBoard lays the same pieces on the coded board without going through the fixture.
    BuildBoard(coded, s.board, s.parrot);
    for (const TMoveSpec& m : s.moves) {
        DragMove(*level, m);
        ASSERT_EQ(coded.StartMove(TMove::Slide(m.x, m.y, m.direction)), TLevel::MOVE_STARTED);
        ASSERT_TRUE(coded.RunUntilSettled());
        // The states are compared after every move, not only at the end, so a difference is
        // reported at the move that caused it.
        EXPECT_EQ(level->CaptureState(), coded.CaptureState()) << m.x << "," << m.y;
    }
    EXPECT_EQ(Score(), s.score);
    EXPECT_EQ(panel->moves, int(s.moves.size()));
    EXPECT_EQ(coded.GetMoves(), int(s.moves.size()));
}

TEST_P(MoveRulesTest, RestoredPositionPlaysOnLikeTheOriginal) {
    const TScenario& s = GetParam();
    Build(s.board, s.parrot);
    TSilentServices silent;
    TLevel twin(silent);
    // The twin starts empty; its whole position comes from RestoreState.
    BuildBoard(twin, {});
    for (const TMoveSpec& m : s.moves) {
        const TBoardState before = level->CaptureState();
        // A restored position must capture back identically and hash the same as the board it came
        // from.
        twin.RestoreState(before);
        EXPECT_EQ(twin.CaptureState(), before);
        EXPECT_EQ(twin.Hash(), level->Hash());
        Play(m.x, m.y, m.direction);
        ASSERT_EQ(twin.StartMove(TMove::Slide(m.x, m.y, m.direction)), TLevel::MOVE_STARTED);
        ASSERT_TRUE(twin.RunUntilSettled());
        const TBoardState after = level->CaptureState();
        EXPECT_EQ(twin.CaptureState(), after) << m.x << "," << m.y;
        EXPECT_EQ(twin.Hash(), after.Hash());
        // Every scenario move changes the position, so the hashes before and after must differ.
        EXPECT_NE(after.Hash(), before.Hash());
        // Back into the original itself: the same move again gives the same position.
        level->RestoreState(before);
        Play(m.x, m.y, m.direction);
        EXPECT_EQ(level->CaptureState(), after);
    }
}

// Test names come from the scenario names, with each character that is not a letter or digit
// turned into '_'. gtest accepts only those characters, so "three-match" becomes "three_match".
INSTANTIATE_TEST_SUITE_P(Scenarios, MoveRulesTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast avoids passing a negative char to isalnum, which is
                                 // undefined.
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// The tile moves 13 px per frame across 38 px cells. When it reaches the down arrow at 2,0 it
// turns, then stops in 2,2 against the wall at 2,3.
TEST_F(BoardTest, TileCoversThirteenPixelsAFrameAndSnapsOnAnArrow) {
    Build({{G, 0, 0, 0}, {F, 2, 0, TTile::DOWN_ARROW}, {G, 2, 3, TTile::WALL}});
    ASSERT_EQ(level->StartMove(0, 0, S::DIR_RIGHT), TLevel::MOVE_STARTED);
    TTile* tile = level->GetTile(G, 0, 0);
    level->Update();
    EXPECT_EQ(tile->offX, 13);
    level->Update();
    EXPECT_EQ(tile->offX, 26);
    level->Update();  // enters cell 1 with the remainder kept
    EXPECT_EQ(tile->posX, 1);
    // 3 × 13 = 39, one pixel past the cell width, so that 1 is kept as the offset.
    EXPECT_EQ(tile->offX, 1);
    level->Update();
    level->Update();
    level->Update();  // enters the arrow cell: turned at once and snapped to the grid
    EXPECT_EQ(tile->posX, 2);
    // Frames four to six reach 1 + 39 = 40 px, which would enter cell 2 with 2 px to spare. The
    // arrow cell drops that remainder to 0.
    EXPECT_EQ(tile->offX, 0);
    EXPECT_EQ(level->GetMoveDirection(), S::DIR_DOWN);
    level->Update();
    EXPECT_EQ(tile->offY, 13);
    RunUntilSettled();
    EXPECT_EQ(level->GetTile(G, 2, 2), tile);
    EXPECT_EQ(tile->offY, 0);
    EXPECT_EQ(panel->moves, 1);
}

// The three moves are a plain slide with no match, a slide stopped by breaking the stopper at 5,2,
// and a match that breaks the ice at 9,4. The snapshot count stays at 1 after each.
TEST_F(BoardTest, CompletedMoveTakesOneSnapshotButStopperAndIceTakeNone) {
    Build({{G, 0, 0, 0},
           {G, 9, 0, 2},
           {G, 0, 2, 4},
           {G, 5, 2, TTile::STOPPER},
           {G, 0, 4, 6},
           {G, 9, 4, 6},
           {F, 9, 4, TTile::ICE}});
    Play(0, 0, S::DIR_RIGHT);
    EXPECT_EQ(level->GetLevelStates().size(), 1u);
    Play(0, 2, S::DIR_RIGHT);
    EXPECT_EQ(level->GetLevelStates().size(), 1u);
    Play(0, 4, S::DIR_RIGHT);
    EXPECT_EQ(level->GetLevelStates().size(), 1u);
    EXPECT_EQ(level->GetId(F, 9, 4), -1);
}

// The refusals are, in order: a neighbour at 1,0, the board's left edge, an empty cell, a wall,
// and a piece standing on ice.
TEST_F(BoardTest, RefusedMovesLeaveTheBoardAlone) {
    Build(
        {{G, 0, 0, 0}, {G, 1, 0, 2}, {G, 5, 5, TTile::WALL}, {G, 3, 3, 4}, {F, 3, 3, TTile::ICE}});
    EXPECT_EQ(level->StartMove(0, 0, S::DIR_RIGHT), TLevel::MOVE_BLOCKED);
    EXPECT_EQ(level->StartMove(0, 0, S::DIR_LEFT), TLevel::MOVE_BLOCKED);
    EXPECT_EQ(level->StartMove(4, 4, S::DIR_LEFT), TLevel::MOVE_NO_TILE);
    EXPECT_EQ(level->StartMove(5, 5, S::DIR_LEFT), TLevel::MOVE_NOT_MOVABLE);
    EXPECT_EQ(level->StartMove(3, 3, S::DIR_LEFT), TLevel::MOVE_NOT_MOVABLE);
    EXPECT_EQ(level->GetState(), TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE);
    EXPECT_EQ(panel->moves, 0);
}

// Both coins lie on the slide's path, so none are left, and exactly one message is queued, which
// does not interrupt the game.
TEST_F(BoardTest, LastCoinShowsAllCoinsDiscovered) {
    Build({{G, 0, 0, 0}, {C, 3, 0, TTile::COIN}, {C, 6, 0, TTile::COIN}});
    Play(0, 0, S::DIR_RIGHT);
    EXPECT_EQ(level->GetNoOfCoins(), 0);
    ASSERT_EQ(TMessageSystem::Count(), 1u);
    TMessageSystem::Update();
    EXPECT_EQ(TMessageSystem::Current()->text, "allCoinsDiscovered");
    EXPECT_FALSE(TMessageSystem::InterruptGame());
}

// Two equal pieces stay on the board while two other pieces are played. Across both moves the
// smashHint requester is pushed exactly once.
TEST_F(BoardTest, SmashHintAppearsOnceWhenMatchesAreLeft) {
    Build({{G, 0, 0, 0}, {G, 0, 1, 0}, {G, 5, 5, 2}, {G, 0, 8, 4}});
    Play(5, 5, S::DIR_RIGHT);
    Play(0, 8, S::DIR_RIGHT);
    int hints = 0;
    TGameEventSystem::Process([&](TGameEvent& e) {
        if (e.id == TGameEvent::REQUESTER &&
            static_cast<TGameEventRequester&>(e).MSG == "smashHint") {
            ++hints;
        }
        return true;
    });
    EXPECT_EQ(hints, 1);
}

// The pair clears the board but leaves the golden field unused, so the level is not completed. The
// requester carries a hint arrow to show when it closes, and the completion delay stays 0 through
// 200 frames.
TEST_F(BoardTest, GoldenPlatesKeepTheLevelOpen) {
    Build({{G, 0, 0, 0}, {G, 9, 0, 0}, {F, 4, 4, TTile::GOLDEN_FIELD}});
    Play(0, 0, S::DIR_RIGHT);
    EXPECT_FALSE(level->GetLevelCompleted());
    TGameEvent* event = TGameEventSystem::PullEvent();
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->id, TGameEvent::REQUESTER);
    EXPECT_EQ(static_cast<TGameEventRequester*>(event)->MSG, "matchOnGoldenPlatesToCompleteLevel");
    ASSERT_NE(event->onCompleteEvent, nullptr);
    auto* arrow = static_cast<TGameEventHintArrow*>(event->onCompleteEvent.get());
    EXPECT_EQ(arrow->id, TGameEvent::HINT_ARROW);
    EXPECT_EQ(arrow->X, 500);
    EXPECT_EQ(arrow->Y, 385);
    EXPECT_EQ(arrow->duration, 7000);
    for (int frame = 0; frame < 200; ++frame) {
        level->Update();
    }
    EXPECT_EQ(level->GetLevelCompleteDelay(), 0);
}

TEST_F(BoardTest, ClearBoardCompletesAfterSixtyOneQuietFrames) {
    Build({{G, 0, 0, 0}, {G, 9, 0, 0}});
    Play(0, 0, S::DIR_RIGHT);
    EXPECT_TRUE(level->GetLevelCompleted());
    // The frames already counted by the end of the move are taken as the start, so the total of 61
    // includes them.
    int frames = level->GetLevelCompleteDelay();  // the frame that ended the move counts
    while (level->GetLevelCompleted() && frames < 100) {
        level->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 61);
}

// The pending 225 points are paid 10 per UpdateScore call. After 22 calls 220 are shown, and the
// 23rd call pays the remaining 5, since less than 10 is left.
TEST_F(BoardTest, ScoreIsCountedTenAPointFrame) {
    Build({{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}});
    Play(0, 0, S::DIR_RIGHT);
    ASSERT_EQ(level->GetAddLevelScore(), 225);
    level->UpdateScore();
    EXPECT_EQ(level->GetLevelscore(), 10);
    EXPECT_EQ(panel->score, 10);
    for (int i = 0; i < 21; ++i) {
        level->UpdateScore();
    }
    EXPECT_EQ(level->GetLevelscore(), 220);
    level->UpdateScore();  // the rest at once
    EXPECT_EQ(level->GetLevelscore(), 225);
    EXPECT_EQ(level->GetAddLevelScore(), 0);
}

TEST_F(BoardTest, MonkeyReleasedByAMatchStartsItsRun) {
    // A piece hitting the lone monkey pushes it into the next one: the two monkeys match.
    Build({{G, 0, 0, 0}, {G, 4, 0, TTile::MONKEY_TILE}, {G, 6, 0, TTile::MONKEY_TILE}});
    Play(0, 0, S::DIR_RIGHT);
    // The match that releases the monkey sets it running and queues the collectAllBananas message.
    EXPECT_TRUE(level->GetMonkey().IsActive());
    TMessageSystem::Update();
    EXPECT_EQ(TMessageSystem::Current()->text, "collectAllBananas");
}

// The x values map to cells by (screen - 47) / 38. So 47 gives 0 and 426 gives 9. Bounded, 46 and
// 427 fall off the board and give -1. Unbounded, the division truncates toward zero, so 30 gives 0
// and 500 gives 11.
TEST_F(BoardTest, GeometryMapsScreenToCells) {
    struct {
        int screen;
        bool bounded;
        int cell;
    } cases[] = {{47, true, 0},  {426, true, 9}, {427, true, -1}, {46, true, -1},
                 {30, false, 0}, {85, true, 1},  {500, false, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(TLevel::GetPosXFromScreenX(c.screen, c.bounded), c.cell) << c.screen;
        // The same cases are checked on y, shifted by 75, the distance from the board's left edge
        // 47 to its top edge 122.
        EXPECT_EQ(TLevel::GetPosYFromScreenY(c.screen + 75, c.bounded), c.cell) << c.screen;
    }
    Build({{G, 3, 4, 7}});
    // A point 5 px right of and 37 px below cell 3,4's corner still falls inside that cell.
    EXPECT_EQ(level->GetTileFromScreenCoords(3 * 38 + 47 + 5, 4 * 38 + 122 + 37, G)->id, 7);
    EXPECT_EQ(level->GetTileFromScreenCoords(20, 200, G), nullptr);
}

// Ink swaps a piece for its pair (7 and 6 both ways, 0 to 1, 23 to 22). Kinds 24 to 26 are not
// inkable and keep their id.
TEST_F(BoardTest, InkAndRotateFollowTheKindTables) {
    struct {
        int id, inked;
        bool inkable;
    } inks[] = {{7, 6, true},    {6, 7, true},    {0, 1, true},   {23, 22, true},
                {24, 24, false}, {25, 25, false}, {26, 26, false}};
    for (const auto& c : inks) {
        auto tile = TTile::Create(c.id, 0, 0);
        EXPECT_EQ(tile->IsInkable(), c.inkable) << c.id;
        tile->Ink();
        EXPECT_EQ(tile->id, c.inked) << c.id;
    }
    auto arrow = TTile::Create(TTile::RIGHT_ARROW, 0, 0);
    // Each Rotate turns an arrow a quarter clockwise, so four turns bring the right arrow back to
    // itself.
    const int order[] = {TTile::DOWN_ARROW, TTile::LEFT_ARROW, TTile::UP_ARROW, TTile::RIGHT_ARROW};
    for (int expected : order) {
        arrow->Rotate(level->Services());
        EXPECT_EQ(arrow->id, expected);
    }
    auto wall = TTile::Create(TTile::WALL, 0, 0);
    wall->Rotate(level->Services());
    // A wall ignores Rotate.
    EXPECT_EQ(wall->id, TTile::WALL);
    // A movable block can be destroyed by a bomb but is not otherwise destroyable.
    EXPECT_TRUE(TTile::DestroyableByBombId(TTile::MOVABLE_BLOCK));
    EXPECT_FALSE(TTile::DestroyableId(TTile::MOVABLE_BLOCK));
    EXPECT_TRUE(TTile::SelectableId(TTile::SKULL));
    EXPECT_FALSE(TTile::MoveableId(TTile::MONKEY_TILE));
    EXPECT_FALSE(TTile::SelectableId(49));
    // The empty id -1 is never required to be destroyed.
    EXPECT_FALSE(TTile::DestroyedRequiredId(-1));
}
}  // namespace
