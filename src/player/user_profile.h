// The player profiles: one per player sharing the installation, the current one, and the five
// settings of the installation, all kept in one profile file in the data folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/achievement.h"
#include "player/comfort_settings.h"
#include "player/level_data.h"
#include "player/saved_game.h"

// Level records of one island, keyed by the level index as decimal text. std::string orders
// by plain character codes, so "12" comes before "2" as in the file.
using TLevelMap = std::map<std::string, TLevelData>;
// Islands by name.
using TLevelsetMap = std::map<std::string, TLevelMap>;

struct TProfileSettings {
    uint8_t fullscreen = 0;
    int32_t musicVolume = 0;  // 0..100
    int32_t sfxVolume = 0;    // 0..100
    uint8_t highQuality = 0;
    uint8_t customPointer = 0;
};

class TUserProfile : public TSavedGame {
  public:
    static constexpr int32_t LAN_GERMAN = 0;
    static constexpr int32_t LAN_ENGLISH = 1;
    static constexpr int32_t REVISION = 40;
    static constexpr const char* FILE_NAME = "users.cfg";
    // What a sane profile file holds at most; anything beyond is treated as damage (the name
    // box takes 15 characters; a profile that finished a hundred levels takes about 70 KB).
    static constexpr size_t MAX_NAME_LENGTH = 256;
    static constexpr int32_t MAX_PROFILES = 2000;
    static constexpr int64_t MAX_FILE_BYTES = 32 << 20;

    // Construction has side effects on the module: the first profile made while none is
    // current becomes current, and the full-screen setting follows the open display.
    TUserProfile();
    ~TUserProfile() override;
    TUserProfile(const TUserProfile&) = delete;
    TUserProfile& operator=(const TUserProfile&) = delete;

    // --- the module ---
    static std::string GetFilename();
    static void Load();
    static void Init();
    // Under the lock, reads the file again and keeps what another copy of the game saved
    // since (merged by profile id and name), then writes the whole list. False when the file
    // could not be written (the player is told why, once per run); the profiles stay in
    // memory for the next save. It never waits: when another copy is saving, the save is
    // made on a later frame (SavePending).
    static bool Save();
    // Once a frame: makes a save that found the lock taken, if it is free now.
    static void SavePending();
    // At exit: a save still waiting for the lock may wait for it up to saveLockWaitMs.
    static bool FinishPendingSave();
    static bool HasPendingSave();
    // A new profile, made current; null when the file already holds MAX_PROFILES (one more
    // would make it unreadable on the next start).
    static TUserProfile* TryAddNewUser();
    // For callers that need some profile: at the limit nothing is added and the current
    // profile (else the last) is returned.
    static TUserProfile& AddNewUser();
    static TUserProfile* FindUserById(int32_t id);
    static void RemoveCurrentUser();
    static int32_t GetLevelHighScore(const std::string& island, int32_t level);
    // What GetLevelBestMoves answers for a level nobody has finished.
    static constexpr int32_t NO_BEST_MOVES = 999;
    static int32_t GetLevelBestMoves(const std::string& island, int32_t level);
    static int32_t GetBestLevelTime(const std::string& island, int32_t level);

    static TUserProfile* GetCurrent() { return current; }
    static void SetCurrent(TUserProfile* profile) { current = profile; }
    static const std::vector<std::unique_ptr<TUserProfile>>& GetProfiles() { return profiles; }
    static TProfileSettings& Settings() { return settings; }
    // The comfort options, kept in their own file beside the profile file (Load reads it,
    // Save writes it with the profile file).
    static TComfortSettings& Comfort() { return comfort; }
    static std::string GetComfortFilename();
    // Back to the state before anything was loaded: no profiles, settings 0 (tests, tools).
    static void Reset();

    // Links to the frame that this module must not depend on directly. Unset, the default
    // name is "Player" and the custom pointer counts as on.
    static std::function<std::string()> defaultName;
    static std::function<bool()> customPointerFlag;
    static std::function<void(bool)> applyCustomPointer;
    // Tells the player something worth knowing once (a kept damaged file, a failed save).
    static std::function<void(const std::string&)> notifyPlayer;
    // Called after the new file is on disk and before it replaces the old one (tests).
    static std::function<void()> beforeReplace;
    // How long the last save at exit waits for another copy of the game to finish its own.
    static int saveLockWaitMs;
    // The player's texts of the profile file (section "profileFile"), with their
    // placeholders filled. Unset, the English ones.
    static std::function<std::string(const std::string& key,
                                     const std::vector<std::pair<std::string, std::string>>&)>
        localText;

    // --- one profile ---
    std::string ToString() const { return name; }
    std::string ToXml() const override;
    void AddLevelScore(const std::string& island, int32_t level, int32_t score, int32_t time,
                       int32_t moves, int32_t coins, int32_t bananas);
    void SetPayed(const std::string& island, int32_t level, int32_t coins, int32_t bananas);
    int32_t GetLevelScore(const std::string& island, int32_t level) const;
    int32_t GetLevelTime(const std::string& island, int32_t level) const;
    int32_t GetBestMoves(const std::string& island, int32_t level) const;
    uint8_t IsLevelLocked(const std::string& island, int32_t level) const;
    int32_t CompletedLevels(const std::string& island) const;
    int32_t GetLevelSetScore(const std::string& island) const;
    int32_t GetGameScore(const std::string& island, int32_t level) const;
    int32_t GetScore() const;
    // Coins collected, less those paid for levels and for hints.
    int32_t GetCoins() const;
    int32_t GetBananas() const;
    int32_t GetUnlockedAchievements() const;
    // The record of a level, or null.
    const TLevelData* FindLevel(const std::string& island, int32_t level) const;

    int32_t id = 0;
    std::string name;
    TLevelsetMap levelsets;
    int32_t lanId = LAN_ENGLISH;
    uint8_t tutorialSmashHint = 1;
    int32_t hintCoins = 0;  // coins paid for the captain's hints
    std::vector<TAchievement> achievements;

  private:
    TLevelData& LevelRecord(const std::string& island, int32_t level);
    static bool SaveWaiting(int waitMs);
    // Keeps what this copy just read or wrote, to tell later what another copy changed.
    static void RememberBase();
    // Takes in the profiles another copy saved since this copy last read or wrote the file.
    static void MergeWithFile(std::vector<std::unique_ptr<TUserProfile>>& onDisk);
    void TakeBetterOf(const TUserProfile& other);

    static std::vector<std::unique_ptr<TUserProfile>> profiles;
    static TUserProfile* current;
    static TProfileSettings settings;
    static TComfortSettings comfort;
};
