/*
 * Reads and writes the comfort options as INI-style text. A shared table pairs each option's
 * written name with the flag it sets, so parsing and writing always cover the same options.
 */
#include "player/comfort_settings.h"

#include <cctype>
#include <sstream>

#include "app/util_string.h"

namespace {
std::string Lower(std::string text) {
    for (char& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

struct TOption {
    const char* name;
    bool TComfortSettings::*flag;
};

constexpr TOption kOptions[] = {
    {"calmMotion", &TComfortSettings::calmMotion},
    {"largeText", &TComfortSettings::largeText},
    {"cursorAlwaysVisible", &TComfortSettings::cursorAlwaysVisible},
};
}  // namespace

TComfortSettings TComfortSettings::Parse(const std::string& text) {
    TComfortSettings settings;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    while (std::getline(lines, line)) {
        line = TUtilString::Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other section header ends the comfort section, and keys before the first header
            // are ignored. The header matches in any letter case.
            inSection = Lower(line) == "[comfort]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) {
            continue;
        }
        const std::string name = Lower(TUtilString::Trim(line.substr(0, equals)));
        const std::string value = TUtilString::Trim(line.substr(equals + 1));
        // Only exactly "0" or "1" counts; a value such as "true" or "2" leaves the flag unchanged.
        // A later valid line for the same option overrides an earlier one, and names match in any
        // letter case.
        if (value != "0" && value != "1") {
            continue;
        }
        for (const TOption& option : kOptions) {
            if (name == Lower(option.name)) {
                settings.*option.flag = value == "1";
            }
        }
    }
    return settings;
}

std::string TComfortSettings::ToText() const {
    std::string text = "[Comfort]\n";
    for (const TOption& option : kOptions) {
        text += std::string(option.name) + " = " + (this->*option.flag ? "1" : "0") + "\n";
    }
    return text;
}
