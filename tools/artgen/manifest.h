// The art manifest (art/manifest.txt): every picture of the game, one line each. Read by
// artgen to know what to render and by the tests to check what the game root holds.
#pragma once

#include <string>
#include <vector>

struct TArtEntry {
    std::string path;  // relative to the game root
    int width = 0, height = 0;
    int frameWidth = 0, frameHeight = 0;
    int frames = 0;
    std::string recipe;             // how artgen makes it
    std::string source;             // the drawing under art/
    std::vector<std::string> args;  // recipe arguments
    int line = 0;

    bool IsImage() const { return recipe != "copy"; }
};

// Throws std::runtime_error naming the file and line on a malformed or inconsistent line
// (frames that do not fit the picture, a path leaving the game root, a path listed twice).
std::vector<TArtEntry> ReadArtManifest(const std::string& file);
