#include "app/frame_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TClockCase {
    const char* name;
    std::vector<double> frameEnds;  // clock when each frame has been presented
    std::vector<int> waits;         // the sleep that should follow each
    int64_t resets;
};

TEST(FrameClockTest, SleepsToTheScheduleCatchesUpShortOverrunsAndRestartsAfterStalls) {
    const TClockCase cases[] = {
        {"on schedule", {5, 20, 40}, {11, 13, 10}, 0},
        // 30 ms late at the first deadline: the next frames do not sleep until the schedule
        // is met again, then sleep as before.
        {"short overrun", {30, 31, 34, 60}, {0, 2, 16, 6}, 0},
        // Five frames behind may still be caught up; a little more is a stall.
        {"just inside the catch-up limit", {99.6, 100.2}, {0, 0}, 0},
        {"just beyond it", {100.1}, {0}, 1},
        {"stall", {1000, 1005, 1020}, {0, 11, 13}, 1},
    };
    for (const TClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameClock clock;
        clock.Start(0);
        std::vector<int> waits;
        for (double end : c.frameEnds) {
            waits.push_back(clock.WaitAfterFrame(end));
        }
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(clock.Resets(), c.resets);
    }
}

TEST(FrameStatsTest, ReportsRatePacingAndStartPerScene) {
    TFrameStats stats(1000);
    stats.Add("menu", 1400, 16, 4);
    stats.Add("menu", 1420, 20, 6);
    stats.Add("map", 1430, 10, 2);
    EXPECT_DOUBLE_EQ(stats.FirstFrameMs(), 400);
    const TFrameStats::TScene& menu = stats.Scenes().at("menu");
    EXPECT_EQ(menu.frames, 2);
    EXPECT_DOUBLE_EQ(menu.cpuMs, 10);
    EXPECT_EQ(stats.Report(),
              (std::vector<std::string>{
                  "first frame: 400 ms after start",
                  "map: 1 frames, 100.0 fps, 2.00 ms CPU a frame, frame time 10.00 ms (sd 0.00 ms)",
                  "menu: 2 frames, 55.6 fps, 5.00 ms CPU a frame, frame time 18.00 ms (sd 2.00 ms)",
              }));
}

}  // namespace
