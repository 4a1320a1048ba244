/*
 * Parses the small values of the library text: ASCII lowering, splitting into tokens, finite
 * numbers, hex colours and yes/no words. Each parser returns false on text it does not accept and
 * leaves its output untouched, so callers keep their defaults.
 */
#include "particles/effect_values.h"

#include <charconv>
#include <cmath>

namespace {

// The value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string TEffectValues::Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

std::vector<std::string> TEffectValues::Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        // Spaces, tabs and commas all separate, and runs of them produce no empty tokens: "1, 2"
        // gives 1 and 2.
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty()) {
                out.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

bool TEffectValues::ParseNumber(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    // std::from_chars does not accept a leading '+', so it is skipped here.
    if (*begin == '+') {
        ++begin;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be consumed, so "1.5x" fails; infinities and NaN, which from_chars can
    // read, fail too.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool TEffectValues::ParseColour(const std::string& text, TColour& out) {
    if (text.size() != 7 && text.size() != 4) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    int digits[6];
    const bool shortForm = text.size() == 4;
    for (size_t i = 1; i < text.size(); ++i) {
        digits[i - 1] = HexDigit(text[i]);
        if (digits[i - 1] < 0) {
            return false;
        }
    }
    if (shortForm) {
        // Each short digit is repeated, which is times 17: #f80 gives 255, 136, 0.
        out = {float(digits[0] * 17), float(digits[1] * 17), float(digits[2] * 17)};
    } else {
        out = {float(digits[0] * 16 + digits[1]), float(digits[2] * 16 + digits[3]),
               float(digits[4] * 16 + digits[5])};
    }
    return true;
}

bool TEffectValues::ParseBool(const std::string& text, bool& out) {
    const std::string value = Lower(text);
    if (value == "yes" || value == "true" || value == "on" || value == "1") {
        out = true;
        return true;
    }
    if (value == "no" || value == "false" || value == "off" || value == "0") {
        out = false;
        return true;
    }
    return false;
}
