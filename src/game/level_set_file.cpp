/*
 * Reads and writes level-set files: a header holding a length-prefixed island name and a level
 * count, followed by the level records. ParseLevelSet reads the header, then loads records into
 * fresh levels until the count or the bytes run out, stopping at the first that fails.
 * ReadLevelSet adds the file read and a status. LevelSetBytes writes the same layout, and
 * WriteLevelSet passes those bytes to an atomic file write.
 */
#include "game/level_set_file.h"

#include "game/byte_stream.h"
#include "game/level.h"
#include "platform/stream.h"

bool ReadLevelSetHeader(TByteStream& stream, std::string& islandName, int& levelCount) {
    islandName.clear();
    levelCount = 0;
    const int32_t nameLength = stream.ReadInt();
    // The length is checked against the bytes left before ReadString runs, so a length of 10 with
    // 4 bytes left fails here instead of reading past the end.
    if (stream.Failed() || nameLength < 0 || nameLength > LEVEL_SET_MAX_TEXT ||
        size_t(nameLength) > stream.Remaining()) {
        return false;
    }
    islandName = stream.ReadString(size_t(nameLength));
    const int32_t count = stream.ReadInt();
    if (stream.Failed()) {
        return false;
    }
    // A negative count becomes 0, so the record loops run zero times.
    levelCount = count < 0 ? 0 : count;
    return true;
}

int CountLevelRecords(TByteStream& stream, int levelCount, bool& damaged) {
    damaged = false;
    int whole = 0;
    // Running out of bytes ends the walk without setting damaged, so a count larger than the
    // records present is not damage.
    while (whole < levelCount && stream.Remaining() > 0) {
        if (!TLevel::SeekNextLevel(stream)) {
            damaged = true;
            break;
        }
        ++whole;
    }
    return whole;
}

TLevelSetContents ParseLevelSet(const std::string& bytes) {
    TLevelSetContents out;
    TByteStream stream(bytes);
    if (!ReadLevelSetHeader(stream, out.islandName, out.declaredLevels)) {
        out.damaged = true;
        out.damagedLevel = -1;
        return out;
    }
    for (int n = 0; n < out.declaredLevels && stream.Remaining() > 0; ++n) {
        auto level = std::make_unique<TLevel>();
        level->id = n;
        if (!level->Load(stream)) {
            out.damaged = true;
            // If record 3 fails, levels keeps records 0 to 2 and damagedLevel is 3.
            out.damagedLevel = n;
            break;
        }
        out.levels.push_back(std::move(level));
    }
    return out;
}

TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        // Reset so a failed open leaves no earlier contents in out.
        out = TLevelSetContents();
        return LEVEL_SET_CANNOT_OPEN;
    }
    out = ParseLevelSet(bytes);
    return out.damaged ? LEVEL_SET_DAMAGED : LEVEL_SET_OK;
}

std::string LevelSetBytes(const std::string& islandName, const std::vector<const TLevel*>& levels) {
    TByteStream stream;
    stream.WriteInt(int32_t(islandName.size()));
    stream.WriteString(islandName);
    // The count includes null entries, because each one is still written as a record.
    stream.WriteInt(int32_t(levels.size()));
    for (const TLevel* level : levels) {
        if (level != nullptr) {
            level->Save(stream);
        } else {
            TLevel empty;  // a level never opened is written as an empty board
            empty.Save(stream);
        }
    }
    return stream.Data();
}

bool WriteLevelSet(const std::string& path, const std::string& islandName,
                   const std::vector<const TLevel*>& levels) {
    return WriteFileAtomic(path, LevelSetBytes(islandName, levels));
}
