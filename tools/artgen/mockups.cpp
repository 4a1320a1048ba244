// The screens composed from the rendered pictures through the game's own drawing layer,
// at the places the screens put them, with sample text in the game fonts.
#include "mockups.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "app/util_image.h"
#include "platform/sdl_platform.h"
#include "text/game_fonts.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Draws the mock-ups: a cache of loaded pictures over the platform, plus helpers for the game's
// requester, buttons and dimming. The current colour, alpha, rotation and scale on gfx apply to
// everything drawn through it.
class TMockup {
  public:
    // Only image entries are kept, as pointers into entries. The vector must therefore outlive the
    // mock-up, and copy entries cannot be drawn.
    TMockup(const std::vector<TArtEntry>& entries, TPlatform& gfx) : gfx(gfx) {
        for (const auto& e : entries) {
            if (e.IsImage()) {
                byPath[e.path] = &e;
            }
        }
    }

    // Each picture is loaded once with the frame grid from its manifest entry. The centred variant
    // is cached under the key plus "#c", so the same file can be held with both handles. A path
    // missing from the manifest makes at() throw and a failed load throws runtime_error;
    // WriteMockups catches both per screen.
    const TImage& Img(const std::string& path, bool centred = false) {
        const std::string key = path + (centred ? "#c" : "");
        auto found = images.find(key);
        if (found == images.end()) {
            const TArtEntry* e = byPath.at(path);
            TImagePtr image = gfx.LoadAnimImage(path, e->frameWidth, e->frameHeight, 0, e->frames);
            if (!image) {
                throw std::runtime_error("cannot load " + path);
            }
            if (centred) {
                image->MidHandle();
            }
            found = images.emplace(key, image).first;
        }
        return *found->second;
    }
    void Draw(const std::string& path, float x, float y, int frame = 0, bool centred = false) {
        gfx.DrawImage(Img(path, centred), x, y, frame);
    }
    void Text(const TGameFont& font, const std::string& text, float x, float y,
              bool centred = false) {
        font.Draw(text, x, y, centred);
    }
    // The message box: nine cells of 80.
    void Requester(int x, int y, int w, int h) {
        // The nine cells are frames 0 to 8 in reading order. The four corners are drawn once,
        // edges 1, 7, 3 and 5 are tiled between them, and the centre 4 fills the rest. Example: w
        // 500 tiles the top edge over 340 pixels starting at x + 80.
        const TImage& r = Img("gfx/gui/requester/requester.png");
        gfx.DrawImage(r, float(x), float(y), 0);
        gfx.DrawImage(r, float(x + w - 80), float(y), 2);
        gfx.DrawImage(r, float(x), float(y + h - 80), 6);
        gfx.DrawImage(r, float(x + w - 80), float(y + h - 80), 8);
        TUtilImage::DrawRepeated(r, x + 80, y, w - 160, 80, 1);
        TUtilImage::DrawRepeated(r, x + 80, y + h - 80, w - 160, 80, 7);
        TUtilImage::DrawRepeated(r, x, y + 80, 80, h - 160, 3);
        TUtilImage::DrawRepeated(r, x + w - 80, y + 80, 80, h - 160, 5);
        TUtilImage::DrawRepeated(r, x + 80, y + 80, w - 160, h - 160, 4);
    }
    // A text button; state 0 normal, 1 hover, 2 pressed.
    void Button(const std::string& text, int x, int y, int w, int state = 0) {
        // The button has 43-pixel caps from frames 0 and 2 with frame 1 tiled between them.
        // Example: w 150 leaves a 64-pixel middle. The grey tint marks the state, and a pressed
        // button shifts its text 2 pixels right and down.
        const TImage& b = Img("gfx/gui/requester/button.png");
        const int grey = state == 1 ? 255 : state == 2 ? 168 : 200;
        const int d = state == 2 ? 2 : 0;
        gfx.SetColor(grey, grey, grey);
        gfx.DrawImage(b, float(x), float(y), 0);
        TUtilImage::DrawRepeated(b, x + 43, y, w - 86, 43, 1);
        gfx.DrawImage(b, float(x + w - 43), float(y), 2);
        const int textGrey = state == 1 ? 255 : 192;
        gfx.SetColor(textGrey, textGrey, textGrey);
        const TGameFont& font = *TGameFonts::GetInstance().text;
        // The font is set before measuring so TextWidth and TextHeight measure the font the label
        // is drawn in. That keeps the label centred on the 43-pixel height.
        gfx.SetImageFont(font.font);
        const int tw = gfx.TextWidth(text), th = gfx.TextHeight(text);
        font.Draw(text, float(x + w / 2 - tw / 2 + d), float(y + 43 / 2 - th / 2 + d));
        // Colour goes back to white, otherwise the next pictures would keep the text tint.
        gfx.SetColor(255, 255, 255);
    }
    // Covers the whole 800x600 screen in translucent black, then restores full alpha and white for
    // the next draws.
    void Dim(float alpha) {
        gfx.SetColor(0, 0, 0);
        gfx.SetAlpha(alpha);
        gfx.DrawRect(0, 0, 800, 600);
        gfx.SetAlpha(1);
        gfx.SetColor(255, 255, 255);
    }

    // Public so the screen functions can set colour, alpha, rotation and fonts directly between
    // draws.
    TPlatform& gfx;

  private:
    std::map<std::string, const TArtEntry*> byPath;
    // Holds the loaded pictures for the mock-up's lifetime, so the references that Img returns
    // stay valid.
    std::map<std::string, TImagePtr> images;
};

// A board that shows every kind of tile at least once.
const int kBoard[10][10] = {
    {27, 27, 27, 27, -1, -1, 28, 28, 28, 28}, {27, 0, 2, -1, 33, -1, -1, 4, 6, 28},
    {27, 1, 3, 24, -1, 46, 8, 5, 7, 29},      {-1, 10, 12, 14, 16, 18, 20, 22, -1, 29},
    {36, 11, 13, 15, 17, 19, 21, 23, 26, 29}, {-1, 9, 25, 32, 38, 42, 43, 44, 45, 30},
    {31, 31, -1, 37, -1, 40, 34, -1, 47, 30}, {31, 6, 6, -1, 9, 48, 35, 39, 41, 30},
    {-1, 0, 3, 8, 14, 18, -1, 22, 4, -1},     {30, 30, 30, -1, -1, -1, 28, 28, 28, 28},
};

// The draw order makes the layers. Background, score boards and monkey come first, the interface
// covers them, and the board and its effects sit on top. Board cell (x, y) is at x * 38 + 47, y *
// 38 + 122, so cell (2, 3) lands at 123, 236. kBoard is indexed [row][column].
void GameScreen(TMockup& m, bool withMonkey) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    gfx.Cls();
    m.Draw("gfx/background/bg001.png", 156, 0);
    // score boards, swung a little
    const float s = 1.2f;
    // Each board swings a little more than the one above: 1.2, 1.56 and 1.8 degrees. The x offsets
    // shrink with it, for example 635 - 3 * 1.2 = 631.4.
    gfx.SetRotation(s);
    m.Draw("gfx/score/chain.png", 635 - 3 * s, 84, 0, true);
    m.Text(*fonts.text, "Bonny Anne", 635 - 3 * s, 84 + 66, true);
    m.Draw("gfx/ingame/parrot.png", 635 - 3 * s - 2, 84 - 6, 0, true);
    gfx.SetRotation(1.3f * s);
    m.Draw("gfx/score/wood1.png", 637 - 6 * s, 193, 0, true);
    m.Text(*fonts.text, "Punkte: 1234567", 637 - 6 * s, 193, true);
    gfx.SetRotation(1.5f * s);
    m.Draw("gfx/score/wood2.png", 643 - 8 * s, 237, 0, true);
    m.Text(*fonts.text, "Moves: 123 / Par: 999", 643 - 8 * s, 237, true);
    gfx.SetRotation(0);
    if (withMonkey) {
        m.Draw("gfx/ingame/monkey_shadow.png", 560 + 4, 504);
        m.Draw("gfx/ingame/monkey.png", 560, 398, 16);
    }
    m.Draw("gfx/ingame/interface.png", 0, 0);
    m.Draw("gfx/ingame/bilgewind.png", 190, -1, 2);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            const int id = kBoard[y][x];
            // Negative ids are empty cells. Tile 41 is left out because its one cell, column 8 row
            // 7, is drawn below with frame 20 under it.
            if (id < 0 || id == 41) {
                continue;
            }
            // Floor tiles other than 37 are tinted to 235 grey. The colour is reset after every
            // tile so pieces stay untinted.
            const bool floor = (id >= 33 && id <= 37) || id == 40 || id == 46 || id == 47;
            if (floor && id != 37) {
                gfx.SetColor(235, 235, 235);
            }
            m.Draw("gfx/ingame/tiles.png", float(x * 38 + 47), float(y * 38 + 122), id);
            gfx.SetColor(255, 255, 255);
            // Frame 16 is drawn over frame 46 in the same cell.
            if (id == 46) {  // a piece standing on a golden field
                m.Draw("gfx/ingame/tiles.png", float(x * 38 + 47), float(y * 38 + 122), 16);
            }
        }
    }
    // ice over a piece, a teleporter, the hovered piece with its drag arrow
    m.Draw("gfx/ingame/tiles.png", 8 * 38 + 47, 7 * 38 + 122, 20);
    // Frame 41 goes over frame 20, just drawn in the same cell at 351, 388.
    m.Draw("gfx/ingame/tiles.png", 8 * 38 + 47, 7 * 38 + 122, 41);
    // Centred pictures take the cell origin plus half a cell, 19 pixels.
    m.Draw("gfx/ingame/transporter.png", 3 * 38 + 47 + 19, 6 * 38 + 122 + 19, 5, true);
    // The rollover starts 2 pixels up and left of cell (2, 3) to frame it; the arrow sits one cell
    // to its right.
    m.Draw("gfx/ingame/itemrollover.png", 2 * 38 + 47 - 2, 3 * 38 + 122 - 2);
    m.Draw("gfx/ingame/arrows.png", 2 * 38 + 47 + 38, 3 * 38 + 122, 2);
    m.Draw("gfx/ingame/coins.png", 3 * 38 + 47 + 19, 8 * 38 + 122 - 10, 6, true);
    m.Draw("gfx/ingame/explosion.png", 7 * 38 + 47 + 19, 1 * 38 + 122 + 19, 9, true);
    gfx.SetColor(255, 255, 255);
    m.Text(*fonts.text, "Dodezi Zizu Vuvido", 138, 524);
    m.Text(*fonts.text, "12 / 80", 203, 553);
    m.Draw("gfx/ingame/undo.png", 460, 335, 1);
    m.Draw("gfx/ingame/restart.png", 460, 394, 0);
    m.Draw("gfx/ingame/skull.png", 462, 411, 0);
    if (withMonkey) {
        // The banana alone is turned 30 degrees, and rotation is cleared at once so the hint arrow
        // and pointer stay upright.
        gfx.SetRotation(30);
        m.Draw("gfx/ingame/banana.png", 600, 300, 0, true);
        gfx.SetRotation(0);
    }
    m.Draw("gfx/ingame/hintarrow.png", 8 * 38 + 47 + 20, 4 * 38 + 122 - 30);
    m.Draw("gfx/misc/pointer2.png", 160 - 2, 260 - 5);
}

// Drawn over the dimmed game screen without the monkey. Text rows advance by 1.3 times the
// measured line height, and the stat boxes sit 230 pixels apart, at 195 and 425.
void LevelComplete(TMockup& m) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    GameScreen(m, false);
    m.Dim(0.7f);
    const int x = 150, y = 20, w = 500, h = 560, x0 = x + 45;
    m.Requester(x, y, w, h);
    int yy = y + 45;
    m.Text(*fonts.headline, "Well done!", x + 250, float(yy), true);
    yy += int(gfx.TextHeight("W") * 1.3);
    const auto box = [&](const std::string& head,
                         std::vector<std::pair<std::string, std::string>> lines, int bx, int by) {
        m.Text(*fonts.text, head, float(bx), float(by));
        // The text font is set before measuring the heading, so the step below uses the height of
        // the font it was drawn in. The small font is set the same way for each row.
        gfx.SetImageFont(fonts.text->font);
        by += int(gfx.TextHeight(head) * 1.3);
        for (const auto& [label, value] : lines) {
            gfx.SetColor(200, 200, 200);
            m.Text(*fonts.small, label, float(bx), float(by));
            m.Text(*fonts.small, value, float(bx + 120), float(by));
            gfx.SetImageFont(fonts.small->font);
            by += int(gfx.TextHeight(label) * 1.3);
        }
        gfx.SetColor(255, 255, 255);
    };
    box("Moves", {{"Required", "9"}, {"Your record", "11"}, {"Best record", "8"}}, x0, yy);
    box("Coins", {{"Collected", "3"}, {"Missed", "1"}}, x0 + 230, yy);
    // Each pair of boxes gets 110 pixels, room for a heading and three rows.
    yy += 110;
    box("Time", {{"Time", "01:42"}, {"Best time", "01:30"}, {"Record", "01:12"}}, x0, yy);
    box("Bananas", {{"Collected", "14"}, {"Missed", "6"}}, x0 + 230, yy);
    yy += 110;
    box("Score", {{"Level score", "1,240"}, {"Best score", "1,380"}, {"Highscore", "1,720"}},
        x0 + 120, yy);
    yy += 120;
    m.Text(*fonts.text, "New score:", float(x0 + 40), float(yy));
    // The headline value starts 60 pixels after the width of the label, measured in the text font
    // it is drawn in.
    m.Text(*fonts.headline, "12,480", float(x0 + 60 + fonts.text->GetWidth("New score:")),
           float(yy - 12));
    // The button row sits 25 pixels above the requester's lower cell. Example: 20 + 560 - 70 gives
    // 510, and the three 150-pixel buttons are 154 apart.
    const int by = y + h - 25 - 45;
    m.Button("Map", x + 25, by, 150);
    m.Button("Replay", x + 25 + 154, by, 150, 1);
    m.Button("Next level", x + 25 + 308, by, 150);
    m.Draw("gfx/misc/pointer2.png", 360 - 2, 520 - 5);
}

// The labels are 50 pixels apart, on the same rows as the two sliders and three checkboxes drawn
// beside them.
void Options(TMockup& m) {
    TGameFonts& fonts = TGameFonts::GetInstance();
    GameScreen(m, false);
    m.Dim(0.7f);
    const int x = 140, y = 70, w = 520, h = 430;
    m.Requester(x, y, w, h);
    m.Text(*fonts.headline, "Options", x + w / 2, y + 40, true);
    const char* labels[5] = {"Music", "Effects", "Best graphics", "Full screen", "Game pointer"};
    const int lines[5] = {100, 150, 200, 250, 300};
    for (int i = 0; i < 5; ++i) {
        m.Text(*fonts.text, labels[i], x + 50, float(y + lines[i]));
    }
    m.Draw("gfx/gui/slider/slider.png", x + 210, y + 100);
    // The knobs are centred 170 and 90 pixels along their slider bars.
    m.Draw("gfx/gui/slider/knob.png", x + 210 + 170, y + 100 + 12, 0, true);
    m.Draw("gfx/gui/slider/slider.png", x + 210, y + 150);
    m.Draw("gfx/gui/slider/knob.png", x + 210 + 90, y + 150 + 12, 0, true);
    m.Draw("gfx/gui/checkbox.png", x + 330, y + 200, 0);
    // Frame 2 is drawn over frame 0 of the same checkbox.
    m.Draw("gfx/gui/checkbox.png", x + 330, y + 200, 2);
    m.Draw("gfx/gui/checkbox.png", x + 330, y + 250, 1);
    m.Draw("gfx/gui/checkbox.png", x + 330, y + 300, 0);
    m.Draw("gfx/gui/checkbox.png", x + 330, y + 300, 2);
    m.Button("OK", x + 25, y + h - 70, 200);
    // The second button is right-aligned 25 pixels from the requester's edge, at 435, and shown
    // pressed.
    m.Button("Quit Game", x + w - 200 - 25, y + h - 70, 200, 2);
    m.Draw("gfx/misc/pointer2.png", 560 - 2, 455 - 5);
}

// 80 marker centres on the map, in level order. Every twentieth one also carries an act flag.
const int kMainPath[80][2] = {
    {170, 400}, {201, 395}, {228, 381}, {259, 385}, {275, 358}, {266, 328}, {235, 333}, {202, 331},
    {170, 332}, {138, 327}, {105, 321}, {73, 308},  {62, 278},  {83, 255},  {114, 258}, {144, 265},
    {176, 269}, {206, 274}, {237, 276}, {269, 275}, {298, 265}, {323, 246}, {319, 214}, {286, 213},
    {253, 211}, {222, 204}, {194, 188}, {173, 163}, {176, 131}, {200, 112}, {230, 97},  {262, 98},
    {293, 105}, {319, 121}, {344, 140}, {372, 157}, {404, 159}, {428, 139}, {452, 117}, {480, 103},
    {510, 111}, {511, 141}, {491, 164}, {461, 175}, {438, 197}, {439, 228}, {470, 228}, {501, 232},
    {528, 249}, {547, 274}, {559, 303}, {566, 334}, {562, 365}, {545, 390}, {524, 413}, {510, 440},
    {505, 470}, {480, 486}, {451, 475}, {437, 447}, {450, 420}, {473, 404}, {493, 382}, {505, 355},
    {508, 325}, {489, 298}, {461, 282}, {434, 270}, {403, 266}, {372, 271}, {351, 290}, {341, 318},
    {329, 354}, {317, 385}, {309, 414}, {317, 444}, {348, 439}, {372, 423}, {391, 401}, {412, 380}};
const int kNellPath[20][2] = {{582, 436}, {604, 417}, {623, 395}, {652, 386}, {674, 407},
                              {702, 418}, {730, 410}, {741, 382}, {725, 355}, {703, 334},
                              {675, 324}, {647, 314}, {630, 290}, {607, 272}, {595, 245},
                              {613, 221}, {641, 232}, {664, 251}, {690, 266}, {715, 249}};

// Markers before index 24 alternate silver (every third) and gold. Marker 24 is the play marker
// with the selected ring over it, and those after it are locked at 0.7 alpha.
void Map(TMockup& m) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    gfx.Cls();
    m.Draw("gfx/map/bg.png", 0, 0);
    const char* markers[6] = {"gfx/map/marker_locked.png",   "gfx/map/marker_play.png",
                              "gfx/map/marker_selected.png", "gfx/map/marker_pay.png",
                              "gfx/map/marker_silver.png",   "gfx/map/marker_gold.png"};
    const auto marker = [&](int kind, int x, int y, float alpha = 1) {
        gfx.SetAlpha(alpha);
        m.Draw(markers[kind], float(x), float(y), 0, true);
        gfx.SetAlpha(1);
    };
    for (int k = 0; k < 80; ++k) {
        const int x = kMainPath[k][0], y = kMainPath[k][1];
        if (k > 24) {
            marker(0, x, y, 0.7f);
        } else if (k == 24) {
            marker(1, x, y);
            marker(2, x, y);
        } else {
            marker(k % 3 == 0 ? 4 : 5, x, y);
        }
    }
    for (int k = 0; k < 20; ++k) {
        const int x = kNellPath[k][0], y = kNellPath[k][1];
        // On the second path, markers 0 and 1 are gold, 2 is play and 3 is pay. The rest are
        // locked and faded.
        marker(k < 2 ? 5 : k == 2 ? 1 : k == 3 ? 3 : 0, x, y, k > 3 ? 0.7f : 1);
    }
    // The map's life as the game draws it: act flags, the glint on the next markers, gulls.
    for (int act = 0; act < 4; ++act) {
        // Act flags mark main markers 0, 20, 40 and 60 with frames 0, 2, 4 and 6, drawn 3 pixels
        // left and 19 up of the marker. The second path's first marker gets frame 8.
        m.Draw("gfx/map/flags.png", float(kMainPath[act * 20][0] - 3),
               float(kMainPath[act * 20][1] - 19), act * 2, true);
    }
    m.Draw("gfx/map/flags.png", float(kNellPath[0][0] - 3), float(kNellPath[0][1] - 19), 8, true);
    m.Draw("gfx/map/glint.png", float(kMainPath[24][0] + 8), float(kMainPath[24][1] - 8), 3, true);
    m.Draw("gfx/map/glint.png", float(kNellPath[2][0] + 8), float(kNellPath[2][1] - 8), 2, true);
    m.Draw("gfx/map/gull.png", 400, 30, 0, true);
    m.Draw("gfx/map/gull.png", 740, 90, 1, true);
    m.Draw("gfx/map/nell.png", 725, 195, 0, true);
    m.Draw("gfx/map/treasure.png", 413, 327, 0, true);
    m.Draw("gfx/map/coinsBananas.png", 19, 0);
    m.Text(*fonts.text, "128", 84, 30);
    m.Text(*fonts.text, "57", 197, 30);
    // sin of 30 degrees is 0.5, so the figure is drawn at y 448.
    m.Draw("gfx/map/zuzediva.png", 40, 445 + 6 * float(std::sin(30 * kPi / 180)));
    m.Text(*fonts.text, "Choose your next destination, Captain!", 30, 549);
    const std::string label = "Level 25 / 80";
    // The text font is set first so TextWidth measures the label in the font it is drawn with.
    gfx.SetImageFont(fonts.text->font);
    m.Text(*fonts.text, label, float(770 - gfx.TextWidth(label)), 30, true);
    m.Button("Play", 620, 460, 150, 1);
    m.Button("Leave", 620, 505, 150);
    m.Draw("gfx/misc/pointer2.png", 690 - 2, 480 - 5);
}

// The cabin pictures turn by the given degrees about the screen centre, since they are drawn
// centred at 400, 300. The logo is drawn at half scale, and scale is reset before the buttons.
void MainMenu(TMockup& m, float rotation) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    gfx.Cls();
    gfx.SetRotation(rotation);
    m.Draw("gfx/menu/cabin.png", 400, 300, 0, true);
    m.Draw("gfx/menu/cabin_foreground.png", 400, 300, 0, true);
    gfx.SetRotation(0);
    m.Text(*fonts.text, "Ahoy, Bonny Anne!", 400, 520, true);
    m.Text(*fonts.small, "Written and drawn for Captain Bilgewind 1.2", 400, 455, true);
    gfx.SetScale(0.5f, 0.5f);
    m.Draw("gfx/misc/logo.png", 400, 85, 0, true);
    gfx.SetScale(1, 1);
    const char* buttons[5] = {"Play", "Options", "Awards", "Highscore", "Quit"};
    for (int i = 0; i < 5; ++i) {
        // Five buttons 50 pixels apart from y 150, with the first shown hovered.
        m.Button(buttons[i], 300, 150 + 50 * i, 200, i == 0 ? 1 : 0);
    }
    m.Button("Players", 300, 540, 200);
    m.Draw("gfx/misc/facebook.png", 20, 530, 0);
    m.Draw("gfx/misc/twitter.png", 70, 530, 1);
    m.Draw("gfx/misc/pointer2.png", 420 - 2, 170 - 5);
}

// The eight medallions a1 to a8 sit at fixed centres around the background. Slots 1, 2, 5 and 7
// are shown earned at full alpha, slot 3 as hovered at half alpha, and the rest are not drawn.
void Achievements(TMockup& m) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    gfx.Cls();
    m.Draw("gfx/achievements/background.png", 0, 0);
    const int centres[8][2] = {{398, 146}, {534, 171}, {553, 305}, {537, 433},
                               {402, 452}, {266, 434}, {251, 305}, {265, 168}};
    for (int k = 0; k < 8; ++k) {
        const bool earned = k == 0 || k == 1 || k == 4 || k == 6;
        const bool hovered = k == 2;
        if (!earned && !hovered) {
            continue;
        }
        gfx.SetAlpha(earned ? 1 : 0.5f);
        m.Draw("gfx/achievements/a" + std::to_string(k + 1) + ".png", float(centres[k][0]),
               float(centres[k][1]), 0, true);
        gfx.SetAlpha(1);
    }
    gfx.SetColor(0, 0, 0);
    gfx.SetAlpha(0.7f);
    // A translucent black band from y 520 carries the selected medallion's name and description.
    gfx.DrawRect(0, 520, 800, 570);
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    m.Text(*fonts.text, "Fifty matches", 20, 530);
    m.Text(*fonts.small, "Match pieces fifty times.", 20, 560);
    fonts.headline->DrawFitted("Amulet pieces: 4 of 8", 18, 12, 172, 56);
    m.Button("OK", 800 - 100 - 20, 550, 100);
    m.Draw("gfx/misc/pointer2.png", 600 - 2, 300 - 5);
}

// The background turns about the screen centre. The lamp is not drawn centred, so its unrotated
// spot (668, 7) is rotated about (400, 300) by hand to follow the tilt. At rotation 0 this gives
// 400 - (-268), 300 - 293, which is 668, 7.
void Highscore(TMockup& m, float rotation) {
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    gfx.Cls();
    gfx.SetRotation(rotation);
    m.Draw("gfx/highscore/bg.png", 400, 300, 0, true);
    const double r = rotation * kPi / 180, dx = 400 - 668, dy = 300 - 7;
    const double rx = dx * std::cos(r) - dy * std::sin(r), ry = dx * std::sin(r) + dy * std::cos(r);
    m.Draw("gfx/highscore/lamp.png", float(400 - rx), float(300 - ry));
    gfx.SetRotation(0);
    m.Text(*fonts.headline, "Highscores", 400, 35, true);
    const char* names[15] = {"Redbeard", "Bonny Anne", "Salty Sam", "Old Pew", "Marlin",
                             "Kit Kidd", "Molly",      "Dead-Eye",  "Jonah",   "Captain",
                             "Barnacle", "Gully",      "Squid",     "Polly",   "Cabin Boy"};
    int y = 80;
    for (int i = 0; i < 15; ++i) {
        // The second row is marked by a 28-pixel orange band at 0.4 alpha, starting 4 pixels above
        // the text.
        if (i == 1) {
            gfx.SetAlpha(0.4f);
            gfx.SetColor(255, 100, 0);
            gfx.DrawRect(0, float(y - 4), 800, 28);
            gfx.SetAlpha(1);
            gfx.SetColor(255, 255, 255);
        }
        char rank[8];
        // "%02d." gives "01." to "15.", which fits the eight-byte buffer.
        std::snprintf(rank, sizeof rank, "%02d.", i + 1);
        m.Text(*fonts.text, rank, 200, float(y));
        m.Text(*fonts.text, names[i], 240, float(y));
        // The scores fall by 47 a row, from "0, 000, 900, 000" down to 242 for row 15.
        m.Text(*fonts.text, "0, 000, " + std::to_string(900 - i * 47) + ", 000", 550, float(y));
        y += 30;
    }
    m.Button("OK", 300, 550, 200);
    m.Draw("gfx/misc/pointer2.png", 420 - 2, 570 - 5);
}

// The level editor's panels over the board: windows with title bar, borders and status
// strip, the tile palette, the bar buttons; and the player dialog's flags and list.
void EditorAndDialogs(TMockup& m) {
    // frame draws a window: a translucent black body, the tiled top bar with its title, and a
    // status strip above the bottom border. The side borders come last and cover the ends of the
    // strip and bottom border. It returns the inner origin, just inside the left border and under
    // the top bar.
    TPlatform& gfx = m.gfx;
    TGameFonts& fonts = TGameFonts::GetInstance();
    GameScreen(m, false);
    const auto frame = [&](int x, int y, int w, int h, const std::string& title,
                           const std::string& status) {
        const TImage& top = m.Img("gfx/gui/window/topbar.png");
        const TImage& left = m.Img("gfx/gui/window/leftborder.png");
        const TImage& right = m.Img("gfx/gui/window/rightborder.png");
        const TImage& bottom = m.Img("gfx/gui/window/bottomborder.png");
        const TImage& strip = m.Img("gfx/gui/window/bgresize.png");
        gfx.SetColor(0, 0, 0);
        gfx.SetAlpha(0.7f);
        gfx.DrawRect(float(x), float(y), float(w), float(h));
        gfx.SetAlpha(1);
        gfx.SetColor(255, 255, 255);
        TUtilImage::DrawRepeated(top, x, y, w, top.Height(), 0);
        m.Text(*fonts.small, title, float(x + 2), float(y + 6));
        TUtilImage::DrawRepeated(strip, x, y + h - strip.Height() - bottom.Height(), w,
                                 strip.Height(), 0);
        gfx.SetColor(204, 204, 204);
        m.Text(*fonts.small, status, float(x + left.Width()), float(y + h - strip.Height()));
        gfx.SetColor(255, 255, 255);
        TUtilImage::DrawRepeated(bottom, x, y + h - bottom.Height(), w, bottom.Height(), 0);
        TUtilImage::DrawRepeated(right, x + w - right.Width(), y + top.Height(), right.Width(),
                                 h - top.Height(), 0);
        TUtilImage::DrawRepeated(left, x, y + top.Height(), left.Width(), h - top.Height(), 0);
        return std::pair<int, int>{x + left.Width(), y + top.Height()};
    };
    const auto [ix, iy] =
        frame(525, 170, 6 * 36 + 12, 9 * 36 + 26 + 6 + 22, "Tiles", "Everything's fine");
    for (int i = 0; i < 49; ++i) {
        m.Draw("gfx/ingame/tiles.png", float(ix + (i % 6) * 36), float(iy + (i / 6) * 36), i);
    }
    frame(453, 3, 320, 160, "Level", "Everything's fine");
    m.Text(*fonts.small, "Island name", 463, 40);
    m.Draw("gfx/gui/checkbox.png", 560, 110, 1);
    m.Draw("gfx/gui/checkbox.png", 560, 110, 2);
    const TImage& bar = m.Img("gfx/misc/button.png");
    for (int b = 0; b < 3; ++b) {
        // The middle bar button uses frames 3 to 5 instead of 0 to 2. The 36-pixel caps leave a
        // 68-pixel middle in each 140-pixel button, and the label is centred at x + 70.
        const int x = 20 + b * 150, base = b == 1 ? 3 : 0;
        gfx.DrawImage(bar, float(x), 545, base);
        TUtilImage::DrawRepeated(bar, x + 36, 545, 140 - 72, 53, base + 1);
        gfx.DrawImage(bar, float(x + 140 - 36), 545, base + 2);
        m.Text(*fonts.text, b == 0 ? "Load" : b == 1 ? "Save" : "Play", float(x + 70), 571, true);
    }
    // the player dialog's language row and a list with its scroll bar
    m.Requester(120, 150, 360, 260);
    m.Draw("gfx/gui/languages.png", 160, 190, 0);
    m.Draw("gfx/gui/languages.png", 204, 190, 1);
    // Frame 4 is drawn over frame 0 at the first language position.
    m.Draw("gfx/gui/languages.png", 160, 190, 4);
    const int lx = 150, ly = 230, lw = 300, lh = 150;
    gfx.SetColor(0, 0, 0);
    gfx.SetAlpha(0.4f);
    gfx.DrawRect(lx, ly, lw, lh);
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    const char* names[4] = {"Bonny Anne", "Salty Sam", "Old Pew", "Marlin"};
    for (int i = 0; i < 4; ++i) {
        m.Text(*fonts.text, names[i], lx + 10, float(ly + 5 + i * 36));
    }
    const TImage& border = m.Img("gfx/gui/scrollbar/vertical/border.png");
    // The border runs from the list top down to track (114 pixels): an 18-pixel cap, a 78-pixel
    // tiled middle and an 18-pixel bottom cap. The two 18-pixel arrow buttons fill the list's last
    // 36 pixels.
    const int sx = lx + lw - border.Width(), track = lh - 36;
    gfx.DrawImage(border, float(sx), float(ly), 0);
    TUtilImage::DrawRepeated(border, sx, ly + 18, 18, track - 36, 1);
    gfx.DrawImage(border, float(sx), float(ly + track - 18), 2);
    // The thumb starts 20 pixels below the top cap and is 50 tall. Its 6-pixel caps surround a
    // 39-pixel tiled middle, and the grip mark is centred at by + 20.
    const int bx = sx + 2, by = ly + 2 + 20, bh = 50;
    m.Draw("gfx/gui/scrollbar/vertical/bartop.png", float(bx), float(by), 1);
    TUtilImage::DrawRepeated(m.Img("gfx/gui/scrollbar/vertical/barmiddle.png"), bx, by + 6, 14,
                             bh - 12 + 1, 1);
    m.Draw("gfx/gui/scrollbar/vertical/barbottom.png", float(bx), float(by + bh - 6), 1);
    m.Draw("gfx/gui/scrollbar/vertical/barsign.png", float(bx), float(by + bh / 2 - 5), 1);
    m.Draw("gfx/gui/scrollbar/vertical/btn_up.png", float(sx), float(ly + track), 0);
    m.Draw("gfx/gui/scrollbar/vertical/btn_down.png", float(sx), float(ly + track + 18), 1);
    m.Draw("gfx/misc/pointer2.png", 610 - 2, 300 - 5);
}

}  // namespace

// The output folder is created and made absolute before the chdir into root. The platform loads
// pictures by their manifest paths relative to the game root, and the output must not move with
// the working directory, which stays changed after return.
bool WriteMockups(const std::vector<TArtEntry>& entries, const std::string& root,
                  const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path out = fs::absolute(dir, ec);
    // The last argument 0 keeps a driver already set in the environment; otherwise the dummy
    // drivers let SDL run without a screen or sound.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(root.c_str()) != 0) {
        std::cerr << "artgen: cannot enter " << root << "\n";
        return false;
    }
    TSdlPlatform& platform = InstallSdlPlatform(true);
    if (!platform.OpenDisplay(800, 600, false)) {
        std::cerr << "artgen: no headless display\n";
        return false;
    }
    TMockup mockup(entries, platform);
    // Each name becomes the PNG file name in the output folder; the lambdas draw into the same
    // 800x600 display.
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"game", [&] { GameScreen(mockup, true); }},
        {"level-complete", [&] { LevelComplete(mockup); }},
        {"options", [&] { Options(mockup); }},
        {"editor-and-dialogs", [&] { EditorAndDialogs(mockup); }},
        {"map", [&] { Map(mockup); }},
        {"main-menu", [&] { MainMenu(mockup, 0); }},
        {"main-menu-tilted-left", [&] { MainMenu(mockup, -3); }},
        {"main-menu-tilted-right", [&] { MainMenu(mockup, 3); }},
        {"achievements", [&] { Achievements(mockup); }},
        {"highscores", [&] { Highscore(mockup, 0); }},
        {"highscores-tilted-left", [&] { Highscore(mockup, -3); }},
        {"highscores-tilted-right", [&] { Highscore(mockup, 3); }},
    };
    bool ok = true;
    // A screen that throws is reported and skipped without saving, and the rest are still drawn.
    // Any failure makes the result false.
    for (const auto& [name, draw] : screens) {
        try {
            draw();
        } catch (const std::exception& e) {
            std::cerr << "artgen: mock-up " << name << ": " << e.what() << "\n";
            ok = false;
            continue;
        }
        const std::string file = (out / (name + ".png")).string();
        // GrabFrame returns what the screen function has just drawn, so the grab must directly
        // follow draw().
        if (!SavePng(file, platform.GrabFrame())) {
            std::cerr << "artgen: cannot write " << file << "\n";
            ok = false;
        }
    }
    TGameFonts::Shutdown();
    ReleasePlatform();
    return ok;
}
