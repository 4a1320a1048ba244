/*
 * Keeps achievement progress for the current profile. Each Report call fetches the profile's set,
 * checks a match size or bumps a counter, and calls Unlock when an unreached achievement meets its
 * condition. Unlock sets the flag and passes the achievement to SendUnlockedRequester, which
 * pushes an in-game announcement event and a metrics record. The single instance is tracked by a
 * file-level pointer that the constructor sets and the destructor clears. Serialize and
 * DeSerialize carry only counters and flags, as a fixed 40-byte block.
 */
#include "player/achievement_mgr.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "app/localization.h"
#include "metrics/metrics.h"
#include "player/user_profile.h"

namespace {
TAchievementMgr* instance = nullptr;

constexpr int32_t FEW_MATCHES_NEEDED = 50;
constexpr int32_t MANY_MATCHES_NEEDED = 200;
constexpr int32_t COINS_TO_PASS = 50;
constexpr int32_t BANANAS_TO_PASS = 100;

// The current profile's set, completed to all eight should a damaged file have left it short;
// null while no profile is current.
std::vector<TAchievement>* CurrentAchievements() {
    TUserProfile* profile = TUserProfile::GetCurrent();
    if (profile == nullptr) {
        return nullptr;
    }
    std::vector<TAchievement>& all = profile->achievements;
    // Each padded entry takes its index as its id, so ids keep matching positions and the fixed
    // indexes used below stay in range.
    while (all.size() < size_t(TAchievement::NUM_ACHIEVEMENTS)) {
        all.emplace_back(int32_t(all.size()));
    }
    return &all;
}

// Counters of a long-lived profile may be anything after hand editing; they wrap as 32-bit.
void Count(TAchievement& achievement) {
    // Adding in unsigned arithmetic avoids signed overflow: 2147483647 plus one becomes
    // -2147483648 instead of undefined behaviour.
    achievement.data = int32_t(uint32_t(achievement.data) + 1u);
}
}  // namespace

TAchievementMgr& TAchievementMgr::GetInstance() {
    static std::unique_ptr<TAchievementMgr> owned;
    // Creates an instance only when none exists. An instance built elsewhere is returned as it is,
    // and the static holder keeps a created one alive until program end.
    if (instance == nullptr) {
        owned = std::make_unique<TAchievementMgr>();
    }
    return *instance;
}

TAchievementMgr::TAchievementMgr() {
    if (instance != nullptr) {
        throw std::runtime_error("Cannot create multiple instances of Singleton Type");
    }
    instance = this;
}

TAchievementMgr::~TAchievementMgr() {
    if (instance == this) {
        instance = nullptr;
    }
}

void TAchievementMgr::ReportMatch(int32_t count) {
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all == nullptr) {
        return;
    }
    // The match size decides the two one-off unlocks. The two counters grow by one per reported
    // match, whatever its size, so the 50th match unlocks few-matches and the 200th unlocks
    // many-matches.
    TAchievement& first = (*all)[TAchievement::FIRST_MATCH];
    if (count >= 2 && first.reached == 0) {
        Unlock(first);
    }
    TAchievement& quad = (*all)[TAchievement::QUAD_MATCH];
    if (count >= 4 && quad.reached == 0) {
        Unlock(quad);
    }
    TAchievement& few = (*all)[TAchievement::FEW_MATCHES];
    Count(few);
    if (few.data >= FEW_MATCHES_NEEDED && few.reached == 0) {
        Unlock(few);
    }
    TAchievement& many = (*all)[TAchievement::MANY_MATCHES];
    Count(many);
    if (many.data >= MANY_MATCHES_NEEDED && many.reached == 0) {
        Unlock(many);
    }
}

void TAchievementMgr::ReportCoin() {
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all == nullptr) {
        return;
    }
    TAchievement& coins = (*all)[TAchievement::MANY_COINS_FOUND];
    Count(coins);
    // The test is strictly greater than the threshold, so the 51st coin unlocks this, not the
    // 50th.
    if (coins.data > COINS_TO_PASS && coins.reached == 0) {
        Unlock(coins);
    }
}

void TAchievementMgr::ReportBanana() {
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all == nullptr) {
        return;
    }
    TAchievement& bananas = (*all)[TAchievement::MANY_BANANAS_COLLECTED];
    Count(bananas);
    // Likewise the 101st banana unlocks this.
    if (bananas.data > BANANAS_TO_PASS && bananas.reached == 0) {
        Unlock(bananas);
    }
}

void TAchievementMgr::ReportTripleCombo() {
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all == nullptr) {
        return;
    }
    TAchievement& combo = (*all)[TAchievement::TRIPLE_COMBO];
    if (combo.reached == 0) {
        Unlock(combo);
    }
}

void TAchievementMgr::ReportGameCompleted(TGameEventPtr levelCompleted) {
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all != nullptr && (*all)[TAchievement::ALL_LEVELS_COMPLETED].reached == 0) {
        // The event rides on the announcement as its completion event instead of being pushed now.
        Unlock((*all)[TAchievement::ALL_LEVELS_COMPLETED], std::move(levelCompleted));
        return;
    }
    TGameEventSystem::PushEvent(std::move(levelCompleted));
}

void TAchievementMgr::Serialize(TByteStream& stream) const {
    const std::vector<TAchievement>* all = CurrentAchievements();
    // Building the fresh set even when it is not needed gives a fallback whose lifetime covers the
    // loop.
    const std::vector<TAchievement> fresh = TAchievement::CreateAllAchievements();
    if (all == nullptr) {
        all = &fresh;
    }
    for (int32_t i = 0; i < TAchievement::NUM_ACHIEVEMENTS; ++i) {
        stream.WriteInt((*all)[i].data);
        stream.WriteByte((*all)[i].reached);
    }
}

void TAchievementMgr::DeSerialize(TByteStream& stream) {
    // All remaining bytes are consumed, so nothing after this block can be read from the stream
    // either.
    if (stream.Remaining() < SERIALIZED_SIZE) {
        stream.Skip(stream.Remaining());
        return;
    }
    // Reading into a separate set first means the bytes are consumed even when no profile is
    // current.
    std::vector<TAchievement> read = TAchievement::CreateAllAchievements();
    for (TAchievement& achievement : read) {
        achievement.data = stream.ReadInt();
        achievement.reached = stream.ReadByte();
    }
    std::vector<TAchievement>* all = CurrentAchievements();
    if (all == nullptr) {
        return;
    }
    for (int32_t i = 0; i < TAchievement::NUM_ACHIEVEMENTS; ++i) {
        (*all)[i].data = read[i].data;
        (*all)[i].reached = read[i].reached;
    }
}

void TAchievementMgr::Unlock(TAchievement& achievement, TGameEventPtr onCompleteEvent) {
    // The flag is set first, so every later report sees the achievement as reached.
    achievement.reached = 1;
    SendUnlockedRequester(achievement, std::move(onCompleteEvent));
}

void TAchievementMgr::SendUnlockedRequester(const TAchievement& achievement,
                                            TGameEventPtr onCompleteEvent) {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    const std::string playerName = profile != nullptr ? profile->name : std::string();
    const std::string text = GetLocalizedKey("achievements", "unlocked").str() + "\n" +
                             achievement.GetAchievedText(playerName);
    const std::string name = achievement.GetName();
    TGameEventSystem::PushEvent(TGameEventRequester::Create(text, TGameEventRequester::ACHIEVEMENT,
                                                            name, std::move(onCompleteEvent)));
    // The metrics record carries the localized name, so its text follows the current language.
    TMetrics::Add("ACHIEVEMENT_UNLOCKED", "name=" + name);
}
