/*
 * Holds the game's three bitmap fonts in a singleton built on first use, and measures, wraps and
 * draws text with them through the platform. Every measuring or drawing call first makes its font
 * the platform's current image font, so each call leaves that setting changed. DrawFitted combines
 * Wrap, GetWidth and Draw to shrink and centre text inside a box.
 */
#include "text/game_fonts.h"

#include <algorithm>
#include <cmath>

#include "text/bitmap_font.h"
#include "text/font_loader.h"

namespace {
std::unique_ptr<TGameFonts>& Instance() {
    static std::unique_ptr<TGameFonts> instance;
    return instance;
}
}  // namespace

std::unique_ptr<TGameFont> TGameFont::Create(const std::string& source) {
    auto gameFont = std::make_unique<TGameFont>();
    // Loaded smooth and with no extra spacing. A failed load leaves font null, but the TGameFont
    // is still returned.
    gameFont->font = TBitmapFont::Load(source, FONT_STYLE_SMOOTH, 0);
    return gameFont;
}

int TGameFont::GetWidth(const std::string& text) const {
    TPlatform& gfx = Platform();
    gfx.SetImageFont(font);
    return gfx.TextWidth(text);
}

std::vector<std::string> TGameFont::Wrap(const std::string& text, int maxWidth) const {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    // The loop runs once past the last space. So "ab cd" yields the words "ab" and "cd", empty
    // text gives one empty line, and two spaces in a row give an empty word.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
        // A line breaks only when it already holds a word, which is why an over-wide word stays on
        // its own line.
        if (!line.empty() && GetWidth(joined) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

int TGameFont::Draw(const std::string& text, float x, float y, bool centered, float offsetX,
                    float offsetY) const {
    TPlatform& gfx = Platform();
    gfx.SetImageFont(font);
    if (centered) {
        float sx = 1, sy = 1;
        gfx.GetScale(sx, sy);
        // The rotation pivots about the truncated original point.
        const float anchorX = std::trunc(x), anchorY = std::trunc(y);
        x = x - offsetX * sx;
        y = y + offsetY * sy;
        // Halving is integer: a text 41 wide moves 20 left. At scale 1 with no offsets, x = 100
        // goes to 80 at rotation 0; at 180 degrees the offset turns to +20, so x becomes 120.
        x = x - float(gfx.TextWidth(text) / 2) * sx;
        y = y - float(gfx.TextHeight(text) / 2) * sy;
        const float r = gfx.GetRotation() * float(M_PI) / 180.0f;
        const float dx = anchorX - x, dy = anchorY - y;
        const float rx = dx * std::cos(r) - dy * std::sin(r);
        const float ry = dx * std::sin(r) + dy * std::cos(r);
        x = anchorX - rx;
        y = anchorY - ry;
    }
    gfx.DrawText(text, x, y);
    return 0;
}

float TGameFont::DrawFitted(const std::string& text, int x, int y, int w, int h) const {
    TPlatform& gfx = Platform();
    gfx.SetImageFont(font);
    const int lineHeight = std::max(1, gfx.TextHeight("Xg"));
    constexpr int STEPS = 20, SMALLEST = 6;  // the scale in twentieths, down to 0.3
    float scale = 1;
    std::vector<std::string> lines;
    for (int step = STEPS; step >= SMALLEST; --step) {
        scale = float(step) / float(STEPS);
        // The wrap width is in unscaled font pixels: a 200-pixel box at scale 0.5 wraps at 400. If
        // no step fits, the loop ends at 0.3 with that step's wrap.
        lines = Wrap(text, int(float(w) / scale));
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, GetWidth(line));
        }
        if (float(widest) * scale <= float(w) &&
            float(lineHeight) * float(lines.size()) * scale <= float(h)) {
            break;
        }
    }
    // Balanced lines: the narrowest wrap that needs no more lines, so a headline breaks as
    // "Amulet pieces:" / "0 of 8" rather than leaving a word alone on the last line.
    if (lines.size() > 1) {
        int narrow = 1, wide = int(float(w) / scale);
        // Binary search over widths from 1 to the fitted width for the narrowest one whose wrap
        // needs no more lines.
        while (narrow < wide) {
            const int mid = (narrow + wide) / 2;
            if (Wrap(text, mid).size() <= lines.size()) {
                wide = mid;
            } else {
                narrow = mid + 1;
            }
        }
        lines = Wrap(text, wide);
        // A colon ends its line where that needs no more lines: "Amulet pieces:" / "0 of 8".
        const size_t colon = text.find(": ");
        if (colon != std::string::npos) {
            const int room = int(float(w) / scale);
            std::vector<std::string> atColon = Wrap(text.substr(0, colon + 1), room);
            const std::vector<std::string> rest = Wrap(text.substr(colon + 2), room);
            atColon.insert(atColon.end(), rest.begin(), rest.end());
            // The colon break is taken only when it needs exactly as many lines as the balanced
            // wrap.
            if (atColon.size() == lines.size()) {
                lines = atColon;
            }
        }
    }
    float sx = 1, sy = 1;
    gfx.GetScale(sx, sy);
    gfx.SetScale(scale, scale);
    const float step = float(lineHeight) * scale;
    // Lines are centred as a block: with y 0, h 100, step 20 and two lines, the centres fall at 40
    // and 60.
    float centreY = float(y) + (float(h) - step * float(lines.size())) / 2 + step / 2;
    for (const std::string& line : lines) {
        Draw(line, float(x) + float(w) / 2, centreY, true);
        centreY += step;
    }
    // Restores the scale read before drawing, so the caller's scale is kept.
    gfx.SetScale(sx, sy);
    return scale;
}

TGameFonts::TGameFonts()
    : headline(TGameFont::Create("fonts/bilgewind48.png")),
      text(TGameFont::Create("fonts/bilgewind24.png")),
      small(TGameFont::Create("fonts/bilgewind18.png")) {}

TGameFonts& TGameFonts::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        // Built on first use; Shutdown resets the pointer, so the next call builds the fonts
        // again.
        instance.reset(new TGameFonts());
    }
    return *instance;
}

void TGameFonts::Shutdown() {
    Instance().reset();
}
