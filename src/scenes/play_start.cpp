#include "scenes/play_start.h"

#include <algorithm>
#include <filesystem>

#include "app/byte_stream.h"
#include "app/level_set_header.h"
#include "platform/stream.h"
#include "player/user_profile.h"
#include "rules/game.h"

std::string ResolvePlayLevelSet(const std::string& given) {
    std::error_code error;
    if (!given.empty() && std::filesystem::is_regular_file(given, error)) {
        return std::filesystem::absolute(given, error).string();
    }
    return given;
}

namespace {
constexpr const char* kLevelSetExtension = ".cbl";
}  // namespace

std::string FindLevelSetInGameFolder(const std::string& given) {
    std::error_code error;
    const std::filesystem::path path(given);
    if (given.empty() || std::filesystem::is_regular_file(path, error) || path.has_extension()) {
        return given;
    }
    const std::string withExtension = given + kLevelSetExtension;
    return std::filesystem::is_regular_file(withExtension, error) ? withExtension : given;
}

std::vector<std::string> LevelSetsInGameFolder() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        const std::filesystem::path& path = entry.path();
        std::error_code fileError;
        if (path.extension() == kLevelSetExtension && entry.is_regular_file(fileError)) {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
struct TSetSummary {
    bool readable = false;
    bool headerOk = false;
    std::string island;
    int whole = 0;  // playable levels
    bool damaged = false;
};

TSetSummary Summarize(const std::string& path) {
    TSetSummary summary;
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        return summary;
    }
    summary.readable = true;
    TByteStream stream(std::move(bytes));
    int declared = 0;
    if (!ReadLevelSetHeader(stream, summary.island, declared)) {
        return summary;
    }
    summary.headerOk = true;
    summary.whole = CountLevelRecords(stream, declared, summary.damaged);
    return summary;
}
}  // namespace

std::string CheckPlayRequest(const std::string& path, int level) {
    const TSetSummary set = Summarize(path);
    if (!set.readable) {
        std::string why = "cannot read the level set \"" + path + "\"";
        const std::vector<std::string> sets = LevelSetsInGameFolder();
        if (!sets.empty()) {
            why += "; the game folder has:";
            for (const std::string& name : sets) {
                why += " " + name;
            }
        }
        return why;
    }
    if (!set.headerOk) {
        return "\"" + path + "\" is not a level set (its header is damaged)";
    }
    const int whole = set.whole;
    const bool damaged = set.damaged;
    if (level < 1 || level > whole) {
        std::string why = "\"" + path + "\" has no level " + std::to_string(level) + " (" +
                          std::to_string(whole) + " playable level" + (whole == 1 ? "" : "s");
        if (damaged) {
            why += "; level " + std::to_string(whole + 1) + " is damaged";
        }
        return why + ")";
    }
    return "";
}

void ReadLevelSetInfo() {
    TGame& game = TGame::GetInstance();
    const TSetSummary set = Summarize(game.GetCurrentLevelset());
    if (set.headerOk) {
        game.SetIslandName(set.island);
        game.SetLevelsCount(set.whole);
    }
}

void StartPlayRequest(const std::string& path, int level) {
    TGame& game = TGame::GetInstance();
    game.SetCurrentLevelset(path);
    ReadLevelSetInfo();
    game.SetCurrentLevel(level - 1);
    if (TUserProfile::GetCurrent() == nullptr) {
        TUserProfile::AddNewUser();
        TUserProfile::Save();
    }
}
