#include "app/util_font.h"

#include <vector>

#include "app/util_string.h"
#include "platform/platform.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& piece : TUtilString::Split(text, "\n")) {
        for (const std::string& line : TUtilString::Split(piece, "\r")) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The walk both operations share; returns the y below the last line.
int Walk(const std::string& text, int x, int y, int maxWidth, float lineSpacing, bool draw) {
    TPlatform& platform = Platform();
    for (const std::string& line : Lines(text)) {
        const int lineStep = int(float(platform.TextHeight(line)) * lineSpacing);
        if (platform.TextWidth(line) <= maxWidth) {
            if (draw) {
                platform.DrawText(line, float(x), float(y));
            }
        } else {
            int penX = x;
            for (const std::string& word : TUtilString::Split(line, " ")) {
                if (penX + platform.TextWidth(word) > x + maxWidth) {
                    y += lineStep;
                    penX = x;
                }
                const std::string spaced = word + " ";
                if (draw) {
                    platform.DrawText(spaced, float(penX), float(y));
                }
                penX += platform.TextWidth(spaced);
            }
        }
        y += lineStep;
    }
    return y;
}

}  // namespace

int TUtilFont::Draw(const std::string& text, int x, int y, int maxWidth, float lineSpacing) {
    Walk(text, x, y, maxWidth, lineSpacing, true);
    return 0;
}

int TUtilFont::GetHeight(const std::string& text, int maxWidth, float lineSpacing) {
    return Walk(text, 0, 0, maxWidth, lineSpacing, false);
}
