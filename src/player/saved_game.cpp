/*
 * Reads the little-endian bytes of a profile file and turns one length-prefixed record into a
 * TUserProfile. TByteReader reads bytes, ints and byte runs, checks each against what remains, and
 * names the position on failure. Serialize writes a four-byte length followed by the profile's
 * XML. Deserialize reads the record, parses it as an XML graph, checks its root class and fills a
 * new profile through TPersist::FromGraph; the stream overload rebuilds the length prefix so both
 * paths share one reader.
 */
#include "player/saved_game.h"

#include "platform/stream.h"
#include "player/object_xml.h"
#include "player/user_profile.h"

namespace {
std::string At(int64_t pos) {
    return " at byte " + std::to_string(pos);
}
}  // namespace

uint8_t TByteReader::ReadByte(const std::string& what) {
    if (Remaining() < 1) {
        throw TProfileDataError("the file ends before " + what + At(pos));
    }
    // pos advances only after the check, so a failed read leaves the position unchanged.
    return uint8_t(data[size_t(pos++)]);
}

int32_t TByteReader::ReadInt(const std::string& what) {
    if (Remaining() < 4) {
        throw TProfileDataError("the file ends before " + what + At(pos));
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Bytes are read low first: 01 00 00 80 gives 0x80000001, which becomes a negative int32.
        value |= uint32_t(uint8_t(data[size_t(pos + i)])) << (8 * i);
    }
    pos += 4;
    return int32_t(value);
}

std::string TByteReader::ReadBytes(int64_t count, const std::string& what) {
    if (count < 0 || count > Remaining()) {
        throw TProfileDataError(what + At(pos) + " claims " + std::to_string(count) +
                                " bytes, but " + std::to_string(Remaining()) + " remain");
    }
    std::string bytes = data.substr(size_t(pos), size_t(count));
    pos += count;
    return bytes;
}

void TSavedGame::Serialize(std::string& out) const {
    const std::string text = ToXml();
    // The length is written as the four bytes of the text size, low byte first.
    const uint32_t length = uint32_t(text.size());
    for (int i = 0; i < 4; ++i) {
        out.push_back(char(uint8_t(length >> (8 * i))));
    }
    out += text;
}

bool TSavedGame::Serialize(TStream& stream) const {
    std::string record;
    Serialize(record);
    return stream.WriteString(record);
}

std::string TSavedGame::ReadRecord(TByteReader& reader) {
    const int64_t start = reader.Pos();
    const int32_t length = reader.ReadInt("the length of a profile record");
    // A negative or oversized length fails before any bytes are copied. The MAX_RECORD_BYTES check
    // also rejects a record that would still fit in the file.
    if (length < 0 || length > reader.Remaining()) {
        throw TProfileDataError("the profile record at byte " + std::to_string(start) + " claims " +
                                std::to_string(length) + " bytes, but " +
                                std::to_string(reader.Remaining()) + " remain");
    }
    if (length > MAX_RECORD_BYTES) {
        throw TProfileDataError("the profile record at byte " + std::to_string(start) + " claims " +
                                std::to_string(length) + " bytes, more than the " +
                                std::to_string(MAX_RECORD_BYTES) + " a profile needs");
    }
    return reader.ReadBytes(length, "the profile record");
}

std::unique_ptr<TSavedGame> TSavedGame::Deserialize(TByteReader& reader) {
    const std::string text = ReadRecord(reader);
    TXmlGraph graph;
    graph.Parse(text);
    const TXmlObject* root = graph.Root();
    if (root->className != "TUserProfile") {
        throw TProfileDataError("the record holds a " + root->className + ", not a TUserProfile");
    }
    // Constructed first, as every stored object is, so its construction side effects happen
    // before the stored fields are filled in.
    auto profile = std::make_unique<TUserProfile>();
    TPersist::FromGraph(*root, *profile);
    // The name limit is checked only after the whole graph is read, so a damaged field elsewhere
    // is reported first.
    if (profile->name.size() > TUserProfile::MAX_NAME_LENGTH) {
        throw TProfileDataError("the profile name is " + std::to_string(profile->name.size()) +
                                " characters long, more than the " +
                                std::to_string(TUserProfile::MAX_NAME_LENGTH) + " a name may have");
    }
    return profile;
}

std::unique_ptr<TSavedGame> TSavedGame::Deserialize(TStream& stream) {
    const int64_t start = stream.Pos();
    const int64_t remaining = stream.Remaining();
    // With fewer than four bytes left, length becomes -1, so the damaged-record error covers that
    // case too.
    const int32_t length = remaining >= 4 ? stream.ReadInt() : -1;
    if (length < 0 || length > stream.Remaining()) {
        throw TProfileDataError("the profile record at byte " + std::to_string(start) +
                                " is damaged");
    }
    // The prefix is written back so the record goes through ReadRecord like any record in a file.
    // Positions in its errors then count from the start of that record, not from the stream.
    std::string record(4, '\0');
    for (int i = 0; i < 4; ++i) {
        record[size_t(i)] = char(uint8_t(uint32_t(length) >> (8 * i)));
    }
    record += stream.ReadString(length);
    TByteReader reader(record);
    return Deserialize(reader);
}
