#include "player/level_data.h"

#include <cmath>

#include "app/level_set_header.h"

namespace {
// The price curve's exponent is the single-precision 1.1, widened.
const double PRICE_EXPONENT = double(1.1f);
}  // namespace

int32_t TLevelData::GetLevelCount(const std::string& path) {
    // The board's own rule: only whole level records count, so the map never offers a
    // level the board would refuse.
    std::string name;
    int whole = 0;
    ReadLevelSetFileHeader(path, name, whole);
    return whole;
}

int32_t TLevelData::GetCoinCostsForLevel(int32_t level) {
    return int32_t(std::trunc(std::pow(double(level) + 4.0, PRICE_EXPONENT)));
}

int32_t TLevelData::GetBananaCostsForLevel(int32_t level) {
    if (level < 4) {
        return 0;
    }
    return int32_t(std::trunc(10.0 + 3.0 * std::ceil(std::pow(double(level), PRICE_EXPONENT))));
}
