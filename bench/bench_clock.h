// Clocks for the frame benchmarks.
#pragma once

#include <ctime>

// The machine is shared: CPU time of this thread says what a frame costs when it has a core
// to itself, wall time what it cost here and now.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}
