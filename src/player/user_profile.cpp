#include "player/user_profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "app/application.h"
#include "app/util_string.h"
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
std::function<std::string(const std::string&,
                          const std::vector<std::pair<std::string, std::string>>&)>
    TUserProfile::localText;
int TUserProfile::saveLockWaitMs = 2000;

namespace {
// What Load learnt about the file on disk, for the next Save.
struct TFileState {
    bool toldKept = false;
    bool toldSaveFailed = false;
    bool toldLockBusy = false;
    bool toldLockFailed = false;
    // A save found the lock taken by another copy: it is made again on a later frame.
    bool pending = false;
    // Each profile as this copy last read or wrote it, by id and name: what another copy
    // changed since shows against it.
    std::map<std::pair<int32_t, std::string>, std::string> base;
};

TFileState& FileState() {
    static TFileState state;
    return state;
}

using TTextValues = std::vector<std::pair<std::string, std::string>>;

// The English texts, for runs without the language files (tests, tools).
const char* EnglishText(const std::string& key) {
    static const std::map<std::string, const char*> texts = {
        {"keptDamaged",
         "The profile file could not be read, so the game started with new profiles. The old "
         "file was kept as {file}."},
        {"cannotRead",
         "The profile file {file} cannot be read ({reason}). The game starts without its "
         "profiles and leaves the file as it is."},
        {"lockBusy",
         "Your progress is not saved yet: another copy of the game is saving in {folder}. It is "
         "kept and saved as soon as that copy has finished."},
        {"lockCannotOpen",
         "Your progress cannot be saved in the folder {folder} ({reason}). It stays in the game "
         "while it runs, and the next save tries again."},
        {"cannotWrite",
         "Your progress cannot be saved: {file} cannot be written ({reason}). The old file is "
         "kept as it was."},
        {"cannotKeepAside",
         "Your progress cannot be saved: the old profile file {file} could not be kept aside."},
        {"reasonNoPermission", "no permission to use it"},
        {"reasonReadOnly", "the disk is read-only"},
        {"reasonNoFolder", "the folder is missing and cannot be made"},
        {"reasonDiskFull", "the disk is full"},
        {"reasonTooLarge", "the file would be larger than the game may write"},
        {"reasonNotAFile", "something other than a file is in its place"},
        {"reasonOther", "system error: {error}"},
    };
    const auto it = texts.find(key);
    return it != texts.end() ? it->second : "";
}

std::string Text(const std::string& key, const TTextValues& values) {
    if (TUserProfile::localText) {
        return TUserProfile::localText(key, values);
    }
    return TUtilString::FillPlaceholders(EnglishText(key), values);
}

// Why the system refused, in the player's words.
std::string Reason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return Text("reasonNoPermission", {});
        case EROFS:
            return Text("reasonReadOnly", {});
        case ENOENT:
        case ENOTDIR:
            return Text("reasonNoFolder", {});
        case ENOSPC:
        case EDQUOT:
            return Text("reasonDiskFull", {});
        case EFBIG:
            return Text("reasonTooLarge", {});
        case EISDIR:
            return Text("reasonNotAFile", {});
        default:
            return Text("reasonOther", {{"error", std::strerror(error)}});
    }
}

void Tell(const std::string& text) {
    if (TUserProfile::notifyPlayer) {
        TUserProfile::notifyPlayer(text);
    } else if (HasPlatform()) {
        Platform().Notify(text, false);
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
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
    TFileState& state = FileState();
    state.base.clear();
    {
        // What a killed copy left behind goes now, unless another copy is saving this moment.
        TFileLock lock;
        if (lock.Acquire(path + ".lock", 0, ProfileFileMode(path))) {
            RemoveLeftoverTemporaries(path);
        }
    }
    std::string bytes;
    int error = 0;
    // A link, a folder or an absurdly large file at the name is never read: it is kept
    // aside like a damaged file when the next save replaces it.
    const TReadResult read = ReadRegularFile(path, bytes, MAX_FILE_BYTES, &error);
    if (read != READ_OK) {
        if (read == READ_REFUSED && error != 0 && error != ENOTDIR) {
            // Not damage: the file may be whole, the game only may not read it.
            Tell(Text("cannotRead", {{"file", path}, {"reason", Reason(error)}}));
        }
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
            Init();
            return;
        }
        for (auto& profile : contents.profiles) {
            if (profile->id == contents.currentId) {
                current = profile.get();
            }
            profiles.push_back(std::move(profile));
        }
        settings = contents.settings;
        settings.musicVolume = std::clamp(settings.musicVolume, 0, 100);
        settings.sfxVolume = std::clamp(settings.sfxVolume, 0, 100);
        RememberBase();
    }
    if (current != nullptr && applyCustomPointer) {
        applyCustomPointer(settings.customPointer != 0);
    }
}

bool TUserProfile::Save() {
    return SaveWaiting(0);
}

void TUserProfile::SavePending() {
    if (FileState().pending) {
        SaveWaiting(0);
    }
}

bool TUserProfile::FinishPendingSave() {
    return !FileState().pending || SaveWaiting(saveLockWaitMs);
}

bool TUserProfile::HasPendingSave() {
    return FileState().pending;
}

bool TUserProfile::SaveWaiting(int waitMs) {
    const std::string path = GetFilename();
    TFileState& state = FileState();
    // The file and its lock are as private as their folder: only the player in a private
    // folder; readable and writable by the group that shares a folder set up for all
    // accounts.
    const int mode = ProfileFileMode(path);
    // Two copies of the game take turns. One that finds the other saving does not wait in
    // the middle of a frame: it tries again on the next ones.
    TFileLock lock;
    if (!lock.Acquire(path + ".lock", waitMs, mode)) {
        if (lock.Busy()) {
            state.pending = true;
            if (!state.toldLockBusy) {
                state.toldLockBusy = true;
                Tell(Text("lockBusy", {{"folder", FolderOf(path)}}));
            }
        } else if (!state.toldLockFailed) {
            state.toldLockFailed = true;
            Tell(Text("lockCannotOpen",
                      {{"folder", FolderOf(path)}, {"reason", Reason(lock.OpenError())}}));
        }
        return false;
    }
    state.pending = false;
    RemoveLeftoverTemporaries(path);
    RemoveLeftoverTemporaries(GetComfortFilename());

    // Another copy may have saved since this one read the file: what it saved stays.
    std::string bytes;
    const TReadResult read = ReadRegularFile(path, bytes, MAX_FILE_BYTES);
    bool keepOld = read == READ_REFUSED;
    if (read == READ_OK) {
        // Reading builds profiles, and building one may make it current or touch the
        // settings: neither is this copy's choice.
        TUserProfile* const wasCurrent = current;
        const TProfileSettings wasSettings = settings;
        TProfileFileContents contents;
        try {
            ReadProfileFile(bytes, contents);
        } catch (const TProfileDataError&) {
            keepOld = true;
            contents.profiles.clear();
        }
        current = wasCurrent;
        settings = wasSettings;
        MergeWithFile(contents.profiles);
    }
    std::string kept;
    if (keepOld) {
        // Kept under a second name before the new file takes its place, so the name always
        // holds the old file or the new one.
        kept = KeepFileAside(path);
        if (kept.empty()) {
            // Rather no save than the loss of a file the player may still want.
            if (!state.toldSaveFailed) {
                state.toldSaveFailed = true;
                Tell(Text("cannotKeepAside", {{"file", path}}));
            }
            return false;
        }
    }
    int error = 0;
    TReplaceOptions options;
    options.mode = mode;
    options.beforeReplace = beforeReplace;
    options.error = &error;
    bool saved = WriteFileAtomic(
        path, WriteProfileFile(current != nullptr ? current->id : 0, profiles, settings), options);
    if (saved) {
        RememberBase();
        TReplaceOptions comfortOptions;
        comfortOptions.mode = mode;
        comfortOptions.error = &error;
        saved = WriteFileAtomic(GetComfortFilename(), comfort.ToText(), comfortOptions);
    }
    if (!kept.empty() && !state.toldKept) {
        state.toldKept = true;
        Tell(Text("keptDamaged", {{"file", kept}}));
    }
    if (!saved && !state.toldSaveFailed) {
        state.toldSaveFailed = true;
        Tell(Text("cannotWrite", {{"file", path}, {"reason", Reason(error)}}));
    }
    return saved;
}

void TUserProfile::RememberBase() {
    auto& base = FileState().base;
    base.clear();
    for (const auto& profile : profiles) {
        base[{profile->id, profile->name}] = profile->ToXml();
    }
}

void TUserProfile::MergeWithFile(std::vector<std::unique_ptr<TUserProfile>>& onDisk) {
    const auto& base = FileState().base;
    std::set<const TUserProfile*> matched;
    std::set<std::pair<int32_t, std::string>> diskKeys;
    std::vector<std::unique_ptr<TUserProfile>> added;
    for (auto& theirs : onDisk) {
        const std::pair<int32_t, std::string> key{theirs->id, theirs->name};
        diskKeys.insert(key);
        const auto known = base.find(key);
        const bool theyChanged = known == base.end() || known->second != theirs->ToXml();
        TUserProfile* mine = nullptr;
        for (const auto& profile : profiles) {
            if (profile->id == key.first && profile->name == key.second &&
                matched.count(profile.get()) == 0) {
                mine = profile.get();
                break;
            }
        }
        if (mine != nullptr) {
            matched.insert(mine);
            if (!theyChanged) {
                continue;
            }
            if (known == base.end() || known->second != mine->ToXml()) {
                mine->TakeBetterOf(*theirs);
            } else {
                mine->levelsets = theirs->levelsets;
                mine->achievements = theirs->achievements;
                mine->tutorialSmashHint = theirs->tutorialSmashHint;
                mine->lanId = theirs->lanId;
            }
            continue;
        }
        // One this copy let go of (removed or renamed) and nobody played since stays gone;
        // one another copy made, or played after this copy let it go, is kept.
        if ((known == base.end() || theyChanged) &&
            profiles.size() + added.size() < size_t(MAX_PROFILES)) {
            added.push_back(std::move(theirs));
        }
    }
    // One another copy removed goes here too, unless this copy has played it since.
    std::erase_if(profiles, [&](const std::unique_ptr<TUserProfile>& profile) {
        const std::pair<int32_t, std::string> key{profile->id, profile->name};
        const auto known = base.find(key);
        return matched.count(profile.get()) == 0 && diskKeys.count(key) == 0 &&
               profile.get() != current && known != base.end() && known->second == profile->ToXml();
    });
    // A profile this copy made and never wrote may have drawn the id another copy gave its
    // own new one; the file would then make the wrong one current at the next start. Nobody
    // knows this copy's new id yet, so it is the one that moves.
    int32_t nextId = 0;
    for (const auto& list : {&profiles, &added}) {
        for (const auto& profile : *list) {
            nextId = std::max(nextId, profile->id + 1);
        }
    }
    for (const auto& theirs : added) {
        for (const auto& profile : profiles) {
            if (profile->id == theirs->id && base.count({profile->id, profile->name}) == 0) {
                profile->id = nextId++;
            }
        }
    }
    for (auto& profile : added) {
        profiles.push_back(std::move(profile));
    }
}

// Two copies played one profile: each level keeps the better result, each counter the higher.
void TUserProfile::TakeBetterOf(const TUserProfile& other) {
    // 0 in a time or a move count means none recorded yet.
    auto lower = [](int32_t a, int32_t b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); };
    for (const auto& [island, levels] : other.levelsets) {
        TLevelMap& mine = levelsets[island];
        for (const auto& [key, record] : levels) {
            const auto [it, fresh] = mine.try_emplace(key, record);
            if (fresh) {
                continue;
            }
            TLevelData& r = it->second;
            r.highScore = std::max(r.highScore, record.highScore);
            r.bestTime = lower(r.bestTime, record.bestTime);
            r.moves = lower(r.moves, record.moves);
            r.coins = std::max(r.coins, record.coins);
            r.bananas = std::max(r.bananas, record.bananas);
            r.payedCoins = std::max(r.payedCoins, record.payedCoins);
            r.payedBananas = std::max(r.payedBananas, record.payedBananas);
        }
    }
    for (size_t i = 0; i < std::min(achievements.size(), other.achievements.size()); ++i) {
        achievements[i].reached = std::max(achievements[i].reached, other.achievements[i].reached);
        achievements[i].data = std::max(achievements[i].data, other.achievements[i].data);
    }
    tutorialSmashHint = std::min(tutorialSmashHint, other.tutorialSmashHint);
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
