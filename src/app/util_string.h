// Splitting text at a one-character separator.
#pragma once

#include <string>
#include <vector>

class TUtilString {
  public:
    // Every separator splits, so "" gives {""}, "a|" gives {"a", ""} and "a||b" gives
    // {"a", "", "b"}. An empty separator gives the text whole.
    static std::vector<std::string> Split(const std::string& text, const std::string& separator);
};
