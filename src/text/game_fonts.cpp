#include "text/game_fonts.h"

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
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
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
        const float anchorX = std::trunc(x), anchorY = std::trunc(y);
        x = x - offsetX * sx;
        y = y + offsetY * sy;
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

TGameFonts::TGameFonts()
    : headline(TGameFont::Create("fonts/bilgewind48.png")),
      text(TGameFont::Create("fonts/bilgewind24.png")),
      small(TGameFont::Create("fonts/bilgewind18.png")) {}

TGameFonts& TGameFonts::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance.reset(new TGameFonts());
    }
    return *instance;
}

void TGameFonts::Shutdown() {
    Instance().reset();
}
