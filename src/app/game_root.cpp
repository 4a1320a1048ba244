/*
 * Finds the folder that holds data/game.ini. A folder the caller names is the only one tested;
 * otherwise candidates are tested in priority order. The first match comes back as an absolute,
 * normalized path, and "" means no match.
 */
#include "app/game_root.h"

#include <cstdlib>
#include <filesystem>

#include "platform/stream.h"

namespace fs = std::filesystem;

bool IsGameRoot(const std::string& dir) {
    return !dir.empty() &&
           FileType((fs::path(dir) / "data" / "game.ini").string()) == FILETYPE_FILE;
}

std::string FindGameRoot(const std::string& given, const std::string& executable) {
    if (!given.empty()) {
        // A named folder that lacks the data gives "" at once, even when a later candidate would
        // hold it.
        return IsGameRoot(given) ? fs::absolute(given).lexically_normal().string() : "";
    }
    std::vector<fs::path> candidates;
    std::error_code error;
    // When /proc/self/exe cannot be read, the executable argument is made absolute against the
    // current folder instead.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        exe = fs::absolute(executable, error);
    }
#ifdef BILGEWIND_ROOT_FROM_BINARY
    // An installed game takes the root installed with it, whatever else the environment
    // says; in the build tree this folder does not exist.
    if (!exe.empty()) {
        candidates.push_back(exe.parent_path() / BILGEWIND_ROOT_FROM_BINARY);
    }
#endif
    if (const char* env = std::getenv("BILGEWIND_ROOT"); env != nullptr && *env != '\0') {
        candidates.emplace_back(env);
    }
    if (!exe.empty()) {
        const fs::path dir = exe.parent_path();
        candidates.push_back(dir);
        candidates.push_back(dir / "root");
        candidates.push_back(dir / ".." / "share" / "captain-bilgewind");
    }
    // When current_path fails it yields an empty path, which IsGameRoot rejects.
    candidates.push_back(fs::current_path(error));
    for (const fs::path& candidate : candidates) {
        if (IsGameRoot(candidate.string())) {
            return fs::absolute(candidate, error).lexically_normal().string();
        }
    }
    return "";
}
