// MD5 digests (RFC 1321) for signing metrics requests.
#pragma once

#include <cstdint>
#include <string>

class MD5Hash {
public:
    // The digest of the text's bytes as 32 lowercase hex digits, in digest byte order.
    static std::string MD5(const std::string& text);
    static uint32_t Rol(uint32_t value, int bits);
    // The word's four bytes, least significant first, as 8 lowercase hex digits.
    static std::string LEHex(uint32_t value);
};
