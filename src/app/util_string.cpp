/*
 * String helpers that keep no state between calls.
 */
#include "app/util_string.h"

#include <stdexcept>

std::vector<std::string> TUtilString::Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    // The loop reaches the text's end only when the text is empty or ends with a separator, and
    // either case adds the final empty part. For "a|", "a" is pushed, start becomes 2, which
    // equals the size, and then "" is added.
    while (start < text.size()) {
        const size_t found = text.find(separator, start);
        if (found == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    parts.emplace_back();
    return parts;
}

bool TUtilString::ParseInt(const std::string& text, int& value) {
    // Nine characters hold at most 999999999, which is below the int limit.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    size_t used = 0;
    int parsed = 0;
    try {
        parsed = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // Trailing characters after the number, as in "12a", give false.
    if (used != text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

std::string TUtilString::Trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && IsWhiteSpace(text[a])) {
        ++a;
    }
    while (b > a && IsWhiteSpace(text[b - 1])) {
        --b;
    }
    return text.substr(a, b - a);
}
