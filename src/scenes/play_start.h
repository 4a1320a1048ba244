// The direct way into a level for designers and tests: --play LEVELSET [--level N].
#pragma once

#include <string>
#include <vector>

// Where the level set of a --play request lives: the path as given when it names a file,
// else a name in the game folder (the current folder while the game runs).
std::string ResolvePlayLevelSet(const std::string& given);

// Inside the game folder (the current folder): the set a bare name means, `default` for
// default.cbl, or `given` unchanged when it names a file or nothing matches.
std::string FindLevelSetInGameFolder(const std::string& given);

// The level sets (*.cbl) of the current folder, by name without extension, sorted.
std::vector<std::string> LevelSetsInGameFolder();

// Empty when level `level` (1-based) of the set can be played, else why not.
std::string CheckPlayRequest(const std::string& path, int level);

// The island name and level count of TGame's current level set, read from its header (the
// current level is clamped to the count).
void ReadLevelSetInfo();

// Points the game at that level set and level, with the current profile, or a fresh
// default one when there is none.
void StartPlayRequest(const std::string& path, int level);
