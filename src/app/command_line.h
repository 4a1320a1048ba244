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
    bool startMap = false;     // --map: start on the campaign map
};

// Throws std::runtime_error with a message for the player on a bad command line.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();
