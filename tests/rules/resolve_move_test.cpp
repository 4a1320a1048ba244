// Resolving a move without frames: the board reaches exactly the position that frame-by-frame
// play reaches, and the solver's board, which restores and reads only the cells an action
// changed, always holds and names the same position as a board restored in full.
#include <gtest/gtest.h>

#include <random>

#include "rules/level.h"
#include "rules/random_room.h"
#include "rules/silent_services.h"
#include "rules/tile.h"
#include "solver/solver_board.h"

namespace {
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;

size_t At(int layer, int x, int y) {
    return size_t(TBoardState::Cell(layer, x, y));
}

// A walled room of 6 x 6 cells with pieces of two or three kinds and a random mix of every
// feature the rules know: arrows, teleporters, ice, golden fields, paint pots, spikes,
// coins, items, blasts, a monkey, a hint tile; now and then a parrot.
TBoardState RandomRoom(std::mt19937& random) {
    TRandomRoom room(random, 2, 2, 7, 7);
    TBoardState& start = room.start;
    auto pick = [&](int a, int b) { return room.Pick(a, b); };
    auto freeCell = [&](int layer) { return room.FreeCell(layer); };
    room.AddKinds(2, 3, 23, 2, 4);
    const int game[] = {TTile::STOPPER,  TTile::HAMMER,      TTile::SKULL,
                        TTile::DYNAMITE, TTile::BRUSH,       TTile::ROTATOR,
                        TTile::WALL,     TTile::MONKEY_TILE, TTile::MOVABLE_BLOCK};
    const int floor[] = {TTile::RIGHT_ARROW,  TTile::DOWN_ARROW, TTile::LEFT_ARROW,
                         TTile::UP_ARROW,     TTile::TELEPORTER, TTile::ICE,
                         TTile::GOLDEN_FIELD, TTile::PAINT_POT,  TTile::SPIKE_BASE};
    for (int n = 0, features = pick(3, 7); n < features; ++n) {
        room.AddFeature(game, floor, 3);
    }
    if (pick(0, 1) == 0) {  // blasts most of all: their destructions are spread over time
        start.ids[freeCell(TLevel::LAYER_GAME)] =
            int8_t(pick(0, 1) == 0 ? TTile::SKULL : TTile::DYNAMITE);
    }
    for (int n = 0, coins = pick(0, 3); n < coins; ++n) {
        start.ids[freeCell(TLevel::LAYER_COINS)] = int8_t(TTile::COIN);
        start.noOfCoins += 1;
    }
    if (pick(0, 3) == 0) {
        const size_t cell = freeCell(TLevel::LAYER_GAME);
        start.ids[cell] = int8_t(TTile::HINT_TILE);
        start.extras.push_back({uint16_t(cell), 0, 0, "hintRows", "hintRows"});
    }
    room.CountGoldenFields();
    start.allCoins = start.noOfCoins;
    start.parrot = pick(0, 5) == 0;
    return start;
}

// Every action the rules accept from the position: slides, clicks and item uses.
std::vector<TMove> Actions(const TBoardState& position) {
    TSilentServices services;
    TLevel level(services);
    level.SetRecordsUndo(false);
    level.RestoreState(position);
    std::vector<TMove> candidates;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (level.GetTile(TLevel::LAYER_GAME, x, y) == nullptr) {
                continue;
            }
            for (const int d : {TLevelStates::DIR_LEFT, TLevelStates::DIR_RIGHT,
                                TLevelStates::DIR_UP, TLevelStates::DIR_DOWN}) {
                candidates.push_back(TMove::Slide(x, y, d));
            }
            candidates.push_back(TMove::Click(x, y));
            if (!level.GetTile(TLevel::LAYER_GAME, x, y)->IsUsable()) {
                continue;
            }
            for (int tx = 0; tx < W; ++tx) {
                for (int ty = 0; ty < H; ++ty) {
                    candidates.push_back(TMove::UseItem(x, y, tx, ty));
                }
            }
        }
    }
    std::vector<TMove> accepted;
    for (const TMove& move : candidates) {
        level.RestoreState(position);
        if (level.StartMove(move) == TLevel::MOVE_STARTED) {
            accepted.push_back(move);
        }
    }
    return accepted;
}

// The solver's key of a position, read from a full capture (what the board used to do).
std::string FullKey(const TBoardState& start, const TBoardState& now) {
    std::string key;
    for (int cell = 0; cell < TBoardState::CELLS; ++cell) {
        if (now.ids[size_t(cell)] != start.ids[size_t(cell)]) {
            key += char(cell >> 8);
            key += char(cell & 0xff);
            key += char(now.ids[size_t(cell)]);
        }
    }
    for (const TBoardState::TTileExtra& extra : now.extras) {
        if (extra.offX != 0 || extra.offY != 0) {
            key += char(0xff);
            for (const int value : {int(extra.cell), int(extra.offX), int(extra.offY)}) {
                key += char(uint16_t(value) >> 8);
                key += char(uint16_t(value) & 0xff);
            }
        }
    }
    if (now.levelCompleted) {
        key += char(0xfe);
    }
    return key;
}

class ResolveMoveTest : public ::testing::Test {
  protected:
    void SetUp() override { TTile::Init(); }
};

// On random rooms, every action from the start and then a random walk of actions: the
// board that resolves each move and the board that runs its frames stand in the same
// position after every action (cells, offsets left by an early stop, score, combo, moves,
// golden fields, coins, completion).
TEST_F(ResolveMoveTest, ResolvingAMoveReachesThePositionFramesReach) {
    std::mt19937 random(31);
    int compared = 0, teleported = 0, blasted = 0;
    for (int room = 0; room < 120; ++room) {
        const TBoardState start = RandomRoom(random);
        TSilentServices framesServices(7), resolveServices(7);
        TLevel frames(framesServices), resolved(resolveServices);
        frames.SetRecordsUndo(false);
        resolved.SetRecordsUndo(false);
        std::vector<TMove> actions = Actions(start);
        for (const TMove& move : actions) {
            frames.RestoreState(start);
            resolved.RestoreState(start);
            ASSERT_EQ(frames.StartMove(move), TLevel::MOVE_STARTED);
            ASSERT_EQ(resolved.StartMove(move), TLevel::MOVE_STARTED);
            ASSERT_TRUE(frames.RunUntilSettled()) << "room " << room << ", " << move.ToString();
            bool teleports = false, blasts = false;
            for (int step = 0; step < 1000 && !resolved.IsSettled(); ++step) {
                teleports = teleports || resolved.GetTeleporter() != nullptr;
                blasts = blasts || !resolved.World().itemDelays.empty();
                resolved.ResolveStep();
            }
            teleported += teleports;
            blasted += blasts;
            ASSERT_EQ(resolved.CaptureState(), frames.CaptureState())
                << "room " << room << ", " << move.ToString();
            compared += 1;
        }
        frames.RestoreState(start);
        resolved.RestoreState(start);
        for (int step = 0; step < 10 && !actions.empty() && !frames.GetLevelCompleted(); ++step) {
            const TMove move = actions[size_t(random() % actions.size())];
            ASSERT_EQ(frames.StartMove(move), TLevel::MOVE_STARTED);
            ASSERT_EQ(resolved.StartMove(move), TLevel::MOVE_STARTED);
            ASSERT_TRUE(frames.RunUntilSettled());
            ASSERT_TRUE(resolved.ResolveMove());
            const TBoardState position = frames.CaptureState();
            ASSERT_EQ(resolved.CaptureState(), position)
                << "room " << room << ", step " << step << ", " << move.ToString();
            compared += 1;
            actions = Actions(position);
        }
    }
    // The rooms really do teleport and blast.
    EXPECT_GE(compared, 3000);
    EXPECT_GE(teleported, 50);
    EXPECT_GE(blasted, 50);
}

// A piece coming out of a teleporter straight into the next one, whose flight leads to a
// blocked exit and back, would fly between the two for ever; the slide ends where it came
// out the second time, frame by frame and resolved alike.
TEST_F(ResolveMoveTest, ASlideBetweenTwoFacingTeleportersEnds) {
    TBoardState start;
    start.ids.fill(-1);
    for (const auto& [x, y] : {std::pair{3, 3}, {4, 3}, {7, 5}, {6, 7}}) {
        start.ids[At(TLevel::LAYER_SPECIALS, x, y)] = int8_t(TTile::TELEPORTER);
    }
    start.ids[At(TLevel::LAYER_GAME, 8, 5)] = int8_t(TTile::WALL);
    start.ids[At(TLevel::LAYER_GAME, 4, 7)] = 4;
    start.ids[At(TLevel::LAYER_GAME, 0, 0)] = 5;  // the level is not complete
    for (const bool resolve : {false, true}) {
        TSilentServices services;
        TLevel level(services);
        level.RestoreState(start);
        ASSERT_EQ(level.StartMove(4, 7, TLevelStates::DIR_RIGHT), TLevel::MOVE_STARTED);
        ASSERT_TRUE(resolve ? level.ResolveMove() : level.RunUntilSettled()) << resolve;
        EXPECT_EQ(level.GetId(TLevel::LAYER_GAME, 4, 3), 4) << resolve;
        EXPECT_EQ(level.GetId(TLevel::LAYER_GAME, 4, 7), -1) << resolve;
        EXPECT_EQ(level.GetMoves(), 1);
    }
}

// The solver's board on random walks, jumping back to earlier positions by their keys: its
// key always equals the key read from a full capture, and a position restored from a key
// equals the same key restored on a fresh board.
TEST_F(ResolveMoveTest, TheSolversBoardKeepsOnlyWhatChangedAndStillAgrees) {
    std::mt19937 random(2031);
    int checked = 0;
    for (int room = 0; room < 80; ++room) {
        const TBoardState start = RandomRoom(random);
        TSolverBoard board(start, false);
        std::vector<TSolverBoard::TKey> seen{""};
        TSolverBoard::TKey key;
        for (int step = 0; step < 40; ++step) {
            const TSolverBoard::TKey& from = seen[size_t(random() % seen.size())];
            board.Restore(from);
            {
                TSolverBoard fresh(start, false);
                fresh.Restore(from);
                ASSERT_EQ(board.Level().CaptureState(), fresh.Level().CaptureState())
                    << "room " << room << ", step " << step;
            }
            std::vector<TMove> actions = board.Slides();
            for (const TMove& move : board.Others(nullptr)) {
                actions.push_back(move);
            }
            if (actions.empty() || board.IsComplete()) {
                continue;
            }
            // Listing the item drops lifts and puts back items: the board is unchanged.
            board.Key(key);
            ASSERT_EQ(key, from) << "room " << room << ", step " << step;
            const TMove move = actions[size_t(random() % actions.size())];
            if (board.Play(move) != TSolverBoard::PLAYED) {
                continue;
            }
            board.Key(key);
            ASSERT_EQ(key, FullKey(start, board.Level().CaptureState()))
                << "room " << room << ", step " << step << ", " << move.ToString();
            seen.push_back(key);
            checked += 1;
        }
    }
    EXPECT_GE(checked, 1500);
}
}  // namespace
