// Level-set files (".cbl"): the island name, the level count and the level records. The
// format has no checks of its own, so reading bounds every length it meets: a damaged file
// is reported, never followed off its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBoardServices;
class TBoardWorld;
class TByteStream;
class TLevel;

// Longest hint key or island name a reader accepts.
constexpr int LEVEL_SET_MAX_TEXT = 4096;

// Reads the name and the level count; false when the header itself is damaged. A negative
// count reads as 0.
bool ReadLevelSetHeader(TByteStream& stream, std::string& islandName, int& levelCount);

// Walks the records after the header: how many are whole (at most levelCount), and
// whether the walk stopped at a damaged one.
int CountLevelRecords(TByteStream& stream, int levelCount, bool& damaged);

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
    bool damaged = false;
    int damagedLevel = -1;  // index of the damaged record; -1 when the header is damaged
};

// Reads the levels into boards of `world`, or of a silent editor-mode world of their own.
TLevelSetContents ParseLevelSet(const std::string& bytes, TBoardWorld* world = nullptr);

enum TLevelSetStatus { LEVEL_SET_OK = 0, LEVEL_SET_CANNOT_OPEN, LEVEL_SET_DAMAGED };

// The editor's whole-file read: name, count, then a fresh board for each level in turn. A
// count larger than the records present yields the records present (LEVEL_SET_OK); a record
// cut short or with an impossible key gives LEVEL_SET_DAMAGED with the levels before it.
TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out,
                             TBoardWorld* world = nullptr);

std::string LevelSetBytes(const std::string& islandName, const std::vector<const TLevel*>& levels);
// The editor's whole-file write; the old file stays whole if writing fails.
bool WriteLevelSet(const std::string& path, const std::string& islandName,
                   const std::vector<const TLevel*>& levels);
