#include "player/comfort_settings.h"

#include <cctype>
#include <sstream>

namespace {
std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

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
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line.front() == '[') {
            inSection = Lower(line) == "[comfort]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) {
            continue;
        }
        const std::string name = Lower(Trim(line.substr(0, equals)));
        const std::string value = Trim(line.substr(equals + 1));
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
