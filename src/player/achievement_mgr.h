// The eight achievements of the current profile: the board and the game scene report what
// happened in play, the manager counts, unlocks, announces the unlock in the game and tells
// the metrics service. All state lives in the current profile, so an undo snapshot of the
// counters (Serialize / DeSerialize) takes progress back with the move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/byte_stream.h"
#include "app/game_event.h"
#include "player/achievement.h"

class TAchievementMgr {
  public:
    // Per achievement: int32 counter and one byte "reached", in index order.
    static constexpr size_t SERIALIZED_SIZE = size_t(TAchievement::NUM_ACHIEVEMENTS) * 5;

    static TAchievementMgr& GetInstance();

    // There is only ever one: a second one throws.
    TAchievementMgr();
    ~TAchievementMgr();
    TAchievementMgr(const TAchievementMgr&) = delete;
    TAchievementMgr& operator=(const TAchievementMgr&) = delete;

    // The reports do nothing while no profile is current (the tools play without one),
    // except that the level-completed event always goes on.
    void ReportMatch(int32_t count);
    void ReportCoin();
    void ReportBanana();
    void ReportTripleCombo();
    // The last level of an island is done: the first time, the event follows the
    // announcement; after that it is pushed at once.
    void ReportGameCompleted(TGameEventPtr levelCompleted);

    // Always SERIALIZED_SIZE bytes; a fresh set when no profile is current.
    void Serialize(TByteStream& stream) const;
    // Overwrites counters and unlocks of the current profile. A snapshot cut short changes
    // nothing.
    void DeSerialize(TByteStream& stream);

    // The in-game announcement and the metrics report of one unlock.
    void SendUnlockedRequester(const TAchievement& achievement, TGameEventPtr onCompleteEvent);

  private:
    void Unlock(TAchievement& achievement, TGameEventPtr onCompleteEvent = nullptr);
};
