/*
 * Finds, creates and remembers the folder that holds the profile file. GetPath chooses, in order:
 * an override from SetOverride or BILGEWIND_DATA_DIR; an existing folder for the title under
 * sharedRoot that this process may read, write and enter; and otherwise the per-user data folder
 * via SetPath. The choice is cached in one function-local state shared by all the static methods.
 * SetOverride and SetSharedRoot clear the cached path so the next GetPath chooses again, and Reset
 * restores every default.
 */
#include "player/system_fullaccess.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/application.h"

namespace {
// An empty path means no folder has been chosen yet.
struct TDataFolderState {
    std::string path;
    std::string override;
    std::string sharedRoot = "/var/games/";
};

TDataFolderState& State() {
    static TDataFolderState state;
    return state;
}

// An empty dir stays empty rather than becoming "/".
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

bool IsDirectory(const std::string& dir) {
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder name from the title: no separators, nothing that climbs out of the parent.
std::string FolderName(const std::string& title) {
    std::string name;
    for (char c : title) {
        // For example "Sea/Dog" becomes "Sea_Dog".
        name += (c == '/' || c == '\\' || (unsigned char)c < 32) ? '_' : c;
    }
    if (name.empty() || name == "." || name == "..") {
        name = "Captain Bilgewind";
    }
    return name;
}
}  // namespace

bool TSystemFullaccess::CreateFolder(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    std::string partial;
    size_t start = 0;
    // Makes each prefix in turn. For "/a/b/": "" is skipped, then "/a", then "/a/b", then "/a/b/"
    // itself.
    while (start <= dir.size()) {
        size_t slash = dir.find('/', start);
        if (slash == std::string::npos) {
            slash = dir.size();
        }
        partial = dir.substr(0, slash);
        if (!partial.empty() && !IsDirectory(partial)) {
            // EEXIST counts as success, and the final IsDirectory decides the result.
            if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
        start = slash + 1;
    }
    return IsDirectory(dir);
}

std::string TSystemFullaccess::GetSpecialFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (xdg != nullptr && xdg[0] == '/') {
        return WithSlash(xdg);
    }
    std::string home;
    // HOME counts only when absolute; otherwise the password database gives the home folder.
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty()) {
        // SetPath then uses the name alone, relative to the working directory.
        return "";
    }
    return WithSlash(home) + ".local/share/";
}

void TSystemFullaccess::SetPath(const std::string& name) {
    TDataFolderState& state = State();
    state.path = GetSpecialFolder() + name;
    if (!IsDirectory(state.path)) {
        // A failure shows later: the profile file can then be neither read nor written.
        CreateFolder(state.path);
    }
}

std::string TSystemFullaccess::GetPath() {
    TDataFolderState& state = State();
    if (!state.path.empty()) {
        return state.path;
    }
    // The override wins over the environment variable.
    std::string chosen = state.override;
    if (chosen.empty()) {
        if (const char* env = std::getenv("BILGEWIND_DATA_DIR"); env != nullptr) {
            chosen = env;
        }
    }
    if (!chosen.empty()) {
        state.path = WithSlash(chosen);
        if (!IsDirectory(state.path)) {
            CreateFolder(state.path);
        }
        return state.path;
    }
    const std::string name = FolderName(TApplication::GetName()) + "/";
    const std::string shared = WithSlash(state.sharedRoot) + name;
    // The shared folder is only used when it already exists; it is never created here.
    if (IsDirectory(shared) && access(shared.c_str(), R_OK | W_OK | X_OK) == 0) {
        state.path = shared;
        return state.path;
    }
    SetPath(name);
    return state.path;
}

void TSystemFullaccess::SetOverride(const std::string& dir) {
    State().override = dir;
    State().path.clear();
}

void TSystemFullaccess::SetSharedRoot(const std::string& dir) {
    State().sharedRoot = dir;
    State().path.clear();
}

void TSystemFullaccess::Reset() {
    State() = TDataFolderState();
}
