/*
 * Maps an achievement id to its localized texts. A fixed table gives each id a key stem and, for
 * counted achievements, the amount to show. Each getter appends a suffix to the stem and fills in
 * the placeholders.
 */
#include "player/achievement.h"

#include "app/localization.h"

namespace {
struct TAchievementTexts {
    const char* key;
    const char* amount;  // null for the achievements without a count in their texts
};

// Indexed by achievement id, so the order must follow the id constants. The amounts are display
// text only and play no part in unlocking.
constexpr TAchievementTexts TEXTS[TAchievement::NUM_ACHIEVEMENTS] = {
    {"firstMatch", nullptr}, {"quadMatch", nullptr},
    {"fewMatches", "50"},    {"manyMatches", "200"},
    {"coinsFound", "50"},    {"tripleCombo", nullptr},
    {"bananasFound", "100"}, {"allLevelsCompleted", nullptr},
};

// Guards the table against ids from a damaged profile; the getters answer an empty string for such
// ids.
const TAchievementTexts* TextsOf(int32_t id) {
    if (id < 0 || id >= TAchievement::NUM_ACHIEVEMENTS) {
        return nullptr;
    }
    return &TEXTS[id];
}

TUtilIniKey Text(const TAchievementTexts& texts, const std::string& suffix) {
    TUtilIniKey key = GetLocalizedKey("achievements", std::string(texts.key) + suffix);
    if (texts.amount != nullptr) {
        key.Assign("amount", texts.amount);
    }
    return key;
}
}  // namespace

std::vector<TAchievement> TAchievement::CreateAllAchievements() {
    std::vector<TAchievement> all;
    all.reserve(NUM_ACHIEVEMENTS);
    for (int32_t i = 0; i < NUM_ACHIEVEMENTS; ++i) {
        all.emplace_back(i);
    }
    return all;
}

std::string TAchievement::GetName() const {
    const TAchievementTexts* texts = TextsOf(id);
    return texts != nullptr ? Text(*texts, "").str() : std::string();
}

std::string TAchievement::GetDesc() const {
    const TAchievementTexts* texts = TextsOf(id);
    return texts != nullptr ? Text(*texts, "Description").str() : std::string();
}

std::string TAchievement::GetAchievedText(const std::string& playerName) const {
    const TAchievementTexts* texts = TextsOf(id);
    if (texts == nullptr) {
        return std::string();
    }
    // Built directly rather than through Text because this text also takes the player's name, for
    // example "fewMatchesAchieved" with playerName and amount "50".
    TUtilIniKey key = GetLocalizedKey("achievements", std::string(texts->key) + "Achieved");
    key.Assign("playerName", playerName);
    if (texts->amount != nullptr) {
        key.Assign("amount", texts->amount);
    }
    return key.str();
}
