/*
 * Draws and measures wrapped text through one shared walk, so GetHeight matches what Draw would
 * lay out; GetHeight walks from y 0 without drawing and returns the y below the last line.
 */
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
int Walk(const std::string& text, int x, int y, int maxWidth, float lineSpacing, float scale,
         bool draw) {
    TPlatform& platform = Platform();
    // Widths are scaled here by hand, because the platform's scale is only set while drawing.
    const auto width = [&platform, scale](const std::string& piece) {
        return int(float(platform.TextWidth(piece)) * scale);
    };
    float oldX = 1, oldY = 1;
    platform.GetScale(oldX, oldY);
    if (draw) {
        platform.SetScale(scale, scale);
    }
    for (const std::string& line : Lines(text)) {
        // Each line steps down by its own text height times lineSpacing and scale.
        const int lineStep = int(float(platform.TextHeight(line)) * lineSpacing * scale);
        if (width(line) <= maxWidth) {
            if (draw) {
                platform.DrawText(line, float(x), float(y));
            }
        } else {
            int penX = x;
            for (const std::string& word : TUtilString::Split(line, " ")) {
                // Fit is tested on the bare word, but the pen advances by the word plus its space.
                // With maxWidth 100, words 40 wide and a 5-wide space, the second word starts at
                // 45 and the third wraps, since 90 + 40 > 100.
                if (penX + width(word) > x + maxWidth) {
                    y += lineStep;
                    penX = x;
                }
                const std::string spaced = word + " ";
                if (draw) {
                    platform.DrawText(spaced, float(penX), float(y));
                }
                penX += width(spaced);
            }
        }
        y += lineStep;
    }
    // The previous scale is restored in both modes, so callers keep their own scale.
    platform.SetScale(oldX, oldY);
    return y;
}

}  // namespace

int TUtilFont::Draw(const std::string& text, int x, int y, int maxWidth, float lineSpacing,
                    float scale) {
    Walk(text, x, y, maxWidth, lineSpacing, scale, true);
    return 0;
}

int TUtilFont::GetHeight(const std::string& text, int maxWidth, float lineSpacing, float scale) {
    return Walk(text, 0, 0, maxWidth, lineSpacing, scale, false);
}
