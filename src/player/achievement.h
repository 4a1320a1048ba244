// One achievement of a profile: which one, whether it is unlocked, and its running counter.
// The rules that move these fields live with the achievement manager; this is the record the
// profile file stores.
#pragma once

#include <cstdint>
#include <vector>

class TAchievement {
  public:
    // The value is also the index in a profile's achievement array.
    static constexpr int32_t FIRST_MATCH = 0;
    static constexpr int32_t QUAD_MATCH = 1;
    static constexpr int32_t FEW_MATCHES = 2;
    static constexpr int32_t MANY_MATCHES = 3;
    static constexpr int32_t MANY_COINS_FOUND = 4;
    static constexpr int32_t TRIPLE_COMBO = 5;
    static constexpr int32_t MANY_BANANAS_COLLECTED = 6;
    static constexpr int32_t ALL_LEVELS_COMPLETED = 7;
    static constexpr int32_t NUM_ACHIEVEMENTS = 8;

    TAchievement() = default;
    explicit TAchievement(int32_t achievementId) : id(achievementId) {}

    // A fresh set: id = index, nothing reached, counters 0.
    static std::vector<TAchievement> CreateAllAchievements();

    bool operator==(const TAchievement&) const = default;

    int32_t id = 0;
    uint8_t reached = 0;
    int32_t data = 0;
};
