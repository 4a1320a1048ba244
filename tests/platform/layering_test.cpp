// The house has layers: platform, then app, then the subsystems, then the screens, then the
// editor. Only the platform layer may talk to SDL, and each folder of src/ may include only
// the folders the table below allows, so no cycle can creep in between them. The table is
// the one in the README's layout section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "unique_temp_dir.h"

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
    {"rules", {"app", "platform"}},
    {"level_files", {"app", "platform", "rules"}},
    {"solver", {"app", "platform", "rules", "level_files"}},
    {"game",
     {"app", "platform", "audio", "text", "metrics", "particles", "player", "rules", "level_files",
      "solver", "board_input"}},
    {"board_input", {"app", "platform", "rules"}},
    {"board_view", {"app", "platform", "rules", "board_input"}},
    {"scenes",
     {"app", "platform", "audio", "text", "metrics", "particles", "player", "gui", "rules",
      "level_files", "solver", "game", "board_input", "board_view"}},
    {"editor",
     {"app", "platform", "audio", "text", "metrics", "particles", "player", "gui", "rules",
      "level_files", "solver", "game", "board_input", "board_view", "scenes"}},
};

const std::regex QUOTED_INCLUDE(R"(^\s*#\s*include\s*"([a-z_]+)/[^"]+")");

// The header another one only forwards to ("" when the header has code of its own). Such a
// header would let a folder reach a layer it may not use by a detour.
std::string ForwardedTo(const fs::path& header) {
    std::ifstream in(header);
    std::string line, target;
    int includes = 0;
    while (std::getline(in, line)) {
        std::smatch match;
        if (std::regex_search(line, match, QUOTED_INCLUDE)) {
            target = line.substr(line.find('"') + 1);
            target = target.substr(0, target.find('"'));
            ++includes;
        } else if (!line.empty() && line.rfind("//", 0) != 0 && line != "#pragma once") {
            return "";
        }
    }
    return includes == 1 ? target : "";
}

std::string FirstFolder(const fs::path& relative) {
    return relative.begin()->string();
}

// No file directly in these folders has a line the pattern finds.
void ExpectNoIncludeIn(std::initializer_list<const char*> folders, const std::regex& forbidden) {
    int checked = 0;
    for (const char* folder : folders) {
        for (const auto& entry : fs::directory_iterator(SRC / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                EXPECT_FALSE(std::regex_search(line, forbidden))
                    << folder << "/" << entry.path().filename().string() << ": " << line;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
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
            // An include counts for the folder it names, whatever that header includes.
            const std::string target = match[1];
            EXPECT_TRUE(allowed->second.count(target) > 0)
                << relative.string() << " includes " << target << "/: " << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A header that only includes another one hides where its code lives: its users include
// the real header instead.
TEST(Layering, NoHeaderOnlyForwardsToAnother) {
    const fs::path dir = MakeUniqueTempDir("forwarding");
    const fs::path sample = dir / "sample.h";
    std::ofstream(sample) << "// The queue lives in app/.\n#pragma once\n\n#include \"app/x.h\"\n";
    EXPECT_EQ(ForwardedTo(sample), "app/x.h") << "the check must see a forwarding header";
    std::ofstream(sample) << "#pragma once\n#include \"app/x.h\"\nint y;\n";
    EXPECT_EQ(ForwardedTo(sample), "");
    fs::remove_all(dir);

    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SRC)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") {
            continue;
        }
        const std::string target = ForwardedTo(entry.path());
        EXPECT_EQ(target, "") << fs::relative(entry.path(), SRC).string() << " only forwards to "
                              << target << ": include that instead";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The table itself has no cycle: following "may include" never comes back.
TEST(Layering, TableHasNoCycle) {
    for (const auto& [folder, uses] : ALLOWED) {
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

// The board's rules (rules/) and the solver over them (solver/) neither draw nor read input:
// the board view (board_view/) draws the board with its own pictures and the board pointer
// (board_input/) turns the mouse into moves. Neither folder includes a picture, the display
// or the input of the platform.
TEST(Layering, TheBoardNeitherDrawsNorReadsInput) {
    const std::regex drawingOrInput(
        R"(^\s*#\s*include\s*"(board_view/|board_input/|platform/(platform|image|keys|sdl_[a-z_]+|sprite_batch|builtin_font)\.h))");
    ExpectNoIncludeIn({"rules", "solver"}, drawingOrInput);
}

// The rules take a level set as bytes and give bytes back; reading and writing the files is
// level_files/'s. No rules/ file includes the platform's files (whole-file helpers, file
// streams, locks) or a standard file stream.
TEST(Layering, TheRulesOpenNoFile) {
    const std::regex opensFiles(
        R"(^\s*#\s*include\s*("platform/(stream|file_lock)\.h"|<(fstream|filesystem|cstdio|stdio\.h)>))");
    for (const char* sample : {"#include \"platform/stream.h\"", "#include <fstream>"}) {
        EXPECT_TRUE(std::regex_search(std::string(sample), opensFiles)) << sample;
    }
    ExpectNoIncludeIn({"rules"}, opensFiles);
}
