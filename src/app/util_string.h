// Splitting text at a separator, trimming it, and reading whole numbers typed by people.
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
    // The text without the white space at its two ends.
    static std::string Trim(const std::string& text);
};
