// The data folder that holds the profile file. On Linux:
//   1. --data-dir DIR (SetOverride) or $BILGEWIND_DATA_DIR, created if missing;
//   2. /var/games/<title>/ when an administrator has set it up and this player may write it,
//      so all accounts of the computer share their profiles;
//   3. $XDG_DATA_HOME/<title>/ (default ~/.local/share/<title>/), created with mode 0700.
// The game never creates a folder that others may write. The path ends with "/".
#pragma once

#include <string>

class TSystemFullaccess {
  public:
    // The data folder, found (and created) on the first call and kept for the run.
    static std::string GetPath();
    // Makes the data folder the per-user data folder + name (name ends with "/").
    static void SetPath(const std::string& name);
    // A folder given on the command line; wins over everything else. "" clears it.
    static void SetOverride(const std::string& dir);
    // The per-user data folder ($XDG_DATA_HOME or ~/.local/share) with "/", "" if unknown.
    static std::string GetSpecialFolder();
    // The shared folder root, "/var/games/" unless tests move it.
    static void SetSharedRoot(const std::string& dir);
    // Forgets the computed path (tests).
    static void Reset();
    // Creates dir and missing parents with mode 0700; true when dir exists afterwards.
    static bool CreateFolder(const std::string& dir);
};
