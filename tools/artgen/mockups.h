// Looking at the set: a contact sheet of every picture, and the screens composed from them.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

// Every picture of the manifest as found in `root`, frames wrapped to the sheet's width,
// each with its path and size; missing or mis-sized ones are marked in red.
bool WriteContactSheet(const std::vector<TArtEntry>& entries, const std::string& root,
                       const std::string& file);
// One strip (the tiles) seen normally, in greyscale and with the two common red-green
// colour-vision deficiencies, frames enlarged on the board's sand colour, plus 1:1.
bool WriteVisionSheet(const std::vector<TArtEntry>& entries, const std::string& root,
                      const std::string& picturePath, const std::string& file);
// The game's screens at 800 x 600, drawn through the game's own drawing layer (headless)
// from `root`'s pictures and fonts at the positions the screens use, one PNG each in `dir`.
bool WriteMockups(const std::vector<TArtEntry>& entries, const std::string& root,
                  const std::string& dir);
