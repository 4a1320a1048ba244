// How much a loop's wrap stands out (a click is a burst of high-frequency energy that
// its neighbourhood does not have), and whether a sound that plays once dies away before
// its last sample. Shared by soundgen's report and the tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace soundgen {

// Energy of the second difference in a window centred on the wrap, divided by the
// largest such energy among the windows around it (16 on each side). About 1 or less
// for a clean join; a click gives many times that.
inline double SeamClickRatio(const std::vector<float>& s) {
    const long window = 32;
    const long neighbours = 16;
    const auto n = static_cast<long>(s.size());
    if (n < 4 * window * (neighbours + 1)) {
        return 0.0;
    }
    auto at = [&](long i) {
        return static_cast<double>(s[static_cast<std::size_t>(((i % n) + n) % n)]);
    };
    auto energy = [&](long centre) {
        double sum = 0;
        for (long i = centre - window / 2; i < centre + window / 2; ++i) {
            double d2 = at(i + 1) - 2 * at(i) + at(i - 1);
            sum += d2 * d2;
        }
        return sum;
    };
    double around = 1e-12;
    for (long k = 1; k <= neighbours; ++k) {
        around = std::max({around, energy(k * window), energy(-k * window)});
    }
    return energy(0) / around;
}

// The loudest sample of the last `rate / 100` frames (10 ms), in dB under the sound's
// peak: a sound cut off while it still rings ends in a click. 0 for a silent sound.
inline double TailDb(const std::vector<float>& s, long rate) {
    const auto tail = std::min(s.size(), static_cast<std::size_t>(std::max(1L, rate / 100)));
    float peak = 0;
    float last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::fabs(s[i]));
        if (i >= s.size() - tail) {
            last = std::max(last, std::fabs(s[i]));
        }
    }
    if (peak <= 0) {
        return 0.0;
    }
    return 20.0 * std::log10(std::max(static_cast<double>(last), 1e-9) / peak);
}

// Above this a sound's end or a loop's wrap is heard as a click. The end's limit catches a
// ring cut off at -43 dB, faint on its own but plain over quiet music.
inline constexpr double MAX_TAIL_DB = -46.0;
inline constexpr double MAX_SEAM_RATIO = 1.0;

}  // namespace soundgen
