/*
 * Maps a key name, in any letter case, to a TKeyCode. Single letters and digits are found by their
 * offset from KEY_A and KEY_0, f1 to f12 by their number, and other names through a table that
 * gives some keys two names.
 */
#include "platform/keys.h"

#include <cctype>
#include <cstring>
#include <string>

int KeyFromName(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    std::string key;
    // The name is lowercased a byte at a time, so "Escape" and "ESC" both match.
    for (const char* p = name; *p != '\0'; ++p) {
        key.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
    }
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') {
            return KEY_A + (c - 'a');
        }
        if (c >= '0' && c <= '9') {
            return KEY_0 + (c - '0');
        }
    }
    // Only 1 to 12 count. "f0" or "f13" fall through to the table, match nothing and give -1.
    if (key.size() >= 2 && key[0] == 'f' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 12) {
            return KEY_F1 + n - 1;
        }
    }
    static const struct {
        const char* name;
        int code;
    } kNames[] = {
        {"backspace", KEY_BACKSPACE},
        {"tab", KEY_TAB},
        {"enter", KEY_ENTER},
        {"return", KEY_ENTER},
        {"shift", KEY_SHIFT},
        {"control", KEY_CONTROL},
        {"ctrl", KEY_CONTROL},
        {"alt", KEY_ALT},
        {"pause", KEY_PAUSE},
        {"escape", KEY_ESCAPE},
        {"esc", KEY_ESCAPE},
        {"space", KEY_SPACE},
        {"pageup", KEY_PAGEUP},
        {"pagedown", KEY_PAGEDOWN},
        {"end", KEY_END},
        {"home", KEY_HOME},
        {"left", KEY_LEFT},
        {"up", KEY_UP},
        {"right", KEY_RIGHT},
        {"down", KEY_DOWN},
        {"insert", KEY_INSERT},
        {"delete", KEY_DELETE},
        {"kpplus", 107},
        {"kpminus", 109},  // the keypad's plus and minus
    };
    for (const auto& entry : kNames) {
        if (key == entry.name) {
            return entry.code;
        }
    }
    return -1;
}
