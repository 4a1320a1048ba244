/*
 * Wraps POSIX and stdio file access for the game: classifying paths, a stdio-backed TStream with
 * little-endian binary reads and writes and text lines, bounded reads that do not follow links,
 * and crash-safe replacement and backup of files. TStream keeps two flags. hitEnd is set by any
 * short read and cleared by Open and Seek, and Eof combines it with Remaining. failed is set by a
 * failed write, close or flush, and Good reports it. The replacement helpers all go through
 * TFolder, which opens the parent folder once so that every openat, renameat, linkat and unlinkat
 * resolves names against that same folder. RemoveLeftoverTemporaries deletes exactly the name
 * shape CreateExclusive produces: name + ".tmp-" + six characters.
 */
#include "platform/stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

// Readable and unreadable regular files both count as FILETYPE_FILE; a missing path, a device or
// any other non-regular entry gives FILETYPE_NONE.
TFileType FileType(const std::string& path) {
    switch (PathState(path)) {
        case PATH_FOLDER:
            return FILETYPE_DIR;
        case PATH_READABLE:
        case PATH_UNREADABLE:
            return FILETYPE_FILE;
        default:
            return FILETYPE_NONE;
    }
}

void FailWritesPastFileSizeLimit() {
    // With SIGXFSZ ignored, a write beyond the process's file-size limit returns an error (EFBIG)
    // that the write paths report instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

TPathState PathState(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file reports that file; any stat failure,
    // including a permission error on a parent folder, reads as PATH_MISSING.
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return PATH_MISSING;
    }
    if (S_ISDIR(st.st_mode)) {
        return PATH_FOLDER;
    }
    if (!S_ISREG(st.st_mode)) {
        return PATH_NOT_A_FILE;
    }
    // access checks read permission for the real user and group, not just the mode bits.
    return access(path.c_str(), R_OK) == 0 ? PATH_READABLE : PATH_UNREADABLE;
}

bool PathTaken(const std::string& path) {
    struct stat st {};
    // Unlike stat in PathState, lstat reports a dangling link as taken.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

int FolderMode(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Keeps the trailing slash, so "saves/game.dat" looks at "saves/" and "/x" at "/" rather than
    // an empty string; a bare name looks at the working folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st {};
    // Masks to permission, setuid, setgid and sticky bits, dropping the file-type bits.
    return stat(folder.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TStream::~TStream() {
    Close();
}

bool TStream::Open(const std::string& filePath, const char* mode) {
    // Closing first may set failed from the old file; the reset below clears it for the new one.
    Close();
    path = filePath;
    std::string m = mode;
    // Any mode other than "w" or "a", an unknown string included, opens for binary reading.
    const char* fmode = "rb";
    if (m == "w") {
        fmode = "wb";
    } else if (m == "a") {
        fmode = "ab";
    }
    // For reading, folders, devices and missing paths are refused before fopen; "w" and "a" may
    // create the file.
    if (m == "r" && FileType(path) != FILETYPE_FILE) {
        return false;
    }
    file = std::fopen(path.c_str(), fmode);
    failed = false;
    hitEnd = false;
    return file != nullptr;
}

void TStream::Close() {
    if (file != nullptr) {
        if (std::fclose(file) != 0) {
            failed = true;
        }
        file = nullptr;
    }
}

bool TStream::Flush() {
    if (file == nullptr) {
        return false;
    }
    // fflush only hands stdio's buffer to the kernel; fsync then asks the kernel to put it on the
    // disk.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
        failed = true;
        return false;
    }
    return true;
}

bool TStream::Eof() {
    if (file == nullptr) {
        return true;
    }
    // hitEnd catches a read that already came up short; Remaining catches sitting exactly at the
    // end before any read fails.
    return hitEnd || Remaining() <= 0;
}

int64_t TStream::Size() {
    if (file == nullptr) {
        return 0;
    }
    struct stat st {};
    if (fstat(fileno(file), &st) != 0) {
        return 0;
    }
    std::fflush(file);
    // The larger of the on-disk size and the position covers bytes still in stdio's buffer when
    // fstat ran: ten bytes written to a new file can give st_size 0 but Pos 10, so Size is 10.
    return int64_t(st.st_size) > Pos() ? int64_t(st.st_size) : Pos();
}

int64_t TStream::Pos() {
    return file != nullptr ? int64_t(std::ftell(file)) : 0;
}

int64_t TStream::Remaining() {
    // Clamped at zero so a position past the end, reachable through Seek, never gives a negative
    // count.
    const int64_t r = Size() - Pos();
    return r > 0 ? r : 0;
}

bool TStream::Seek(int64_t pos) {
    // hitEnd is cleared even when the seek fails; the cast limits positions to long's range.
    hitEnd = false;
    return file != nullptr && std::fseek(file, long(pos), SEEK_SET) == 0;
}

namespace {
// Reads exactly n bytes or zero-fills what is missing.
bool ReadRaw(FILE* file, void* out, size_t n, bool& hitEnd) {
    // Zero-filling first gives callers defined bytes on a short read: with one byte 0x07 left,
    // ReadInt returns 7.
    std::memset(out, 0, n);
    if (file == nullptr) {
        hitEnd = true;
        return false;
    }
    if (std::fread(out, 1, n, file) != n) {
        hitEnd = true;
        return false;
    }
    return true;
}
}  // namespace

uint8_t TStream::ReadByte() {
    uint8_t b[1];
    ReadRaw(file, b, 1, hitEnd);
    return b[0];
}

int16_t TStream::ReadShort() {
    uint8_t b[2];
    ReadRaw(file, b, 2, hitEnd);
    // Little-endian: b[0]=0x34, b[1]=0x12 give 0x1234; the uint16_t step turns 0xFFFF into -1.
    return int16_t(uint16_t(b[0] | (b[1] << 8)));
}

int32_t TStream::ReadInt() {
    uint8_t b[4];
    ReadRaw(file, b, 4, hitEnd);
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                   (uint32_t(b[3]) << 24));
}

float TStream::ReadFloat() {
    // The four bytes are reinterpreted bit for bit, so 0x3F800000 reads as 1.0f.
    const int32_t bits = ReadInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string TStream::ReadString(int64_t n) {
    if (n <= 0 || file == nullptr) {
        return "";
    }
    // Capping at Remaining avoids allocating a huge string for a corrupt length: asking for 10
    // with 4 left reads 4 and sets hitEnd.
    const int64_t available = Remaining();
    if (n > available) {
        n = available;
        hitEnd = true;
    }
    std::string text(size_t(n), '\0');
    const size_t got = std::fread(text.data(), 1, size_t(n), file);
    // Trims the string if fread still got fewer bytes, as on a read error.
    text.resize(got);
    return text;
}

std::string TStream::ReadLine() {
    std::string line;
    if (file == nullptr) {
        return line;
    }
    for (;;) {
        const int c = std::fgetc(file);
        // Text collected before the end is still returned, with hitEnd set, so a last line without
        // a line end comes back with Eof true.
        if (c == EOF) {
            hitEnd = true;
            break;
        }
        if (c == '\n') {
            break;
        }
        // A lone "\r" ends a line too; the byte after it is pushed back unless it completes
        // "\r\n", so "a\rb" reads as "a" then "b".
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next != '\n' && next != EOF) {
                std::ungetc(next, file);
            }
            break;
        }
        line.push_back(char(c));
    }
    return line;
}

std::vector<uint8_t> TStream::ReadAll() {
    std::vector<uint8_t> data;
    if (file == nullptr) {
        return data;
    }
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    // Set unconditionally, since the loop only stops at the end of the file or on an error.
    hitEnd = true;
    return data;
}

bool TStream::WriteByte(uint8_t value) {
    if (file == nullptr || std::fwrite(&value, 1, 1, file) != 1) {
        failed = true;
        return false;
    }
    return true;
}

bool TStream::WriteShort(int16_t value) {
    const uint16_t v = uint16_t(value);
    // Low byte first; when the first byte fails, the second is not tried.
    return WriteByte(uint8_t(v & 0xff)) && WriteByte(uint8_t(v >> 8));
}

bool TStream::WriteInt(int32_t value) {
    const uint32_t v = uint32_t(value);
    // Same order ReadInt expects: 0x12345678 goes out as 78 56 34 12.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    if (file == nullptr || std::fwrite(b, 1, 4, file) != 4) {
        failed = true;
        return false;
    }
    return true;
}

bool TStream::WriteFloat(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteInt(bits);
}

bool TStream::WriteString(const std::string& text) {
    if (file == nullptr) {
        failed = true;
        return false;
    }
    // An empty string succeeds without touching the file.
    if (text.empty()) {
        return true;
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        failed = true;
        return false;
    }
    return true;
}

bool TStream::WriteLine(const std::string& text) {
    // Always "\r\n", which ReadLine reads back as one line end.
    return WriteString(text + "\r\n");
}

bool ReadFile(const std::string& path, std::string& out) {
    TStream stream;
    // "r" mode refuses folders and non-regular paths; a read error partway through is not reported
    // and yields what was read.
    if (!stream.Open(path, "r")) {
        return false;
    }
    const std::vector<uint8_t> data = stream.ReadAll();
    out.assign(data.begin(), data.end());
    return true;
}

TReadResult ReadRegularFile(const std::string& path, std::string& out, int64_t maxBytes,
                            int* error) {
    out.clear();
    if (error != nullptr) {
        *error = 0;
    }
    // Non-blocking, so a pipe planted at path cannot stall the game.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return READ_MISSING;
        }
        // A link at path fails with ELOOP under O_NOFOLLOW; that case leaves error at 0, so only
        // other open failures such as EACCES are passed on.
        if (error != nullptr && errno != ELOOP) {
            *error = errno;
        }
        return READ_REFUSED;
    }
    struct stat st {};
    TReadResult result = READ_REFUSED;
    // Type and size are checked on the opened descriptor, so the file checked is the file read; a
    // FIFO or device is refused without a read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        result = READ_OK;
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Also refuses a file that grew past maxBytes after fstat: with maxBytes 100 and 80
            // bytes read, a further 30-byte chunk refuses.
            if (got < 0 || int64_t(out.size()) + got > maxBytes) {
                result = READ_REFUSED;
                break;
            }
            if (got == 0) {
                break;
            }
            out.append(buffer, size_t(got));
        }
    }
    close(fd);
    if (result != READ_OK) {
        // Callers never see partial contents after a refusal.
        out.clear();
    }
    return result;
}

namespace {
const char* const TEMP_MARK = ".tmp-";
// Six characters, the suffix length RemoveLeftoverTemporaries matches.
constexpr size_t TEMP_SUFFIX = 6;

// The folder of a path, open, and the name inside it: every later step works relative to
// this one folder, so nothing can swap the folder between two steps.
class TFolder {
  public:
    explicit TFolder(const std::string& path) {
        const size_t slash = path.find_last_of('/');
        prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string dir = prefix.empty() ? "." : prefix;
        // An empty name (a path ending in '/'), "." or ".." leaves fd at -1, so Open() is false
        // and callers stop.
        if (!name.empty() && name != "." && name != "..") {
            fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    ~TFolder() {
        if (fd >= 0) {
            close(fd);
        }
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    bool Open() const { return fd >= 0; }
    // Makes renames and new names in the folder last.
    void Flush() const { fsync(fd); }

    int fd = -1;
    std::string prefix;  // with its trailing slash, "" for the working folder
    std::string name;
};

std::string RandomSuffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static uint32_t counter = 0;
    unsigned char bytes[TEMP_SUFFIX];
    // GRND_NONBLOCK makes getrandom fail instead of waiting while the kernel's pool is not ready,
    // and the fallback below takes over.
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        // Without the kernel's random numbers, unique enough between processes and calls:
        // the exclusive create catches any clash.
        uint64_t mix = uint64_t(getpid()) * 0x9e3779b97f4a7c15ull ^
                       uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       (uint64_t(++counter) << 40);
        for (unsigned char& b : bytes) {
            b = uint8_t(mix);
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string suffix;
    for (unsigned char b : bytes) {
        // Each byte picks one of the 36 lowercase letters and digits.
        suffix.push_back(alphabet[b % (sizeof alphabet - 1)]);
    }
    return suffix;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked; the loop advances past them and retries. Zero
        // written counts as failure, so the loop cannot spin.
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        data += wrote;
        size -= size_t(wrote);
    }
    return true;
}

// A new file of a fresh name in the folder, created exclusively: O_EXCL never opens what
// is already there, a planted link included.
int CreateExclusive(const TFolder& folder, const std::string& base, std::string& created) {
    // Only a name clash (EEXIST) leads to another try, up to 100; any other error stops at once
    // with errno left for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = base + RandomSuffix();
        const int fd = openat(folder.fd, candidate.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A copy of a regular file under a name that must not exist yet.
bool CopyFileExclusive(const TFolder& folder, const std::string& from, const std::string& to,
                       mode_t mode) {
    // O_NONBLOCK keeps a FIFO at the name from stalling the open.
    const int in = openat(folder.fd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const int out =
        openat(folder.fd, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return false;
    }
    // The copy is created 0600 and only then given the original's bits.
    bool ok = fchmod(out, mode) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteAll(out, buffer, size_t(got));
    }
    // fsync before close puts the copy on disk before it counts as made; close's result is kept,
    // since a delayed write error can show up there.
    ok = ok && fsync(out) == 0;
    close(in);
    ok = close(out) == 0 && ok;
    if (!ok) {
        // A failed copy is removed, so a backup name only ever holds a whole file.
        unlinkat(folder.fd, to.c_str(), 0);
    }
    return ok;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& data,
                     const TReplaceOptions& options) {
    // A failure that left errno at 0 is reported as EIO, so the caller never reads 0 after a
    // failure.
    auto fail = [&options](int error) {
        if (options.error != nullptr) {
            *options.error = error != 0 ? error : EIO;
        }
        return false;
    };
    const TFolder folder(path);
    if (!folder.Open()) {
        return fail(errno);
    }
    std::string temp;
    const int fd = CreateExclusive(folder, folder.name + TEMP_MARK, temp);
    if (fd < 0) {
        return fail(errno);
    }
    int mode = options.mode;
    struct stat old {};
    // With no explicit mode, the new file takes the bits of the regular file it replaces; a link
    // or a missing file leaves -1, and the temporary keeps its creation mode.
    if (mode < 0 && fstatat(folder.fd, folder.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
        mode = int(old.st_mode & 0777);
    }
    int error = 0;
    bool ok = mode < 0 || fchmod(fd, mode_t(mode)) == 0;
    ok = ok && WriteAll(fd, data.data(), data.size()) && fsync(fd) == 0;
    if (!ok) {
        error = errno;
    }
    // close can report a delayed write error even after fsync; when the write had already failed,
    // that first errno is kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Runs only once the temporary is complete and closed, right before the rename.
    if (ok && options.beforeReplace) {
        options.beforeReplace();
    }
    // rename replaces whatever is at the name, a link included, and never follows it.
    if (ok && renameat(folder.fd, temp.c_str(), folder.fd, folder.name.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // Every failure, the rename's included, deletes the temporary.
        unlinkat(folder.fd, temp.c_str(), 0);
        return fail(error);
    }
    // Makes the rename survive a crash; its result is not checked, so true is returned either way.
    folder.Flush();
    return true;
}

void RemoveLeftoverTemporaries(const std::string& path) {
    const TFolder folder(path);
    if (!folder.Open()) {
        return;
    }
    const std::string mark = folder.name + TEMP_MARK;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // used and folder.fd stays open for unlinkat.
    const int fd = dup(folder.fd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    // Names are collected first and removed after closedir, so the folder is not changed while
    // readdir walks it.
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Only name + ".tmp-" + exactly six characters matches, so "save.dat.tmp-abc" and
        // temporaries of other files are left alone.
        if (name.size() == mark.size() + TEMP_SUFFIX && name.compare(0, mark.size(), mark) == 0) {
            leftovers.push_back(name);
        }
    }
    closedir(dir);
    // unlink removes a link itself, never what it points to.
    for (const std::string& name : leftovers) {
        unlinkat(folder.fd, name.c_str(), 0);
    }
}

std::string KeepFileAside(const std::string& path) {
    const TFolder folder(path);
    struct stat kept {};
    // Nothing at path gives ""; a dangling link counts as something, since the link itself is
    // kept.
    if (!folder.Open() ||
        fstatat(folder.fd, folder.name.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0) {
        return "";
    }
    for (int n = 1; n < 1000; ++n) {
        // Names tried: name.bak, name.bak2, up to name.bak999.
        const std::string backup = folder.name + ".bak" + (n == 1 ? "" : std::to_string(n));
        struct stat there {};
        if (fstatat(folder.fd, backup.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            // A backup name on the same device and inode, such as an earlier hard link, is
            // returned instead of making another; any other entry there is skipped.
            if (SameFile(there, kept)) {
                return folder.prefix + backup;
            }
            continue;
        }
        // linkat without AT_SYMLINK_FOLLOW links a link itself.
        bool made = linkat(folder.fd, folder.name.c_str(), folder.fd, backup.c_str(), 0) == 0;
        // EEXIST means the name appeared after the check above, so the next number is tried.
        if (!made && errno == EEXIST) {
            continue;
        }
        // When linking fails for another reason, such as a file system without hard links, a
        // regular file is copied and a link is recreated with the same target.
        if (!made && S_ISREG(kept.st_mode)) {
            made = CopyFileExclusive(folder, folder.name, backup, kept.st_mode & 0777);
        } else if (!made && S_ISLNK(kept.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t length =
                readlinkat(folder.fd, folder.name.c_str(), target.data(), target.size());
            // A failed readlinkat or a target that fills the whole 4096-byte buffer gives up,
            // since the target may have been cut short.
            made =
                length > 0 && size_t(length) < target.size() &&
                symlinkat(target.substr(0, size_t(length)).c_str(), folder.fd, backup.c_str()) == 0;
        }
        if (!made) {
            return "";
        }
        // Makes the new name survive a crash.
        folder.Flush();
        return folder.prefix + backup;
    }
    return "";
}
