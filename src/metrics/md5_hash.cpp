/*
 * Computes MD5 digests of byte strings. MD5 pads the message, runs 64 steps per 64-byte block over
 * four chaining words with the help of Rol, and renders the result with LEHex. All members are
 * static and keep no state between calls.
 */
#include "metrics/md5_hash.h"

#include <array>

namespace {

// Per-step shift amounts and the additive constants floor(abs(sin(i + 1)) * 2^32).
constexpr std::array<int, 64> SHIFTS = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::array<uint32_t, 64> CONSTANTS = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

uint32_t MD5Hash::Rol(uint32_t value, int bits) {
    // Masking keeps the shift in 0..31, and the zero case returns early because shifting a 32-bit
    // value by 32 is undefined.
    bits &= 31;
    if (bits == 0) {
        return value;
    }
    return (value << bits) | (value >> (32 - bits));
}

std::string MD5Hash::LEHex(uint32_t value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(8);
    for (int i = 0; i < 4; ++i) {
        // Bytes go least significant first, so 0x67452301 becomes "01234567".
        const uint32_t byte = (value >> (8 * i)) & 0xff;
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xf];
    }
    return text;
}

std::string MD5Hash::MD5(const std::string& text) {
    // Padding: a 1 bit, zeros up to 56 bytes mod 64, then the bit length as 64-bit LE.
    std::string message = text;
    const uint64_t bitLength = uint64_t(text.size()) * 8;
    message += char(0x80);
    // An empty text becomes 0x80, 55 zeros and 8 length bytes, which is one block; a 56-byte text
    // reaches 57 bytes, so the zeros run on to 120 bytes and the length makes two blocks.
    while (message.size() % 64 != 56) {
        message += char(0);
    }
    for (int i = 0; i < 8; ++i) {
        message += char((bitLength >> (8 * i)) & 0xff);
    }

    uint32_t a0 = 0x67452301, b0 = 0xefcdab89, c0 = 0x98badcfe, d0 = 0x10325476;
    for (size_t block = 0; block < message.size(); block += 64) {
        std::array<uint32_t, 16> words{};
        for (int i = 0; i < 16; ++i) {
            const auto* bytes =
                reinterpret_cast<const unsigned char*>(message.data() + block + 4 * i);
            // Each 32-bit word is read little-endian from four consecutive message bytes.
            words[i] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                       uint32_t(bytes[3]) << 24;
        }
        uint32_t a = a0, b = b0, c = c0, d = d0;
        for (int i = 0; i < 64; ++i) {
            uint32_t f = 0;
            int g = 0;
            // Each 16-step round has its own mixing function and its own order of word indices g;
            // the second round, for instance, takes words 1, 6, 11 and 0 in its first four steps.
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            const uint32_t rotated = Rol(a + f + CONSTANTS[i] + words[g], SHIFTS[i]);
            // The registers shift one place each step, and only b takes the newly mixed value.
            a = d;
            d = c;
            c = b;
            b = b + rotated;
        }
        // Adding the block's result to the chaining words carries the state into the next block.
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
    }
    // The digest is the four chaining words in order, each written byte by byte from the least
    // significant.
    return LEHex(a0) + LEHex(b0) + LEHex(c0) + LEHex(d0);
}
