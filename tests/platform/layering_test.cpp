// The house has layers: platform, then app, then the subsystems, then the screens. Only the
// platform layer may talk to SDL, and each folder of src/ may include only the folders the
// table below allows, so no cycle can creep in between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path SRC = fs::path(BILGEWIND_SOURCE_DIR) / "src";

// Folder -> the other folders it may include.
const std::map<std::string, std::set<std::string>> ALLOWED = {
    {"platform", {}},
    {"app", {"platform"}},
    {"audio", {"app", "platform"}},
    {"text", {"app", "platform"}},
    {"metrics", {"app", "platform"}},
    {"particles", {"app", "platform"}},
    {"player", {"app", "platform", "metrics"}},
    {"gui", {"app", "platform", "audio", "text", "player"}},
    {"game", {"app", "platform", "audio", "text", "metrics", "particles", "player"}},
    {"scenes",
     {"app", "platform", "audio", "text", "metrics", "particles", "player", "gui", "game",
      "editor"}},
    {"editor",
     {"app", "platform", "audio", "text", "metrics", "particles", "player", "gui", "game",
      "scenes"}},
};

const std::regex QUOTED_INCLUDE(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");

// A header that does nothing but include another one (kept so old include paths still
// build) stands for the header it includes.
std::string FolderBehind(const std::string& folder, const std::string& included) {
    std::ifstream in(SRC / included);
    std::string line, target;
    int includes = 0;
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_search(line, match, QUOTED_INCLUDE)) {
            target = match[1];
            ++includes;
        } else if (!line.empty() && line.rfind("//", 0) != 0 && line != "#pragma once") {
            return folder;
        }
    }
    return includes == 1 ? target : folder;
}

std::string FirstFolder(const fs::path& relative) {
    return relative.begin()->string();
}
}  // namespace

TEST(Layering, NothingAbovePlatformIncludesSdl) {
    const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"]SDL)");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SRC)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), SRC);
        if (*relative.begin() == "platform") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_FALSE(std::regex_search(line, sdlInclude)) << relative << ": " << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(Layering, FoldersIncludeOnlyTheLayersTheyMayUse) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SRC)) {
        const fs::path relative = fs::relative(entry.path(), SRC);
        if (!entry.is_regular_file() || std::distance(relative.begin(), relative.end()) < 2) {
            continue;  // main.cpp wires everything together
        }
        const std::string folder = FirstFolder(relative);
        const auto allowed = ALLOWED.find(folder);
        if (allowed == ALLOWED.end()) {
            ADD_FAILURE() << "src/" << folder << " is not in the layering table";
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, QUOTED_INCLUDE) || match[1] == folder) {
                continue;
            }
            const std::string included = line.substr(line.find('"') + 1);
            const std::string target =
                FolderBehind(match[1], included.substr(0, included.find('"')));
            EXPECT_TRUE(target == folder || allowed->second.count(target) > 0)
                << relative.string() << " includes " << target << "/: " << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The table itself has no cycle: following "may include" never comes back.
TEST(Layering, TableHasNoCycleBelowTheScreens) {
    for (const auto& [folder, uses] : ALLOWED) {
        if (folder == "scenes" || folder == "editor") {
            continue;  // the two screen folders are one layer
        }
        std::set<std::string> seen;
        std::vector<std::string> todo(uses.begin(), uses.end());
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            ASSERT_NE(next, folder) << folder << " can reach itself";
            if (seen.insert(next).second) {
                const auto below = ALLOWED.find(next);
                ASSERT_NE(below, ALLOWED.end()) << next;
                todo.insert(todo.end(), below->second.begin(), below->second.end());
            }
        }
    }
}
