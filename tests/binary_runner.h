// Runs the programs of the build (the game, the designer's build with the editor, the tool)
// the way a player or a script would, and reads the pictures they leave behind.
#pragma once

#include <cstddef>
#include <string>

#include "platform/image.h"

struct TRun {
    int code = -1;    // exit status; -1 when the program did not end by itself
    std::string out;  // what it printed, standard output and errors together
};

// One word of a shell command line, whatever characters it holds.
std::string ShellQuote(const std::string& word);

// A shell command line run to its end.
TRun RunCommand(const std::string& command);

struct TGameOptions {
    std::string binary = BILGEWIND_GAME_BINARY;
    std::string root = BILGEWIND_TEST_ROOT;  // the game folder; empty: the game looks itself
    std::string dataDir;                     // empty: a fresh, empty folder of the test
    std::string environment;                 // "NAME=value ..." set for this run only
};

// The game with --root and --data-dir, then `arguments` (shell text: quote paths in it).
TRun RunGame(const std::string& arguments, const TGameOptions& options = {});
TRun RunTool(const std::string& arguments);

// Distinct colours on a grid of `step` pixels: a blank or black frame has one or two.
size_t DistinctColours(const TPixmap& frame, int step);
// The same for a written shot; 0 when it cannot be read as PNG.
size_t ShotColours(const std::string& file, int step);
