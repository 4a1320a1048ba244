#include "scenes/placeholder_scene.h"

#include <cmath>

#include "app/application.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

namespace {
// Sample lines in the game's own encoding (ISO 8859-1), umlauts included.
const char* const kSampleText = "Slide the pieces, match the lines, grab the booty!";
const char* const kSampleSmall =
    "Kapit\xe4n Bilgewind gr\xfc\xdft: Sch\xe4tze, M\xfcnzen & Bananen - \xc4\xd6\xdc \xe4\xf6\xfc "
    "\xdf";
}  // namespace

int TScenePlaceholder::Update() {
    ++frame;
    if (Platform().KeyHit(KEY_ESCAPE) != 0) {
        TApplication::GetInstance().Leave();
    }
    return 0;
}

int TScenePlaceholder::Render() {
    TPlatform& gfx = Platform();
    gfx.SetBlend(BLEND_ALPHA);
    gfx.SetAlpha(1);
    gfx.SetRotation(0);
    gfx.SetScale(1, 1);
    // Sky fading into the sea, with a slow swell.
    for (int y = 0; y < 600; y += 4) {
        const float t = float(y) / 600.0f;
        if (y < 360) {
            gfx.SetColor(int(60 + 120 * t), int(140 + 80 * t), int(220 + 20 * t));
        } else {
            gfx.SetColor(int(20 + 20 * (1 - t)), int(80 + 40 * (1 - t)), int(130 + 40 * (1 - t)));
        }
        gfx.DrawRect(0, float(y), 800, 4);
    }
    gfx.SetColor(240, 250, 255);
    for (int x = 0; x < 800; x += 8) {
        // The swell is 4 px high and about 209 px long (2π/0.03). Its pattern moves 2 px toward
        // the left each frame.
        const float swell = 4.0f * std::sin(float(x + frame * 2) * 0.03f);
        gfx.DrawRect(float(x), 360 + swell, 8, 3);
    }
    gfx.SetColor(255, 255, 255);
    const std::string& title = TApplication::GetName();
    const TGameFonts& fonts = TGameFonts::GetInstance();
    if (fonts.headline->font) {
        fonts.headline->Draw(title, 400, 200, true);
    } else {
        // The built-in font is tiny: blow it up so the title still reads.
        gfx.SetImageFont(nullptr);
        gfx.SetScale(3, 3);
        // At scale 3 the drawn width is three times TextWidth, so half of it is 1.5 times. A 100
        // px title starts at x=250.
        gfx.DrawText(title, 400 - float(gfx.TextWidth(title)) * 1.5f, 200);
        gfx.SetScale(1, 1);
    }
    fonts.text->Draw(kSampleText, 400, 260, true);
    gfx.SetColor(255, 236, 170);
    fonts.small->Draw(kSampleSmall, 400, 300, true);
    gfx.SetColor(255, 255, 255);
    return 0;
}

int TScenePlaceholder::OnEnter() {
    frame = 0;
    // Touches the font singleton so it exists before the first Render uses it.
    TGameFonts::GetInstance();
    return 0;
}

int TScenePlaceholder::OnLeave() {
    return 0;
}
