#include "player/achievement.h"

std::vector<TAchievement> TAchievement::CreateAllAchievements() {
    std::vector<TAchievement> all;
    all.reserve(NUM_ACHIEVEMENTS);
    for (int32_t i = 0; i < NUM_ACHIEVEMENTS; ++i) {
        all.emplace_back(i);
    }
    return all;
}
