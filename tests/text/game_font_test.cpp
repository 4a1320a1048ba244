// Where the game fonts put text, and the real generated fonts drawn in a headless frame.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <regex>

#include "test_support.h"
#include "text/bitmap_font.h"
#include "text/chaos_font.h"
#include "text/font_fixture.h"
#include "text/game_fonts.h"

namespace {

struct TBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right, bottom past
    int lit = 0;
};

// Pixels of the grabbed frame inside (x0, y0, x1, y1) that are brighter than half.
TBox LitPixels(const TPixmap& frame, int x0 = 0, int y0 = 0, int x1 = 800, int y1 = 600) {
    TBox box;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (frame.At(x, y)[0] > 127) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
                ++box.lit;
            }
        }
    }
    return box;
}

// Changes the working folder for one test, as the game does to its root.
class TWorkingDir {
  public:
    explicit TWorkingDir(const std::string& dir) {
        char buffer[4096];
        saved = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~TWorkingDir() { (void)chdir(saved.c_str()); }

  private:
    std::string saved;
};

class GameFontTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TGameFonts::Shutdown();
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
    }
    void TearDown() override {
        TGameFonts::Shutdown();
        HeadlessTest::TearDown();
    }

    // "I" is one solid white block 41 wide and 10 high: exactly its text box.
    TGameFont BlockFont() {
        const std::string dir = MakeTempDir("blockfont");
        TPixmap sheet(41, 41);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 41; ++x) {
                uint8_t* p = sheet.At(x, y);
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
        EXPECT_TRUE(SavePng(dir + "/block.png", sheet));
        TMetricsBytes metrics;
        metrics.Int(1).Int(41).Int(10).Int(0).Suc('I', 41, 10, 0, 0, 41);
        EXPECT_TRUE(metrics.Write(dir + "/block.suc"));
        TGameFont font;
        font.font = TBitmapFont::Load(dir + "/block.png", 4, 0);
        EXPECT_TRUE(font.font);
        return font;
    }
};

struct TPlacement {
    const char* name;
    float x, y, rotation, scale, offsetX, offsetY;
    bool centered;
    TBox expected;
    int tolerance;
};

TEST_F(GameFontTest, CenteredTextIsPlacedAndTurnedAboutTheAnchor) {
    const TGameFont font = BlockFont();
    EXPECT_EQ(font.GetWidth("I"), 41);
    EXPECT_EQ(font.GetWidth(""), 0);
    const std::vector<TPlacement> cases = {
        // x = 100, width 41: the text starts at 100 - 41 div 2 = 80.
        {"centred", 100, 50, 0, 1, 0, 0, true, {80, 45, 121, 55}, 0},
        {"offsets move the box", 100, 50, 0, 1, 10, 4, true, {70, 49, 111, 59}, 0},
        {"scaled about the anchor", 100, 50, 0, 2, 0, 0, true, {60, 40, 142, 60}, 0},
        {"scaled offsets", 100, 50, 0, 2, 5, 0, true, {50, 40, 132, 60}, 0},
        {"quarter turn", 200, 200, 90, 1, 0, 0, true, {195, 180, 205, 221}, 1},
        {"half turn", 200, 200, 180, 1, 0, 0, true, {179, 195, 220, 205}, 1},
        {"not centred ignores offsets", 30, 40, 0, 1, 10, 10, false, {30, 40, 71, 50}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform->Cls();
        platform->SetRotation(c.rotation);
        platform->SetScale(c.scale, c.scale);
        EXPECT_EQ(font.Draw("I", c.x, c.y, c.centered, c.offsetX, c.offsetY), 0);
        platform->SetRotation(0);
        platform->SetScale(1, 1);
        const TBox box = LitPixels(platform->GrabFrame());
        EXPECT_NEAR(box.left, c.expected.left, c.tolerance);
        EXPECT_NEAR(box.top, c.expected.top, c.tolerance);
        EXPECT_NEAR(box.right, c.expected.right, c.tolerance);
        EXPECT_NEAR(box.bottom, c.expected.bottom, c.tolerance);
    }
}

TEST_F(GameFontTest, GeneratedFontsLoadAndDrawEveryLetterIncludingUmlauts) {
    TWorkingDir root(BILGEWIND_TEST_ROOT);
    const TGameFonts& fonts = TGameFonts::GetInstance();
    EXPECT_TRUE(platform->Notifications().empty());
    const TGameFont* all[] = {fonts.headline.get(), fonts.text.get(), fonts.small.get()};
    int lastHeight = INT_MAX;
    for (const TGameFont* font : all) {
        ASSERT_TRUE(font->font);
        const auto& source = static_cast<const TChaosFont&>(font->font->Source());
        EXPECT_LT(source.Height(), lastHeight);  // headline > text > small
        lastHeight = source.Height();
        // Every printable ISO 8859-1 character has a visible glyph; the space is empty.
        for (int code = 33; code <= 254; ++code) {
            if (code >= 127 && code <= 160) {
                continue;
            }
            SCOPED_TRACE(code);
            const TGlyphInfo glyph = source.LoadGlyph(source.CharToGlyph(uint8_t(code)));
            ASSERT_TRUE(glyph.pixmap);
            EXPECT_GT(glyph.advance, 0);
        }
        EXPECT_GT(source.Glyph(0).Advance(), 0);
        EXPECT_EQ(font->GetWidth(""), 0);
    }

    // Each font draws in its own band of the frame; the umlauts carry more ink than their
    // base letters.
    const std::string umlauts = "\xc4\xd6\xdc\xe4\xf6\xfc\xdf";
    const std::string plain = "AOUaous";
    const float bands[] = {30, 230, 430};
    for (int i = 0; i < 3; ++i) {
        all[i]->Draw(umlauts, 200, bands[i], true);
        all[i]->Draw(plain, 600, bands[i], true);
    }
    const TPixmap frame = platform->GrabFrame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int top = int(bands[i]) - 60, bottom = int(bands[i]) + 60;
        const TBox withDots = LitPixels(frame, 0, std::max(top, 0), 400, bottom);
        const TBox without = LitPixels(frame, 400, std::max(top, 0), 800, bottom);
        EXPECT_GT(without.lit, 100);
        EXPECT_GT(withDots.lit, without.lit);
        // Centred on the anchor within a pixel or two of rounding and outline.
        EXPECT_NEAR((withDots.left + withDots.right) / 2.0, 200, 4);
    }
}

// Fitted text stays in its box whatever the box and the words: short words keep the font's
// size, long ones wrap, and what still does not fit is shrunk.
TEST_F(GameFontTest, FittedTextStaysInsideItsBox) {
    TWorkingDir root(BILGEWIND_TEST_ROOT);
    const TGameFont& font = *TGameFonts::GetInstance().headline;
    struct TCase {
        const char* name;
        const char* text;
        int x, y, w, h;
        bool fullSize;
    } const cases[] = {
        {"fits as it is", "Ahoy", 100, 100, 400, 80, true},
        {"wraps onto two lines", "Amulet pieces: 0 of 8", 18, 12, 172, 56, false},
        {"German, longer", "Amulett-Teile: 0 von 8", 18, 12, 172, 56, false},
        {"one long word", "Schatzsucherin", 300, 300, 120, 60, false},
        {"a tall narrow box", "Three cheers for the captain", 600, 40, 90, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform->Cls();
        const float scale = font.DrawFitted(c.text, c.x, c.y, c.w, c.h);
        EXPECT_EQ(scale == 1.0f, c.fullSize) << scale;
        float sx = 0, sy = 0;
        platform->GetScale(sx, sy);
        EXPECT_EQ(sx, 1.0f);  // the caller's scale is kept
        const TBox ink = LitPixels(platform->GrabFrame());
        ASSERT_GT(ink.lit, 0);
        // The outline may reach a pixel past the glyphs' advance.
        EXPECT_GE(ink.left, c.x - 1);
        EXPECT_GE(ink.top, c.y - 1);
        EXPECT_LE(ink.right, c.x + c.w + 1);
        EXPECT_LE(ink.bottom, c.y + c.h + 1);
    }
}

TEST_F(GameFontTest, MissingFontFilesFallBackToTheBuiltInFont) {
    TWorkingDir empty(MakeTempDir("nofonts"));
    const TGameFonts& fonts = TGameFonts::GetInstance();
    EXPECT_FALSE(fonts.headline->font);
    EXPECT_FALSE(fonts.text->font);
    EXPECT_FALSE(fonts.small->font);
    const std::regex message(
        R"(ChaosFont @ [0-9]+ > ERROR: File fonts/bilgewind(..)\.suc Not found\.\.\.)");
    const char* order[] = {"48", "24", "18"};
    ASSERT_EQ(platform->Notifications().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(platform->Notifications()[size_t(i)], match, message));
        EXPECT_EQ(match[1], order[i]);
    }
    fonts.text->Draw("AHOY", 400, 300, true);
    EXPECT_GT(LitPixels(platform->GrabFrame()).lit, 20);
    EXPECT_GT(fonts.small->GetWidth("AHOY"), 0);
}

}  // namespace
