// Binary and text file streams. Little-endian numbers, text one byte per character.
// Reads past the end never throw: they return 0 / "" and set Eof(); callers that must
// tell a damaged file from a good one check Remaining() before they read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

enum TFileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };

TFileType FileType(const std::string& path);
// Whether anything (a file, a folder, a link) is at path; a link is not followed.
bool PathTaken(const std::string& path);
// What is at path (a link followed), for messages that must tell a missing file from one
// that is there but cannot be used.
enum TPathState { PATH_MISSING, PATH_FOLDER, PATH_NOT_A_FILE, PATH_UNREADABLE, PATH_READABLE };
TPathState PathState(const std::string& path);
// Permission bits of the folder that holds path, -1 when it cannot be looked at.
int FolderMode(const std::string& path);

class TStream {
  public:
    TStream() = default;
    ~TStream();
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // mode: "r" read, "w" write (truncate), "a" append. False when it cannot be opened.
    bool Open(const std::string& path, const char* mode);
    bool IsOpen() const { return file != nullptr; }
    const std::string& Path() const { return path; }  // as given to Open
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
    std::string path;
    bool failed = false;
    bool hitEnd = false;
};

// Once at start: a write past the file-size limit the player's shell may set then fails like
// one on a full disk, and the save says so, instead of the system ending the program.
void FailWritesPastFileSizeLimit();

// Whole-file helpers. ReadFile gives false when the file cannot be read.
bool ReadFile(const std::string& path, std::string& out);

enum TReadResult { READ_OK, READ_MISSING, READ_REFUSED };
// Reads a regular file of at most maxBytes without following a link at path. READ_REFUSED:
// something is there, but not a readable regular file of a sane size; `error` (when given)
// then gets the system's reason when it could not even be opened, else 0.
TReadResult ReadRegularFile(const std::string& path, std::string& out, int64_t maxBytes,
                            int* error = nullptr);

struct TReplaceOptions {
    // Permission bits of the new file; -1 keeps those of the file it replaces (a new file
    // gets 0666 less the umask).
    int mode = -1;
    // Called once the new file is on disk, just before it takes the old one's place (tests).
    std::function<void()> beforeReplace;
    // When given: the errno of the step that failed (a full disk, a file-size limit, ...).
    int* error = nullptr;
};

// Replaces path with data so that path is always either the old file or the whole new one:
// the data goes into a temporary file of its own name beside path (created exclusively, never
// through a link), is flushed to disk and renamed over path, and the folder is flushed so the
// rename lasts. A link at path is replaced, never followed. False when anything fails; the
// old file is then untouched and no temporary is left behind.
bool WriteFileAtomic(const std::string& path, const std::string& data,
                     const TReplaceOptions& options = {});

// Removes the temporaries that killed writers of path left behind. Only while no other writer
// of path can be at work (under its lock).
void RemoveLeftoverTemporaries(const std::string& path);

// Keeps what is at path under a free backup name (path + ".bak", else ".bak2", ...) as a hard
// link, or as a copy where the file system has no links; a link at path is kept as a link,
// never followed. What is already kept under one of those names is not kept twice. The
// backup's path, or "" when it could not be made.
std::string KeepFileAside(const std::string& path);
