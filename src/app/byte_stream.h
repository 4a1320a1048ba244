// A little-endian byte buffer read and written like a file stream. Level records are read
// from it whole (a level set is small), and undo snapshots live in it.
#pragma once

#include <cstdint>
#include <string>

class TByteStream {
  public:
    TByteStream() = default;
    explicit TByteStream(std::string bytes) : data(std::move(bytes)) {}

    const std::string& Data() const { return data; }
    size_t Pos() const { return pos; }
    void Seek(size_t position) { pos = position < data.size() ? position : data.size(); }
    size_t Remaining() const { return data.size() - pos; }
    // A read ran past the end (the value read was then 0 / empty).
    bool Failed() const { return failed; }

    uint8_t ReadByte();
    int32_t ReadInt();
    std::string ReadString(size_t n);
    bool Skip(size_t n);

    void WriteByte(uint8_t value) { data.push_back(char(value)); }
    void WriteInt(int32_t value);
    void WriteString(const std::string& text) { data += text; }

  private:
    std::string data;
    size_t pos = 0;
    bool failed = false;
};
