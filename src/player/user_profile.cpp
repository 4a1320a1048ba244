#include "player/user_profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/application.h"
#include "platform/file_lock.h"
#include "platform/platform.h"
#include "platform/stream.h"
#include "player/object_xml.h"
#include "player/profile_file.h"
#include "player/system_fullaccess.h"

std::vector<std::unique_ptr<TUserProfile>> TUserProfile::profiles;
TUserProfile* TUserProfile::current = nullptr;
TProfileSettings TUserProfile::settings;
TComfortSettings TUserProfile::comfort;
std::function<std::string()> TUserProfile::defaultName;
std::function<bool()> TUserProfile::customPointerFlag;
std::function<void(bool)> TUserProfile::applyCustomPointer;
std::function<void(const std::string&)> TUserProfile::notifyPlayer;
std::function<void()> TUserProfile::beforeReplace;
int TUserProfile::saveLockWaitMs = 2000;

namespace {
// What Load learnt about the file on disk, for the next Save.
struct TFileState {
    // The file exists but could not be read: keep it before writing a new one.
    bool keepOldFile = false;
    bool toldKept = false;
    bool toldSaveFailed = false;
    bool toldLockBusy = false;
};

TFileState& FileState() {
    static TFileState state;
    return state;
}

void Tell(const std::string& text) {
    if (TUserProfile::notifyPlayer) {
        TUserProfile::notifyPlayer(text);
    } else if (HasPlatform()) {
        Platform().Notify(text, false);
    }
}

// 0600, plus the group's (and others' read) bits of a folder shared by several accounts.
int ProfileFileMode(const std::string& path) {
    const int folder = FolderMode(path);
    return folder < 0 ? 0600 : 0600 | (folder & 0064);
}

// Sums wrap like the 32-bit numbers they are, even for absurd values in a hand-made file.
int32_t Plus(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
int32_t Minus(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

std::string LevelKey(int32_t level) {
    return std::to_string(level);
}

// Level keys are decimal text; anything else counts as level 0, as the game always read it.
int32_t LevelNumber(const std::string& key) {
    return int32_t(std::strtol(key.c_str(), nullptr, 10));
}
}  // namespace

TUserProfile::TUserProfile()
    : id(int32_t(profiles.size())),
      name(defaultName ? defaultName() : std::string("Player")),
      achievements(TAchievement::CreateAllAchievements()) {
    if (current == nullptr) {
        current = this;
    }
    const bool fullscreenDisplay =
        HasPlatform() && Platform().DisplayOpen() && TApplication::GetInstance().depth != 0;
    settings.fullscreen = fullscreenDisplay ? 1 : 0;
}

TUserProfile::~TUserProfile() {
    // A profile that leaves memory can no longer be the current one.
    if (current == this) {
        current = nullptr;
    }
}

std::string TUserProfile::ToXml() const {
    return TPersist::ToXml(*this);
}

// ---------------------------------------------------------------------------------------
// The module

std::string TUserProfile::GetFilename() {
    return TSystemFullaccess::GetPath() + FILE_NAME;
}

std::string TUserProfile::GetComfortFilename() {
    return TSystemFullaccess::GetPath() + TComfortSettings::FILE_NAME;
}

void TUserProfile::Init() {
    settings.musicVolume = 80;
    settings.sfxVolume = 100;
    settings.highQuality = 1;
    settings.customPointer = (customPointerFlag ? customPointerFlag() : true) ? 1 : 0;
    profiles.clear();
}

void TUserProfile::Load() {
    // The comfort file is read whatever became of the profile file: a few lines of text
    // that are either understood or left at their defaults.
    std::string comfortText;
    constexpr int64_t kComfortMaxBytes = 64 << 10;
    comfort = ReadRegularFile(GetComfortFilename(), comfortText, kComfortMaxBytes) == READ_OK
                  ? TComfortSettings::Parse(comfortText)
                  : TComfortSettings();
    const std::string path = GetFilename();
    std::string bytes;
    // A link, a folder or an absurdly large file at the name is never read: it is kept
    // aside like a damaged file when the next save replaces it.
    const TReadResult read = ReadRegularFile(path, bytes, MAX_FILE_BYTES);
    if (read != READ_OK) {
        FileState().keepOldFile = read == READ_REFUSED;
        Init();
    } else {
        profiles.clear();
        TProfileFileContents contents;
        try {
            ReadProfileFile(bytes, contents);
        } catch (const TProfileDataError&) {
            // Defaults and no profiles, as on a first start; the old file is kept beside the
            // next one written.
            contents.profiles.clear();
            FileState().keepOldFile = true;
            Init();
            return;
        }
        FileState().keepOldFile = false;
        for (auto& profile : contents.profiles) {
            if (profile->id == contents.currentId) {
                current = profile.get();
            }
            profiles.push_back(std::move(profile));
        }
        settings = contents.settings;
        settings.musicVolume = std::clamp(settings.musicVolume, 0, 100);
        settings.sfxVolume = std::clamp(settings.sfxVolume, 0, 100);
    }
    if (current != nullptr && applyCustomPointer) {
        applyCustomPointer(settings.customPointer != 0);
    }
}

bool TUserProfile::Save() {
    const std::string path = GetFilename();
    TFileState& state = FileState();
    const std::string bytes =
        WriteProfileFile(current != nullptr ? current->id : 0, profiles, settings);
    // The file and its lock are as private as their folder: only the player in a private
    // folder; readable and writable by the group that shares a folder set up for all
    // accounts.
    const int mode = ProfileFileMode(path);
    // Two copies of the game take turns, so the last complete save wins.
    TFileLock lock;
    if (!lock.Acquire(path + ".lock", saveLockWaitMs, mode)) {
        if (!state.toldLockBusy) {
            state.toldLockBusy = true;
            Tell("Your progress cannot be saved just now: another copy of the game is saving " +
                 path + ". It is kept and saved with the next save.");
        }
        return false;
    }
    RemoveLeftoverTemporaries(path);
    RemoveLeftoverTemporaries(GetComfortFilename());
    std::string kept;
    if (state.keepOldFile && PathTaken(path)) {
        // Kept under a second name before the new file takes its place, so the name always
        // holds the old file or the new one.
        kept = KeepFileAside(path);
        if (kept.empty()) {
            // Rather no save than the loss of a file the player may still want.
            if (!state.toldSaveFailed) {
                state.toldSaveFailed = true;
                Tell("Your progress cannot be saved: the old profile file " + path +
                     " could not be kept aside.");
            }
            return false;
        }
    }
    TReplaceOptions options;
    options.mode = mode;
    options.beforeReplace = beforeReplace;
    bool saved = WriteFileAtomic(path, bytes, options);
    if (saved) {
        state.keepOldFile = false;
        TReplaceOptions comfortOptions;
        comfortOptions.mode = mode;
        saved = WriteFileAtomic(GetComfortFilename(), comfort.ToText(), comfortOptions);
    }
    if (!kept.empty() && !state.toldKept) {
        state.toldKept = true;
        Tell(
            "The profile file could not be read, so the game started with new profiles. "
            "The old file was kept as " +
            kept + ".");
    }
    if (!saved && !state.toldSaveFailed) {
        state.toldSaveFailed = true;
        Tell("Your progress cannot be saved: " + path + " cannot be written.");
    }
    return saved;
}

void TUserProfile::Reset() {
    profiles.clear();
    current = nullptr;
    settings = TProfileSettings();
    comfort = TComfortSettings();
    FileState() = TFileState();
}

TUserProfile* TUserProfile::TryAddNewUser() {
    if (profiles.size() >= size_t(MAX_PROFILES)) {
        return nullptr;
    }
    auto profile = std::make_unique<TUserProfile>();
    TUserProfile* added = profile.get();
    profiles.push_back(std::move(profile));
    current = added;
    return added;
}

TUserProfile& TUserProfile::AddNewUser() {
    if (TUserProfile* added = TryAddNewUser()) {
        return *added;
    }
    if (current == nullptr) {
        current = profiles.back().get();
    }
    return *current;
}

TUserProfile* TUserProfile::FindUserById(int32_t wanted) {
    for (const auto& profile : profiles) {
        if (profile->id == wanted) {
            current = profile.get();
            return current;
        }
    }
    return nullptr;
}

void TUserProfile::RemoveCurrentUser() {
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].get() != current) {
            continue;
        }
        profiles.erase(profiles.begin() + std::ptrdiff_t(i));
        current = nullptr;
        if (i < profiles.size()) {
            current = profiles[i].get();
        } else if (!profiles.empty()) {
            current = profiles.back().get();
        }
        return;
    }
}

int32_t TUserProfile::GetLevelHighScore(const std::string& island, int32_t level) {
    int32_t best = 0;
    for (const auto& profile : profiles) {
        if (const TLevelData* record = profile->FindLevel(island, level)) {
            best = std::max(best, record->highScore);
        }
    }
    return best;
}

int32_t TUserProfile::GetLevelBestMoves(const std::string& island, int32_t level) {
    int32_t best = 0;
    for (const auto& profile : profiles) {
        const TLevelData* record = profile->FindLevel(island, level);
        if (record != nullptr && record->moves > 0 && (best == 0 || record->moves < best)) {
            best = record->moves;
        }
    }
    return best == 0 ? NO_BEST_MOVES : best;
}

int32_t TUserProfile::GetBestLevelTime(const std::string& island, int32_t level) {
    int32_t best = 0;
    for (const auto& profile : profiles) {
        const TLevelData* record = profile->FindLevel(island, level);
        if (record != nullptr && record->bestTime > 0 && (best == 0 || record->bestTime < best)) {
            best = record->bestTime;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------
// One profile

const TLevelData* TUserProfile::FindLevel(const std::string& island, int32_t level) const {
    const auto levels = levelsets.find(island);
    if (levels == levelsets.end()) {
        return nullptr;
    }
    const auto record = levels->second.find(LevelKey(level));
    return record == levels->second.end() ? nullptr : &record->second;
}

TLevelData& TUserProfile::LevelRecord(const std::string& island, int32_t level) {
    return levelsets[island][LevelKey(level)];
}

void TUserProfile::AddLevelScore(const std::string& island, int32_t level, int32_t score,
                                 int32_t time, int32_t moves, int32_t coins, int32_t bananas) {
    TLevelMap& levels = levelsets[island];
    const auto [it, fresh] = levels.try_emplace(LevelKey(level));
    TLevelData& record = it->second;
    if (fresh) {
        record.highScore = score;
        record.bestTime = time;
        record.moves = moves;
        record.coins = coins;
        record.bananas = bananas;
        return;
    }
    record.highScore = std::max(record.highScore, score);
    if (record.bestTime == 0 || record.bestTime > time) {
        record.bestTime = time;
    }
    if (record.moves == 0 || record.moves > moves) {
        record.moves = moves;
    }
    record.coins = std::max(record.coins, coins);
    record.bananas = std::max(record.bananas, bananas);
}

void TUserProfile::SetPayed(const std::string& island, int32_t level, int32_t coins,
                            int32_t bananas) {
    TLevelData& record = LevelRecord(island, level);
    record.payedCoins = coins;
    record.payedBananas = bananas;
}

int32_t TUserProfile::GetLevelScore(const std::string& island, int32_t level) const {
    const TLevelData* record = FindLevel(island, level);
    return record != nullptr ? record->highScore : 0;
}

int32_t TUserProfile::GetLevelTime(const std::string& island, int32_t level) const {
    const TLevelData* record = FindLevel(island, level);
    return record != nullptr ? record->bestTime : 0;
}

int32_t TUserProfile::GetBestMoves(const std::string& island, int32_t level) const {
    const TLevelData* record = FindLevel(island, level);
    return record != nullptr ? record->moves : 0;
}

uint8_t TUserProfile::IsLevelLocked(const std::string& island, int32_t level) const {
    const TLevelData* record = FindLevel(island, level);
    return record != nullptr && (record->payedCoins > 0 || record->payedBananas > 0) ? 0 : 1;
}

int32_t TUserProfile::CompletedLevels(const std::string& island) const {
    const auto levels = levelsets.find(island);
    return levels == levelsets.end() ? 0 : int32_t(levels->second.size());
}

int32_t TUserProfile::GetLevelSetScore(const std::string& island) const {
    int32_t sum = 0;
    const auto levels = levelsets.find(island);
    if (levels != levelsets.end()) {
        for (const auto& [key, record] : levels->second) {
            sum = Plus(sum, record.highScore);
        }
    }
    return sum;
}

int32_t TUserProfile::GetGameScore(const std::string& island, int32_t level) const {
    int32_t sum = 0;
    for (const auto& [name, levels] : levelsets) {
        const bool thisIsland = name == island;
        for (const auto& [key, record] : levels) {
            // Compared as numbers: "2" is below 12 although it sorts after "12".
            if (!thisIsland || LevelNumber(key) < level) {
                sum = Plus(sum, record.highScore);
            }
        }
    }
    return sum;
}

int32_t TUserProfile::GetScore() const {
    int32_t sum = 0;
    for (const auto& [name, levels] : levelsets) {
        for (const auto& [key, record] : levels) {
            sum = Plus(sum, record.highScore);
        }
    }
    return sum;
}

int32_t TUserProfile::GetCoins() const {
    int32_t sum = 0;
    for (const auto& [name, levels] : levelsets) {
        for (const auto& [key, record] : levels) {
            sum = Plus(sum, Minus(record.coins, record.payedCoins));
        }
    }
    return Minus(sum, hintCoins);
}

int32_t TUserProfile::GetBananas() const {
    int32_t sum = 0;
    for (const auto& [name, levels] : levelsets) {
        for (const auto& [key, record] : levels) {
            sum = Plus(sum, Minus(record.bananas, record.payedBananas));
        }
    }
    return sum;
}

int32_t TUserProfile::GetUnlockedAchievements() const {
    return int32_t(std::count_if(achievements.begin(), achievements.end(),
                                 [](const TAchievement& a) { return a.reached != 0; }));
}
