// The real game binary from the campaign map into a level and back: the finished level's
// marker turns gold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "game/game_services.h"
#include "level_files/level_set_files.h"
#include "platform/image.h"
#include "rules/board_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int G = TLevel::LAYER_GAME;

class MapPlayTest : public BoardTest {
  protected:
    // A copy of the game folder whose main path is two levels, each won with one move.
    std::string MakeRoot() {
        const std::string root = MakeTempDir("map-e2e-root");
        fs::copy(BILGEWIND_TEST_ROOT, root, fs::copy_options::recursive);
        TLevel level(TGameServices::GetInstance());
        for (const TPlace& p : std::vector<TPlace>{{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}}) {
            level.SetTile(p.layer, p.x, p.y, p.id, p.key);
        }
        EXPECT_TRUE(WriteLevelSet(root + "/default.cbl", "Dodezi Zizu Vuvido", {&level, &level}));
        fs::remove(root + "/nellharlow.cbl");
        return root;
    }
};

// Share of the marker's opaque pixels that the frame shows unchanged around (cx, cy).
double MarkerMatch(const TPixmap& frame, const TPixmap& marker, int cx, int cy) {
    const int left = cx - marker.width / 2, top = cy - marker.height / 2;
    int opaque = 0, same = 0;
    for (int y = 0; y < marker.height; ++y) {
        for (int x = 0; x < marker.width; ++x) {
            const uint8_t* m = marker.At(x, y);
            if (m[3] < 255) {
                continue;
            }
            ++opaque;
            const uint8_t* f = frame.At(left + x, top + y);
            if (std::abs(f[0] - m[0]) <= 8 && std::abs(f[1] - m[1]) <= 8 &&
                std::abs(f[2] - m[2]) <= 8) {
                ++same;
            }
        }
    }
    return opaque == 0 ? 0.0 : double(same) / opaque;
}

TEST_F(MapPlayTest, DoubleClickPlayWinAndBackShowsAGoldMarker) {
    const std::string root = MakeRoot();
    const std::string dataDir = MakeTempDir("map-e2e-data");
    const std::string before = dataDir + "/before.png";
    const std::string after = dataDir + "/after.png";
    const std::string script = dataDir + "/script.txt";
    // Level 1 sits at (170, 400); the board's cell (0, 0) is centred at (66, 141); the first
    // match earns an achievement whose OK button is at (400, 370) (the spare clicks land on
    // the results' panel); the results' map button is at (250, 531).
    std::ofstream(script) << "40 move 170 400\n"
                             "50 click left\n"
                             "54 click left\n"
                             "300 move 66 141\n"
                             "305 press left\n"
                             "310 move 90 141\n"
                             "315 move 120 141\n"
                             "320 release left\n"
                             "550 move 400 370\n"
                             "560 click left\n"
                             "640 click left\n"
                             "720 click left\n"
                             "790 move 250 531\n"
                             "800 click left\n"
                             "900 move 760 120\n";
    TGameOptions options;
    options.root = root;
    options.dataDir = dataDir;
    const TRun run =
        RunGame("--headless --seed 3 --map --script \"" + script + "\" --frames 1000 --shot 45:\"" +
                    before + "\" --shot 999:\"" + after + "\"",
                options);
    ASSERT_EQ(run.code, 0) << run.out;

    TPixmap gold, play, frame, start;
    ASSERT_TRUE(LoadPng(root + "/gfx/map/marker_gold.png", gold));
    ASSERT_TRUE(LoadPng(root + "/gfx/map/marker_play.png", play));
    ASSERT_TRUE(LoadPng(before, start));
    ASSERT_TRUE(LoadPng(after, frame));
    EXPECT_LT(MarkerMatch(start, gold, 170, 400), 0.5);
    EXPECT_GT(MarkerMatch(frame, gold, 170, 400), 0.9);
    EXPECT_LT(MarkerMatch(frame, play, 170, 400), 0.5);
}

}  // namespace
