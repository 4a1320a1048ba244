// How much a loop's wrap stands out: a click is a burst of high-frequency energy that
// its neighbourhood does not have. Shared by soundgen's report and the tests.
#pragma once

#include <algorithm>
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

}  // namespace soundgen
