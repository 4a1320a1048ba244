// What a profile keeps per completed or bought level, and the prices of the levels.
#pragma once

#include <cstdint>
#include <string>

class TLevelData {
  public:
    // Number of whole levels in a level-set file; 0 when it cannot be read.
    static int32_t GetLevelCount(const std::string& path);
    // Price of unlocking a level (0-based index) of the second path.
    static int32_t GetCoinCostsForLevel(int32_t level);
    static int32_t GetBananaCostsForLevel(int32_t level);

    bool operator==(const TLevelData&) const = default;

    int32_t highScore = 0;
    int32_t bestTime = 0;  // ms; 0 = none yet
    int32_t moves = 0;     // 0 = none yet
    int32_t coins = 0;
    int32_t bananas = 0;
    int32_t payedCoins = 0;
    int32_t payedBananas = 0;
};
