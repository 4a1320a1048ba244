#include "platform/stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

TFileType FileType(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return FILETYPE_NONE;
    }
    if (S_ISDIR(st.st_mode)) {
        return FILETYPE_DIR;
    }
    return S_ISREG(st.st_mode) ? FILETYPE_FILE : FILETYPE_NONE;
}

TStream::~TStream() {
    Close();
}

bool TStream::Open(const std::string& path, const char* mode) {
    Close();
    std::string m = mode;
    const char* fmode = "rb";
    if (m == "w") {
        fmode = "wb";
    } else if (m == "a") {
        fmode = "ab";
    }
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
    return int64_t(st.st_size) > Pos() ? int64_t(st.st_size) : Pos();
}

int64_t TStream::Pos() {
    return file != nullptr ? int64_t(std::ftell(file)) : 0;
}

int64_t TStream::Remaining() {
    const int64_t r = Size() - Pos();
    return r > 0 ? r : 0;
}

bool TStream::Seek(int64_t pos) {
    hitEnd = false;
    return file != nullptr && std::fseek(file, long(pos), SEEK_SET) == 0;
}

namespace {
// Reads exactly n bytes or zero-fills what is missing.
bool ReadRaw(FILE* file, void* out, size_t n, bool& hitEnd) {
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
    return int16_t(uint16_t(b[0] | (b[1] << 8)));
}

int32_t TStream::ReadInt() {
    uint8_t b[4];
    ReadRaw(file, b, 4, hitEnd);
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                   (uint32_t(b[3]) << 24));
}

float TStream::ReadFloat() {
    const int32_t bits = ReadInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string TStream::ReadString(int64_t n) {
    if (n <= 0 || file == nullptr) {
        return "";
    }
    const int64_t available = Remaining();
    if (n > available) {
        n = available;
        hitEnd = true;
    }
    std::string text(size_t(n), '\0');
    const size_t got = std::fread(text.data(), 1, size_t(n), file);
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
        if (c == EOF) {
            hitEnd = true;
            break;
        }
        if (c == '\n') {
            break;
        }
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
    return WriteByte(uint8_t(v & 0xff)) && WriteByte(uint8_t(v >> 8));
}

bool TStream::WriteInt(int32_t value) {
    const uint32_t v = uint32_t(value);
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
    return WriteString(text + "\r\n");
}

bool ReadFile(const std::string& path, std::string& out) {
    TStream stream;
    if (!stream.Open(path, "r")) {
        return false;
    }
    const std::vector<uint8_t> data = stream.ReadAll();
    out.assign(data.begin(), data.end());
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& data) {
    const std::string temp = path + ".tmp";
    {
        TStream stream;
        if (!stream.Open(temp, "w")) {
            return false;
        }
        const bool ok = stream.WriteString(data) && stream.Flush();
        stream.Close();
        if (!ok || !stream.Good()) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
