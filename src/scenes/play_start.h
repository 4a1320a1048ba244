// The direct way into a level for designers and tests: --play LEVELSET [--level N].
#pragma once

#include <string>

// Where the level set of a --play request lives: the path as given when it names a file,
// else a name in the game folder (the current folder while the game runs).
std::string ResolvePlayLevelSet(const std::string& given);

// Empty when level `level` (1-based) of the set can be played, else why not.
std::string CheckPlayRequest(const std::string& path, int level);

// The island name and level count of TGame's current level set, read from its header (the
// current level is clamped to the count).
void ReadLevelSetInfo();

// Points the game at that level set and level, with the current profile, or a fresh
// default one when there is none.
void StartPlayRequest(const std::string& path, int level);
