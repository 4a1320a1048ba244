/*
 * TFrameClock moves a deadline one period per frame and returns the sleep until it. TFrameStats
 * sums frame time, CPU time and squared frame time per scene name, and Report derives fps, mean
 * and spread from those sums.
 */
#include "app/frame_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int TFrameClock::WaitAfterFrame(double now) {
    deadline += period;
    const double wait = deadline - now;
    // At 60 fps the limit is 5 × 16.67 = 83.3 ms behind. A wait of −100 ms restarts the schedule
    // at now and sleeps 0.
    if (wait < -period * MAX_CATCH_UP_FRAMES) {
        deadline = now;
        ++resets;
        return 0;
    }
    return wait > 0 ? int(wait) : 0;
}

void TFrameStats::Add(const std::string& scene, double nowMs, double frameMs, double cpuMs) {
    if (firstFrame < 0) {
        firstFrame = nowMs - start;
    }
    TScene& s = scenes[scene];
    ++s.frames;
    s.wallMs += frameMs;
    s.cpuMs += cpuMs;
    s.sumSquares += frameMs * frameMs;
}

std::vector<std::string> TFrameStats::Report() const {
    std::vector<std::string> lines;
    char line[256];
    if (firstFrame >= 0) {
        std::snprintf(line, sizeof line, "first frame: %.0f ms after start", firstFrame);
        lines.push_back(line);
    }
    for (const auto& [name, s] : scenes) {
        if (s.frames == 0) {
            continue;
        }
        const double n = double(s.frames);
        const double mean = s.wallMs / n;
        // The variance is the mean of squares minus the squared mean. max() clamps small negative
        // rounding results.
        const double spread = std::sqrt(std::max(0.0, s.sumSquares / n - mean * mean));
        std::snprintf(line, sizeof line,
                      "%s: %lld frames, %.1f fps, %.2f ms CPU a frame, frame time %.2f ms "
                      "(sd %.2f ms)",
                      name.c_str(), static_cast<long long>(s.frames),
                      mean > 0 ? 1000.0 / mean : 0.0, s.cpuMs / n, mean, spread);
        lines.push_back(line);
    }
    return lines;
}
