// The main loop's schedule and its measurement.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Keeps the loop on a fixed schedule of one frame every `period` ms. A short overrun is
// caught up by the next frames without sleeping, so the game keeps its 60 updates a second
// on average; after a longer stall (the window dragged, the machine suspended) the schedule
// starts again from now instead of racing through the missed frames.
class TFrameClock {
  public:
    static constexpr double FRAME_PERIOD = 1000.0 / 60.0;
    // Frames the loop may fall behind and still catch up.
    static constexpr int MAX_CATCH_UP_FRAMES = 5;

    explicit TFrameClock(double periodMs = FRAME_PERIOD) : period(periodMs) {}
    void Start(double now) { deadline = now; }
    // After a presented frame: the whole milliseconds to sleep until the next deadline.
    int WaitAfterFrame(double now);
    double Deadline() const { return deadline; }
    int64_t Resets() const { return resets; }

  private:
    double period;
    double deadline = 0;
    int64_t resets = 0;
};

// Frame times and CPU time per scene, for --frame-stats and the window benchmarks.
class TFrameStats {
  public:
    struct TScene {
        int64_t frames = 0;
        double wallMs = 0;
        double cpuMs = 0;
        double sumSquares = 0;  // of the frame times, for their spread
    };
    // `startMs`: when the program started, on the clock that Add's callers use.
    explicit TFrameStats(double startMs = 0) : start(startMs) {}
    // One presented frame; the first one also marks how long the start took.
    void Add(const std::string& scene, double nowMs, double frameMs, double cpuMs);
    double FirstFrameMs() const { return firstFrame; }
    const std::map<std::string, TScene>& Scenes() const { return scenes; }
    // The start-up line, then one line a scene: name, frames, fps, CPU ms a frame, mean and
    // standard deviation of the frame time.
    std::vector<std::string> Report() const;

  private:
    std::map<std::string, TScene> scenes;
    double start = 0;
    double firstFrame = -1;
};
