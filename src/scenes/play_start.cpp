/*
 * Resolves and checks a --play request, then points TGame at it. A bare name is tried as a file,
 * then with the .cbl extension in the current folder. CheckPlayRequest reads the set's summary and
 * returns a message for the first failure. StartPlayRequest stores the set, reads its island and
 * level count, turns the 1-based level into a 0-based one, and makes and saves a profile when none
 * is current.
 */
#include "scenes/play_start.h"

#include <algorithm>
#include <filesystem>

#include "app/level_set_header.h"
#include "player/user_profile.h"
#include "rules/game.h"

std::string ResolvePlayLevelSet(const std::string& given) {
    // The error_code overloads report a missing or unreadable path as false instead of throwing.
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
    // A name with an extension is never extended: "default" tries "default.cbl", but "levels.txt"
    // is returned as is.
    if (given.empty() || std::filesystem::is_regular_file(path, error) || path.has_extension()) {
        return given;
    }
    const std::string withExtension = given + kLevelSetExtension;
    return std::filesystem::is_regular_file(withExtension, error) ? withExtension : given;
}

std::vector<std::string> LevelSetsInGameFolder() {
    std::vector<std::string> names;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end and the list stays empty.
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

std::string CheckPlayRequest(const std::string& path, int level) {
    const TLevelSetFileSummary set = SummarizeLevelSetFile(path);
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
    const int whole = set.wholeLevels;
    const bool damaged = set.damaged;
    // For example, with whole=12 and level=13 the message is "has no level 13 (12 playable
    // levels", and a damaged set adds "; level 13 is damaged".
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
    const TLevelSetFileSummary set = SummarizeLevelSetFile(game.GetCurrentLevelset());
    // With a damaged header, the game's island and level count keep their earlier values.
    if (set.headerOk) {
        game.SetIslandName(set.islandName);
        game.SetLevelsCount(set.wholeLevels);
    }
}

void StartPlayRequest(const std::string& path, int level) {
    TGame& game = TGame::GetInstance();
    game.SetCurrentLevelset(path);
    ReadLevelSetInfo();
    // This runs after ReadLevelSetInfo, so the new level count is already set when the 0-based
    // level is applied.
    game.SetCurrentLevel(level - 1);
    if (TUserProfile::GetCurrent() == nullptr) {
        TUserProfile::AddNewUser();
        TUserProfile::Save();
    }
}
