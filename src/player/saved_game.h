// Base of the objects kept in the profile file: one record is an int32 character count and
// the object's XML text, one byte per character.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TStream;

// A profile record or file that cannot be read; the text names the damaged place.
class TProfileDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bounded reading over bytes held in memory: every read checks what is left first.
class TByteReader {
  public:
    explicit TByteReader(const std::string& bytes) : data(bytes) {}
    int64_t Pos() const { return pos; }
    int64_t Remaining() const { return int64_t(data.size()) - pos; }
    // Each throws TProfileDataError naming `what` and the offset when the bytes run out.
    uint8_t ReadByte(const std::string& what);
    int32_t ReadInt(const std::string& what);
    std::string ReadBytes(int64_t count, const std::string& what);

  private:
    const std::string& data;
    int64_t pos = 0;
};

class TSavedGame {
  public:
    virtual ~TSavedGame() = default;

    // A record longer than this is damage, not a profile: a level record takes under 700
    // bytes, so this holds some 6000 of them, dozens of full level sets.
    static constexpr int32_t MAX_RECORD_BYTES = 4 << 20;

    // The object's XML document (ISO 8859-1 text).
    virtual std::string ToXml() const = 0;

    // Appends / writes the record: int32 length, then the XML bytes.
    void Serialize(std::string& out) const;
    bool Serialize(TStream& stream) const;

    // Reads one record and rebuilds the object it describes. Throws TProfileDataError.
    static std::unique_ptr<TSavedGame> Deserialize(TByteReader& reader);
    static std::unique_ptr<TSavedGame> Deserialize(TStream& stream);
    // The record's text alone, its length checked against what is left.
    static std::string ReadRecord(TByteReader& reader);
};
