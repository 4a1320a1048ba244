// The game's command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TCommandLine {
    bool help = false;
    bool version = false;
    std::string root;       // --root DIR
    int windowMode = 0;     // 0 = as the profile says, 1 = --windowed, 2 = --fullscreen
    bool headless = false;  // --headless
    int64_t frames = -1;    // --frames N
    std::vector<std::pair<int64_t, std::string>> shots;  // --shot N:FILE
    std::string script;                                  // --script FILE
    bool seedGiven = false;                              // --seed N
    uint32_t seed = 0;
    std::string dataDir;       // --data-dir DIR
    std::string playLevelSet;  // --play LEVELSET: straight into a level of that set
    int playLevel = 1;         // --level N, 1-based
    bool gallery = false;      // --gallery: start in the widget gallery
    bool editorBuild = false;  // this binary carries the level editor (F6, --editor)
    bool editor = false;       // --editor [FILE]: start in the level editor
    std::string editorFile;    // the level set it opens and saves; "" = default.cbl
    bool startMap = false;     // --map: start on the campaign map
    bool frameStats = false;   // --frame-stats: print frame rate and CPU per scene at the end
    std::string renderer;      // --renderer NAME: the window's drawing back end ("" = fastest)
};

// Throws std::runtime_error with a message for the player on a bad command line.
// editorBuild: the binary was built with the level editor, so --editor is understood.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, bool editorBuild = false);
std::string CommandLineHelp(bool editorBuild = false);
