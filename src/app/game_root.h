// Finding the game folder: the game reads everything through paths relative to it.
#pragma once

#include <string>

// The folder holding data/game.ini: the given one, else the root installed with the
// executable (../share/games/captain-bilgewind from the games folder), else $BILGEWIND_ROOT,
// else beside the executable (its own folder, its "root" subfolder,
// ../share/captain-bilgewind), else the current folder. "" when none holds the game's data.
std::string FindGameRoot(const std::string& given, const std::string& executable);
bool IsGameRoot(const std::string& dir);
