// Level-set files (".cbl") on disk: read whole and handed to the rules as bytes, written
// through a durable replace. The format itself (ParseLevelSet, LevelSetBytes) belongs to the
// rules; they never open a file, this is where the game, the editor, the solver and the tools
// do it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/level_set_file.h"

class TLevelPlay;

enum TLevelSetStatus { LEVEL_SET_OK = 0, LEVEL_SET_CANNOT_OPEN, LEVEL_SET_DAMAGED };

// The editor's whole-file read: name, count, then a fresh board for each level in turn. A
// count larger than the records present yields the records present (LEVEL_SET_OK); a record
// cut short or with an impossible key gives LEVEL_SET_DAMAGED with the levels before it.
TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out,
                             TBoardWorld* world = nullptr);
// The same into boards the caller makes (ParseLevelSet's factory form).
TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out,
                             const TLevelFactory& makeLevel);
// The set a board plays (TLevel::SetLevelSet), read once; null when the file cannot be read.
std::shared_ptr<const TLevelSetContents> ReadLevelSetToPlay(const std::string& path);

// The editor's whole-file write; the old file stays whole if writing fails.
bool WriteLevelSet(const std::string& path, const std::string& islandName,
                   const std::vector<const TLevel*>& levels);

// Loads level `index` of the set at `path` into `play`; false with a reason when it cannot.
bool OpenLevelPlay(TLevelPlay& play, const std::string& path, int index, std::string& error);
