/*
 * Reads and writes little-endian values over a byte string with a cursor. A read past the end sets
 * the sticky failed flag, moves the cursor to the end and yields 0, false or the leftover bytes,
 * so a whole record can be read first and checked once. Writes always append at the end, wherever
 * the cursor is.
 */
#include "app/byte_stream.h"

uint8_t TByteStream::ReadByte() {
    if (Remaining() < 1) {
        failed = true;
        pos = data.size();
        return 0;
    }
    return uint8_t(data[pos++]);
}

int32_t TByteStream::ReadInt() {
    if (Remaining() < 4) {
        failed = true;
        pos = data.size();
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // Byte i fills bits 8*i and up, so the bytes 01 02 00 00 read as 0x0201 = 513.
        value |= uint32_t(uint8_t(data[pos + size_t(i)])) << (8 * i);
    }
    pos += 4;
    return int32_t(value);
}

std::string TByteStream::ReadString(size_t n) {
    if (Remaining() < n) {
        failed = true;
        std::string rest = data.substr(pos);
        pos = data.size();
        return rest;
    }
    std::string text = data.substr(pos, n);
    pos += n;
    return text;
}

bool TByteStream::Skip(size_t n) {
    if (Remaining() < n) {
        failed = true;
        pos = data.size();
        return false;
    }
    pos += n;
    return true;
}

void TByteStream::WriteInt(int32_t value) {
    const auto bits = uint32_t(value);
    for (int i = 0; i < 4; ++i) {
        data.push_back(char((bits >> (8 * i)) & 0xff));
    }
}
