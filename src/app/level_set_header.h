// The one reader of a level-set file's layout (".cbl"): the island name, the level count,
// and the walk over the level records. The format has no checks of its own, so reading
// bounds every length it meets. One rule for damage serves everyone who reads a set (the
// board, the map's level count, the tool, the editor): a level counts only when its record
// is whole; a record cut short or with an impossible key ends the set there.
#pragma once

#include <string>

class TByteStream;

// Longest hint key or island name a reader accepts.
constexpr int LEVEL_SET_MAX_TEXT = 4096;
// Cells in a level record: 3 layers of 10 x 10.
constexpr int LEVEL_SET_CELLS = 300;

// Reads the name and the level count; false when the header itself is damaged. A negative
// count reads as 0.
bool ReadLevelSetHeader(TByteStream& stream, std::string& islandName, int& levelCount);

// Reads the key that follows an occupied cell's id into `key` (skips it when null); false
// when its length cannot be right.
bool ReadLevelSetKey(TByteStream& stream, std::string* key);

// Steps over one level record; false when it is damaged.
bool SkipLevelRecord(TByteStream& stream);

// Walks the records after the header: how many are whole (at most levelCount), and
// whether the walk stopped at a damaged one.
int CountLevelRecords(TByteStream& stream, int levelCount, bool& damaged);

// What a glance at the set file at path tells: whether it could be read, whether its header
// is whole, the island name, how many levels are whole and whether a damaged one ends it.
struct TLevelSetFileSummary {
    bool readable = false;
    bool headerOk = false;
    std::string islandName;
    int wholeLevels = 0;
    bool damaged = false;
};
TLevelSetFileSummary SummarizeLevelSetFile(const std::string& path);

// The header of the set at path and its number of whole levels; false when the file
// cannot be read or its header is damaged (then there are no levels).
bool ReadLevelSetFileHeader(const std::string& path, std::string& islandName, int& wholeLevels);
