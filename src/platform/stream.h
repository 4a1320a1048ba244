// Binary and text file streams. Little-endian numbers, text one byte per character.
// Reads past the end never throw: they return 0 / "" and set Eof(); callers that must
// tell a damaged file from a good one check Remaining() before they read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum TFileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };

TFileType FileType(const std::string& path);

class TStream {
  public:
    TStream() = default;
    ~TStream();
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // mode: "r" read, "w" write (truncate), "a" append. False when it cannot be opened.
    bool Open(const std::string& path, const char* mode);
    bool IsOpen() const { return file != nullptr; }
    void Close();
    bool Flush();  // writes buffered data to the disk (fsync); false on failure

    bool Eof();
    int64_t Size();
    int64_t Pos();
    int64_t Remaining();
    bool Seek(int64_t pos);

    uint8_t ReadByte();
    int16_t ReadShort();
    int32_t ReadInt();
    float ReadFloat();
    // Reads n bytes as text; fewer when the file ends first (then Eof() is true).
    std::string ReadString(int64_t n);
    // One line without its line end ("\n", "\r\n" or "\r").
    std::string ReadLine();
    std::vector<uint8_t> ReadAll();

    bool WriteByte(uint8_t value);
    bool WriteShort(int16_t value);
    bool WriteInt(int32_t value);
    bool WriteFloat(float value);
    bool WriteString(const std::string& text);
    bool WriteLine(const std::string& text);  // text + "\r\n"
    bool Good() const { return !failed; }     // no write has failed so far

  private:
    FILE* file = nullptr;
    bool failed = false;
    bool hitEnd = false;
};

// Whole-file helpers. ReadFile gives false when the file cannot be read.
bool ReadFile(const std::string& path, std::string& out);
// Writes a temporary file beside path, flushes it to disk and renames it over path, so the
// old file stays whole if anything fails on the way.
bool WriteFileAtomic(const std::string& path, const std::string& data);
