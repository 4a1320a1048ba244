// The comfort options: calm motion, larger text in dialogs and results, and a keyboard cursor
// that stays on the board. They belong to the installation like the other settings, but the
// profile file's layout has no room for them, so they live in a small text file of their
// own beside it that older games simply never open.
#pragma once

#include <string>

struct TComfortSettings {
    static constexpr const char* FILE_NAME = "comfort.ini";
    // What larger text is, against the normal size.
    static constexpr float LARGE_TEXT_SCALE = 1.25f;

    bool calmMotion = false;
    bool largeText = false;
    bool cursorAlwaysVisible = false;

    float TextScale() const { return largeText ? LARGE_TEXT_SCALE : 1.0f; }
    bool operator==(const TComfortSettings&) const = default;

    // Reads "name = 0|1" lines under [Comfort]; anything it does not know (a damaged line, a
    // later game's option) is skipped and the rest still read. Never throws.
    static TComfortSettings Parse(const std::string& text);
    std::string ToText() const;
};
