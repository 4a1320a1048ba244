#include <gtest/gtest.h>

#include "platform/image.h"
#include "rules/board_fixture.h"

namespace {
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// A frame left fully transparent, to see what lies under a game tile.
constexpr int kClearFrame = 7;

// Frame n of the generated strip is one solid colour that names n.
void FrameColour(int n, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = uint8_t(40 + n * 4);
    g = uint8_t(250 - n * 4);
    b = uint8_t(n * 5);
}

std::shared_ptr<TPixmap> TileStrip() {
    auto strip = std::make_shared<TPixmap>(36 * TTile::NO_TILES, 36);
    for (int n = 0; n < TTile::NO_TILES; ++n) {
        uint8_t r, g, b;
        FrameColour(n, r, g, b);
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 36; ++x) {
                uint8_t* p = strip->At(n * 36 + x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = n == kClearFrame ? 0 : 255;
            }
        }
    }
    return strip;
}

// Which strip frame is seen in the middle of a cell; -1 for the black background.
int FrameAt(const TPixmap& frame, int x, int y) {
    const uint8_t* p = frame.At(x * 38 + 47 + 18, y * 38 + 122 + 18);
    for (int n = 0; n < TTile::NO_TILES; ++n) {
        uint8_t r, g, b;
        FrameColour(n, r, g, b);
        if (p[0] == r && p[1] == g && p[2] == b) {
            return n;
        }
    }
    return p[0] == 0 && p[1] == 0 && p[2] == 0 ? -1 : -2;
}

TEST_F(BoardTest, DrawsTheLayersInOrder) {
    view.SetTilesImage(platform->CreateImageFromPixmap(TileStrip(), 36, 36, TTile::NO_TILES));
    Build({{G, 1, 1, 3},
           {F, 1, 1, TTile::GOLDEN_FIELD},  // under a game tile: hidden
           {F, 2, 2, TTile::GOLDEN_FIELD},  // alone: seen
           {G, 3, 3, 5},
           {F, 3, 3, TTile::ICE},   // drawn over the game tile
           {C, 4, 4, TTile::COIN},  // the coins layer is never drawn
           {G, 5, 5, 7},
           {F, 5, 5, TTile::SPIKE_ACTIVATED},  // covered spike: drawn as a base (piece 7 is clear)
           {F, 6, 6, TTile::SPIKE_ACTIVATED},  // uncovered on the floor: its own frame
           {G, 7, 7, TTile::SPIKE_ACTIVATED},  // risen: an obstacle
           {G, 8, 8, TTile::WALL}});
    platform->SetClsColor(0, 0, 0);
    platform->Cls();
    view.Render(*level, &pointer);
    const TPixmap frame = platform->GrabFrame();
    const struct {
        int x, y, seen;
    } cells[] = {{1, 1, 3},
                 {2, 2, TTile::GOLDEN_FIELD},
                 {3, 3, TTile::ICE},
                 {4, 4, -1},
                 {5, 5, TTile::SPIKE_BASE},
                 {6, 6, TTile::SPIKE_ACTIVATED},
                 {7, 7, TTile::SPIKE_ACTIVATED},
                 {8, 8, TTile::WALL},
                 {0, 9, -1}};
    for (const auto& c : cells) {
        EXPECT_EQ(FrameAt(frame, c.x, c.y), c.seen) << c.x << "," << c.y;
    }
    // Once the piece has gone the spike shows its own frame.
    level->SetTile(G, 5, 5, -1);
    platform->Cls();
    view.Render(*level, &pointer);
    EXPECT_EQ(FrameAt(platform->GrabFrame(), 5, 5), TTile::SPIKE_ACTIVATED);
}

TEST_F(BoardTest, SlidingTileIsDrawnAtItsPixelOffset) {
    view.SetTilesImage(platform->CreateImageFromPixmap(TileStrip(), 36, 36, TTile::NO_TILES));
    Build({{G, 0, 0, 9}});
    ASSERT_EQ(level->StartMove(0, 0, TLevelStates::DIR_RIGHT), TLevel::MOVE_STARTED);
    level->Update();
    level->Update();  // 26 pixels to the right
    platform->Cls();
    view.Render(*level, &pointer);
    const TPixmap frame = platform->GrabFrame();
    const uint8_t* left = frame.At(47 + 20, 122 + 18);  // left of the tile now: empty
    const uint8_t* moved = frame.At(47 + 26 + 30, 122 + 18);
    EXPECT_EQ(left[0] + left[1] + left[2], 0);
    uint8_t r, g, b;
    FrameColour(9, r, g, b);
    EXPECT_EQ(moved[0], r);
    EXPECT_EQ(moved[1], g);
}
}  // namespace
