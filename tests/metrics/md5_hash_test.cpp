/*
 * Checks the MD5Hash helpers against fixed digests: whole-string hashing over a set of reference
 * inputs, the lengths on each side of the padding boundary, and raw bytes including a zero byte.
 * It also covers two word helpers, left rotation and little-endian hex output.
 */
#include "metrics/md5_hash.h"

#include <gtest/gtest.h>

#include <string>

TEST(MD5Hash, MatchesReferenceDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // The texts are std::string so the embedded zero byte in the last case survives; a C string
    // would end there.
    const Case cases[] = {
        // The test suite of RFC 1321.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Padding boundaries: 55 bytes fit one block, 56 and 64 need a second.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        // Bytes above 127 and a zero byte are hashed as bytes, not as signed chars or C text.
        {std::string("\xff\x80\x00x", 4), "93774bf1d9c1e489de1acc315a08c648"},
    };
    for (const Case& c : cases) {
        // The length is streamed on failure because the repeated-'a' cases are otherwise hard to
        // tell apart in the output.
        EXPECT_EQ(MD5Hash::MD5(c.text), c.digest) << "length " << c.text.size();
    }
}

TEST(MD5Hash, RotatesAndWritesWordsLittleEndian) {
    EXPECT_EQ(MD5Hash::Rol(0x80000001u, 1), 0x00000003u);
    EXPECT_EQ(MD5Hash::Rol(0x12345678u, 8), 0x34567812u);
    EXPECT_EQ(MD5Hash::Rol(0x12345678u, 0), 0x12345678u);
    // Rotating by 32 must give back the word unchanged, the same as rotating by 0.
    EXPECT_EQ(MD5Hash::Rol(0x12345678u, 32), 0x12345678u);
    // LEHex writes the lowest byte first: 0x67452301 has bytes 01, 23, 45, 67 from low to high,
    // giving "01234567".
    EXPECT_EQ(MD5Hash::LEHex(0x67452301u), "01234567");
    EXPECT_EQ(MD5Hash::LEHex(0xfedcba98u), "98badcfe");
    EXPECT_EQ(MD5Hash::LEHex(0), "00000000");
}
