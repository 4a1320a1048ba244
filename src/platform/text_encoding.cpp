/*
 * Converts text between single-byte ISO 8859-1 and UTF-8 in both directions. One UTF-8 decoder
 * serves both public readers, which differ only in whether an unreadable or unstorable character
 * becomes '?' or vanishes.
 */
#include "platform/text_encoding.h"

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            // A byte of 0x80 or above needs two UTF-8 bytes: its top two bits go into a 110xxxxx
            // lead byte and its low six bits into a continuation byte, so 0xE9 becomes 0xC3 0xA9.
            out.push_back(char(0xc0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3f)));
        }
    }
    return out;
}

namespace {
std::string Convert(const std::string& utf8, bool drop) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        int length = 1;
        unsigned int code = c;
        if (c >= 0x80) {
            if ((c & 0xe0) == 0xc0) {
                length = 2;
                code = c & 0x1f;
            } else if ((c & 0xf0) == 0xe0) {
                length = 3;
                code = c & 0x0f;
            } else if ((c & 0xf8) == 0xf0) {
                length = 4;
                code = c & 0x07;
            } else {
                if (!drop) {
                    out.push_back('?');
                }
                ++i;
                continue;
            }
            // A sequence cut off by the end of the input ends the conversion, and the bytes after
            // its lead are never looked at.
            if (i + size_t(length) > utf8.size()) {
                if (!drop) {
                    out.push_back('?');
                }
                break;
            }
            bool valid = true;
            for (int k = 1; k < length; ++k) {
                const unsigned char cc = static_cast<unsigned char>(utf8[i + size_t(k)]);
                if ((cc & 0xc0) != 0x80) {
                    valid = false;
                    break;
                }
                code = (code << 6) | (cc & 0x3f);
            }
            if (!valid) {
                if (!drop) {
                    out.push_back('?');
                }
                // Only the lead byte is skipped, so the byte that broke the sequence is read again
                // as a possible lead of its own.
                ++i;
                continue;
            }
        }
        // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9, which is kept; a euro sign decodes
        // to 0x20AC and is replaced or dropped.
        if (code <= 0xff) {
            out.push_back(char(code));
        } else if (!drop) {
            out.push_back('?');
        }
        i += size_t(length);
    }
    return out;
}
}  // namespace

std::string Utf8ToLatin1(const std::string& utf8) {
    return Convert(utf8, false);
}

std::string TypedUtf8ToLatin1(const std::string& utf8) {
    return Convert(utf8, true);
}
