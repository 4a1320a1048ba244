#include "player/level_data.h"

#include <cmath>

#include "platform/stream.h"

namespace {
// The price curve's exponent is the single-precision 1.1, widened.
const double PRICE_EXPONENT = double(1.1f);
// Smallest level record: 300 empty cells and the parrot byte.
const int64_t MIN_LEVEL_RECORD = 300 * 4 + 1;
}  // namespace

int32_t TLevelData::GetLevelCount(const std::string& path) {
    TStream stream;
    if (!stream.Open(path, "r")) {
        return 0;
    }
    const int32_t nameLength = stream.ReadInt();
    if (stream.Eof() || nameLength < 0 || nameLength > stream.Remaining()) {
        return 0;
    }
    stream.Seek(stream.Pos() + nameLength);
    if (stream.Remaining() < 4) {
        return 0;
    }
    const int32_t count = stream.ReadInt();
    if (count < 0) {
        return 0;
    }
    // A damaged count cannot promise more levels than the file can hold.
    const int64_t room = stream.Remaining() / MIN_LEVEL_RECORD;
    return count > room ? int32_t(room) : count;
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
