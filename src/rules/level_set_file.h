// The level-set format (".cbl"): a whole set's bytes read level by level into boards, and
// boards written back as bytes. Opening the files is level_files/'s job. The header
// and the walk over the records are app/level_set_header's, shared with everyone who reads
// a set, so all of them agree on which levels a damaged file holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/level_set_header.h"

class TBoardServices;
class TBoardWorld;
class TByteStream;
class TLevel;

struct TLevelSetContents {
    TLevelSetContents();
    ~TLevelSetContents();
    TLevelSetContents(TLevelSetContents&&) noexcept;
    TLevelSetContents& operator=(TLevelSetContents&&) noexcept;

    // The world the levels were read into when the caller gave none: silent and in editor
    // mode (hint keys stay keys, nothing is raised).
    std::unique_ptr<TBoardServices> services;
    std::unique_ptr<TBoardWorld> world;
    std::string islandName;
    int declaredLevels = 0;                       // the count the file states
    std::vector<std::unique_ptr<TLevel>> levels;  // every whole record, in order
    // The bytes of each whole record, as a board that plays the set loads them (LoadLevel).
    std::vector<std::string> records;
    bool damaged = false;
    int damagedLevel = -1;  // index of the damaged record; -1 when the header is damaged

    bool HeaderRead() const { return !damaged || damagedLevel >= 0; }
};

// Reads the levels into boards of `world`, or of a silent editor-mode world of their own.
TLevelSetContents ParseLevelSet(const std::string& bytes, TBoardWorld* world = nullptr);
// The same walk into boards the caller makes (level index from 0). A factory that gives null
// stops the walk there, keeping the levels read so far (a caller's own limit on the count).
using TLevelFactory = std::function<std::unique_ptr<TLevel>(int index)>;
TLevelSetContents ParseLevelSet(const std::string& bytes, const TLevelFactory& makeLevel);

// What is wrong with a damaged set, for the player or the designer: the header or which level.
std::string LevelSetDamageText(const TLevelSetContents& contents);

std::string LevelSetBytes(const std::string& islandName, const std::vector<const TLevel*>& levels);
