/*
 * Reads a level-set byte stream. It has a header with a length-prefixed island name and a level
 * count, then records of LEVEL_SET_CELLS entries. Each entry is a kind, followed by a
 * length-prefixed key when the kind is not negative, and each record ends with one byte. Every
 * length is checked against LEVEL_SET_MAX_TEXT and against the bytes left before anything is read.
 * The summary counts how many records are whole.
 */
#include "app/level_set_header.h"

#include "app/byte_stream.h"
#include "platform/stream.h"

bool ReadLevelSetHeader(TByteStream& stream, std::string& islandName, int& levelCount) {
    islandName.clear();
    levelCount = 0;
    const int32_t nameLength = stream.ReadInt();
    // Failed is checked before the length is trusted, so a cut-short header is rejected rather
    // than read.
    if (stream.Failed() || nameLength < 0 || nameLength > LEVEL_SET_MAX_TEXT ||
        size_t(nameLength) > stream.Remaining()) {
        return false;
    }
    islandName = stream.ReadString(size_t(nameLength));
    const int32_t count = stream.ReadInt();
    if (stream.Failed()) {
        return false;
    }
    // A negative count is read as 0.
    levelCount = count < 0 ? 0 : count;
    return true;
}

bool ReadLevelSetKey(TByteStream& stream, std::string* key) {
    const int32_t length = stream.ReadInt();
    if (stream.Failed() || length < 0 || length > LEVEL_SET_MAX_TEXT ||
        size_t(length) > stream.Remaining()) {
        return false;
    }
    if (key != nullptr) {
        *key = stream.ReadString(size_t(length));
    } else {
        stream.Skip(size_t(length));
    }
    return true;
}

bool SkipLevelRecord(TByteStream& stream) {
    for (int entry = 0; entry < LEVEL_SET_CELLS; ++entry) {
        const int32_t kind = stream.ReadInt();
        if (stream.Failed()) {
            return false;
        }
        // A negative kind marks an empty cell, which has no key after it.
        if (kind >= 0 && !ReadLevelSetKey(stream, nullptr)) {
            return false;
        }
    }
    // The closing byte's value is not used; only the fact that it could be read matters.
    stream.ReadByte();
    return !stream.Failed();
}

int CountLevelRecords(TByteStream& stream, int levelCount, bool& damaged) {
    damaged = false;
    int whole = 0;
    // Running out of data exactly at a record boundary is not damage. With a count of 5 and 3
    // whole records, the result is 3 with damaged false.
    while (whole < levelCount && stream.Remaining() > 0) {
        if (!SkipLevelRecord(stream)) {
            damaged = true;
            break;
        }
        ++whole;
    }
    return whole;
}

TLevelSetFileSummary SummarizeLevelSetFile(const std::string& path) {
    TLevelSetFileSummary summary;
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        return summary;
    }
    summary.readable = true;
    TByteStream stream(std::move(bytes));
    int declared = 0;
    if (!ReadLevelSetHeader(stream, summary.islandName, declared)) {
        // The name is cleared because the header can fail on its count after the name was already
        // read.
        summary.islandName.clear();
        return summary;
    }
    summary.headerOk = true;
    summary.wholeLevels = CountLevelRecords(stream, declared, summary.damaged);
    return summary;
}

bool ReadLevelSetFileHeader(const std::string& path, std::string& islandName, int& wholeLevels) {
    TLevelSetFileSummary summary = SummarizeLevelSetFile(path);
    islandName = std::move(summary.islandName);
    wholeLevels = summary.wholeLevels;
    return summary.headerOk;
}
