// Splitting text at a separator, trimming it, reading whole numbers typed by people, and
// filling in named placeholders.
#pragma once

#include <string>
#include <vector>

class TUtilString {
  public:
    // Every separator splits, so "" gives {""}, "a|" gives {"a", ""} and "a||b" gives
    // {"a", "", "b"}. An empty separator gives the text whole.
    static std::vector<std::string> Split(const std::string& text, const std::string& separator);
    // The whole text as a number of at most nine characters (so it cannot overflow); false
    // for anything else, leaving value untouched.
    static bool ParseInt(const std::string& text, int& value);
    // Every "{name}" in text replaced by its value, for each (name, value) pair in turn.
    template <class Values>
    static std::string FillPlaceholders(std::string text, const Values& values) {
        for (const auto& [name, value] : values) {
            const std::string mark = "{" + name + "}";
            for (size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size())) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    }
    // White space is every character up to code 32: space, tab, line ends and the other
    // control characters, the way the INI files have always trimmed their values.
    static bool IsWhiteSpace(char c) { return static_cast<unsigned char>(c) <= 32; }
    // The text without the white space at its two ends.
    static std::string Trim(const std::string& text);
};
