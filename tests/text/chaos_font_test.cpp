// The font module's three metrics formats, damaged metrics, and its error messages.
#include <cmath>
#include <limits>
#include <regex>

#include "test_support.h"
#include "text/bitmap_font.h"
#include "text/chaos_font.h"
#include "text/font_fixture.h"

namespace {

class ChaosFontTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = MakeTempDir("fonts");
        // NumberedSheet(4, 4, 2) is 16 x 8 pixels: two rows of four 4-pixel cells, frames 0..7,
        // whose red channel reads 10, 20, ... 80, so FrameOf can tell which cell a glyph copied.
        ASSERT_TRUE(SavePng(dir + "/sheet.png", NumberedSheet(4, 4, 2)));  // 8 frames
    }

    // Writes the metrics beside sheet.png as sheet.suc and loads the pair with FLAG_SUC. The write
    // is checked with EXPECT because gtest's ASSERT macros only work in functions that return
    // void.
    std::shared_ptr<TChaosFont> LoadSuc(const TMetricsBytes& metrics, int spacing = 0) {
        EXPECT_TRUE(metrics.Write(dir + "/sheet.suc"));
        return TChaosFont::Load(dir + "/sheet.png", 0, 0, 0, dir + "/sheet.suc", spacing,
                                IMAGE_MASKED, TChaosFont::FLAG_SUC);
    }

    // Goes from character code to glyph index through CharToGlyph, then to the glyph. A code with
    // no record lands on the font's NullGlyph, as the first test shows.
    static const TChaosFontGlyph& GlyphOf(const TChaosFont& font, unsigned char code) {
        return font.Glyph(font.CharToGlyph(code));
    }

    std::string dir;
};

// A record takes the next frame only when its code is in 32..254. Here 'A' takes 0, 'B' 1, the
// second 'A' 2 and 254 takes 3. Codes 10, 300, -5 and 255 use no frame.
TEST_F(ChaosFontTest, SucRecordsTakeFramesInOrderAndTheLaterRecordWins) {
    TMetricsBytes metrics;
    metrics.Int(8).Int(4).Int(12).Int(7);  // frames, cell size, font height, space width
    metrics
        .Suc('A', 3, 4, 0, 0, 1)           // frame 0, replaced below
        .Suc(10, 3, 4, 0, 0, 1)            // outside 32..254: read, skipped, no frame used
        .Suc('B', 2, 3, 1.0f, 2.0f, 1.5f)  // frame 1
        .Suc(300, 1, 1, 0, 0, 1)
        .Suc(-5, 1, 1, 0, 0, 1)
        .Suc(255, 1, 1, 0, 0, 1)
        .Suc('A', 4, 5, 2.7f, -1.5f, 5.25f)  // frame 2
        .Suc(254, 1, 1, 0, 0, 1);            // frame 3
    // Spacing 3 is passed here and is expected on the record glyphs' advances below.
    const auto font = LoadSuc(metrics, 3);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Height(), 12);
    EXPECT_EQ(font->Style(), 2048);

    const TChaosFontGlyph& a = GlyphOf(*font, 'A');
    EXPECT_EQ(FrameOf(a.Pixels().get()), 2);
    EXPECT_EQ(a.Pixels()->width, 4);  // the whole cell is the glyph's own copy
    int x, y, w, h;
    a.GetRect(x, y, w, h);
    // Origin 2.7 truncates to 2 and is negated to -2. Origin -1.5 truncates to -1 and is negated
    // to 1.
    EXPECT_EQ(x, -2);  // origins are negated after truncation toward zero
    EXPECT_EQ(y, 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 5);
    EXPECT_FLOAT_EQ(a.Advance(), 5.25f + 3);  // spacing is added to every advance
    EXPECT_EQ(FrameOf(GlyphOf(*font, 'B').Pixels().get()), 1);
    EXPECT_EQ(FrameOf(GlyphOf(*font, 254).Pixels().get()), 3);

    // The space comes from the header: invisible, as wide as its advance.
    const TChaosFontGlyph& space = GlyphOf(*font, ' ');
    // The header's space width 7 is the whole advance; the spacing of 3 is not added to the space.
    EXPECT_FLOAT_EQ(space.Advance(), 7);
    ASSERT_TRUE(space.Pixels());
    EXPECT_EQ(space.Pixels()->width, 7);
    EXPECT_EQ(space.Pixels()->height, 1);
    // Alpha 0 in the middle column shows the space's pixmap is fully transparent.
    EXPECT_EQ(space.Pixels()->At(3, 0)[3], 0);

    // No record: the null glyph, which draws nothing and does not move the pen.
    EXPECT_EQ(&GlyphOf(*font, 'C'), &font->NullGlyph);
    EXPECT_FALSE(font->LoadGlyph(font->CharToGlyph('C')).pixmap);
    // Codes 32..254 map to index code - 32, so 32 gives 0 and 254 gives 222. Codes 31 and 255 fall
    // outside and give -1.
    EXPECT_EQ(font->CharToGlyph(31), -1);
    EXPECT_EQ(font->CharToGlyph(32), 0);
    EXPECT_EQ(font->CharToGlyph(254), 222);
    EXPECT_EQ(font->CharToGlyph(255), -1);
}

// The same .suc is reached through TBitmapFont::Load. The pending settings then record the metrics
// path beside the sheet and the loader flags.
TEST_F(ChaosFontTest, TextWidthSkipsForeignCharactersAndTruncatesAfterEachGlyph) {
    TMetricsBytes metrics;
    metrics.Int(8).Int(4).Int(12).Int(7).Suc('A', 4, 4, 0, 0, 8.25f);
    TPendingFontSettings& pending = PendingFontSettings();
    ASSERT_TRUE(metrics.Write(dir + "/sheet.suc"));
    auto font = TBitmapFont::Load(dir + "/sheet.png", 4, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(pending.pathOrCharacters, dir + "/sheet.suc");
    EXPECT_EQ(pending.loaderFlags, 2048);
    platform->SetImageFont(font);
    EXPECT_EQ(platform->TextWidth(""), 0);
    // Each 'A' advances 8.25, and the running width is truncated after every glyph: 4 x 8 = 32.
    // Summing first and truncating once would give 33.
    EXPECT_EQ(platform->TextWidth("AAAA"), 32);  // 8 + 8 + 8 + 8, not 33
    // The literal is split because a hex escape keeps eating hex digits, so "\xffA" would not end
    // at ff. Here 'A' + 'A' = 16, the space adds the header's 7, and \x01, \xff and 'C' add
    // nothing.
    EXPECT_EQ(platform->TextWidth("A\x01\xff"
                                  "A C"),
              16 + 7);
    EXPECT_EQ(platform->TextHeight("A"), 12);
}

// One damaged-metrics case. The counts exclude glyph index 0, the space made from the header.
struct TDamagedSuc {
    const char* name;
    TMetricsBytes metrics;
    bool loads;
    int glyphsWithPixels;  // besides the space
    int glyphs;            // besides the space
};

// The 16-byte header of four little-endian ints, in the order frames, cell size, height, space
// width.
TMetricsBytes Header(int32_t frames, int32_t cell, int32_t height = 12, int32_t space = 5) {
    TMetricsBytes metrics;
    metrics.Int(frames).Int(cell).Int(height).Int(space);
    return metrics;
}

// Three 24-byte records (six 4-byte fields each) for 'a', 'b' and 'c', each 4 x 4 with advance 4.
TMetricsBytes ThreeGlyphs(TMetricsBytes metrics) {
    return metrics.Suc('a', 4, 4, 0, 0, 4).Suc('b', 4, 4, 0, 0, 4).Suc('c', 4, 4, 0, 0, 4);
}

TEST_F(ChaosFontTest, DamagedSucLoadsWhatIsWholeAndNeverReachesPastTheSheet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    // Worked cases: the partial cut keeps the 16-byte header, two whole records and 10 bytes of
    // the third, so 2 glyphs. One frame gives only 'a' pixels. Nine records over eight cells: the
    // last 'a', 'b' and 'c' win with frames 6, 7 and 8, and 8 is off the sheet, so 2 have pixels.
    // A 9-pixel cell cannot fit the 8-pixel-high sheet.
    const std::vector<TDamagedSuc> cases = {
        {"empty file", TMetricsBytes(), false, 0, 0},
        {"truncated header", Header(8, 4).Cut(10), false, 0, 0},
        {"header only", Header(8, 4), true, 0, 0},
        {"partial last record", ThreeGlyphs(Header(8, 4)).Cut(16 + 24 * 2 + 10), true, 2, 2},
        {"absurd frame count", ThreeGlyphs(Header(big, 4)), true, 3, 3},
        {"fewer frames than records", ThreeGlyphs(Header(1, 4)), true, 1, 3},
        {"negative frame count", ThreeGlyphs(Header(-3, 4)), true, 0, 3},
        {"zero cell size", ThreeGlyphs(Header(8, 0)), true, 0, 3},
        {"negative cell size", ThreeGlyphs(Header(8, -4)), true, 0, 3},
        {"cell taller than the sheet", ThreeGlyphs(Header(8, 9)), true, 0, 3},
        {"absurd cell size", ThreeGlyphs(Header(big, big)), true, 0, 3},
        {"absurd height and space", ThreeGlyphs(Header(8, 4, big, big)), true, 3, 3},
        {"negative height and space", ThreeGlyphs(Header(8, 4, small, small)), true, 3, 3},
        {"more records than the sheet has cells",
         ThreeGlyphs(ThreeGlyphs(ThreeGlyphs(Header(100, 4)))), true, 2, 3},
        {"not-a-number metrics", Header(8, 4).Suc('a', big, small, nan, -inf, nan), true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = LoadSuc(c.metrics);
        ASSERT_EQ(bool(font), c.loads);
        if (!font) {
            continue;
        }
        int withPixels = 0, glyphs = 0;
        // The loop starts at 1 so the header-made space at index 0 is left out of the counts.
        for (int i = 1; i < TChaosFont::GLYPH_COUNT; ++i) {
            if (font->Glyphs[size_t(i)]) {
                ++glyphs;
                const auto& pixels = font->Glyphs[size_t(i)]->Pixels();
                if (pixels) {
                    ++withPixels;
                    // Every copy is exactly the 4-pixel cell, whatever the damaged header claimed
                    // about frames or height.
                    EXPECT_EQ(pixels->width, 4);
                    EXPECT_EQ(pixels->height, 4);
                }
            }
        }
        EXPECT_EQ(glyphs, c.glyphs);
        EXPECT_EQ(withPixels, c.glyphsWithPixels);
        // Whatever the numbers said, measuring and drawing stay finite and bounded.
        for (int i = 0; i < TChaosFont::GLYPH_COUNT; ++i) {
            // Every index, absent ones included, must yield a finite advance and offsets within
            // 65536.
            const TGlyphInfo info = font->LoadGlyph(i);
            EXPECT_TRUE(std::isfinite(info.advance) && std::fabs(info.advance) <= 65536);
            EXPECT_TRUE(std::fabs(info.x) <= 65536 && std::fabs(info.y) <= 65536);
        }
        EXPECT_LE(font->Glyph(0).Advance(), 4096);
        EXPECT_GE(font->Glyph(0).Advance(), 0);
        EXPECT_LE(std::abs(font->Height()), 65536);
        // Drawing through a TImageFont runs the damaged metrics through the platform's text path;
        // the check is that this call returns, and that the measured width stays bounded.
        auto imageFont = std::make_shared<TImageFont>(font, 0);
        platform->SetImageFont(imageFont);
        platform->DrawText("abc abc", 10, 10);
        EXPECT_LE(std::abs(platform->TextWidth("abc abc")), 7 * 65536);
    }
    // The last case's font is detached from the platform before the fixture tears down.
    platform->SetImageFont(nullptr);
}

// The .dat records below are four ints each. 'a' starts at column 0 with width 5, 'b' at column 5
// with width 6, and 'c' at column 12, row 2 with width 100.
TEST_F(ChaosFontTest, DatMetricsCutRectanglesAndMaskTheirColour) {
    // A 16 x 8 sheet: glyph 'a' in columns 0..4 with a magenta mask pixel, 'b' in 5..10.
    TPixmap sheet = NumberedSheet(8, 2, 1);
    // Pixel (1, 1) of frame 0 is set to 255, 0, 255, the colour the loader is expected to turn
    // transparent.
    uint8_t* mask = sheet.At(1, 1);
    mask[0] = 255;
    mask[1] = 0;
    mask[2] = 255;
    ASSERT_TRUE(SavePng(dir + "/candy.png", sheet));
    TMetricsBytes metrics;
    metrics.Int(0).Int(0).Int(255).Int(0).Int(255).Int(3).Int(8).Int(6).Int(0);
    metrics.Int('a').Int(0).Int(0).Int(5);
    metrics.Int(5).Int(0).Int(0).Int(5);  // a control code: skipped
    metrics.Int('b').Int(5).Int(0).Int(6);
    metrics.Int('c').Int(12).Int(2).Int(100);  // runs off the sheet: clipped to it
    ASSERT_TRUE(metrics.Write(dir + "/candy.dat"));
    // The advances below come out as record width plus 2, from this call.
    auto imageFont = TBitmapFont::LoadCandy(dir + "/candy.png", 4, 2);
    ASSERT_TRUE(imageFont);
    const auto& font = static_cast<const TChaosFont&>(imageFont->Source());
    EXPECT_EQ(font.Height(), 8);
    EXPECT_EQ(font.Style(), 4096);
    EXPECT_FLOAT_EQ(font.Glyph(0).Advance(), 6);

    const TChaosFontGlyph& a = font.Glyph(font.CharToGlyph('a'));
    ASSERT_TRUE(a.Pixels());
    EXPECT_EQ(a.Pixels()->width, 5);
    EXPECT_EQ(a.Pixels()->height, 8);
    EXPECT_EQ(a.Pixels()->At(1, 1)[3], 0);  // the mask colour became transparent
    EXPECT_EQ(a.Pixels()->At(2, 1)[3], 255);
    EXPECT_FLOAT_EQ(a.Advance(), 5 + 2);
    int x, y, w, h;
    a.GetRect(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 8);

    const TChaosFontGlyph& b = font.Glyph(font.CharToGlyph('b'));
    ASSERT_TRUE(b.Pixels());
    EXPECT_EQ(b.Pixels()->width, 6);
    // Sheet cells are 8 wide here, so 'b' pixel 2 is sheet column 7 (frame 0, red 10) and pixel 3
    // is column 8 (frame 1, red 20).
    EXPECT_EQ(b.Pixels()->At(2, 0)[0], 10);  // column 7: still frame 0
    EXPECT_EQ(b.Pixels()->At(3, 0)[0], 20);  // column 8: frame 1
    const TChaosFontGlyph& c = font.Glyph(font.CharToGlyph('c'));
    ASSERT_TRUE(c.Pixels());
    // 'c' is clipped to the sheet: 16 - 12 = 4 wide and 8 - 2 = 6 high. Its advance still uses the
    // record's 100.
    EXPECT_EQ(c.Pixels()->width, 4);
    EXPECT_EQ(c.Pixels()->height, 6);
    EXPECT_FLOAT_EQ(c.Advance(), 100 + 2);

    // A record count far beyond the file loads the records that are there.
    TMetricsBytes greedy;
    greedy.Int(0).Int(0).Int(0).Int(0).Int(0).Int(std::numeric_limits<int32_t>::max());
    // The cut at 36 + 24 keeps the nine-int header, all 16 bytes of the 'a' record and only 8
    // bytes of 'b'.
    greedy.Int(8).Int(6).Int(0).Int('a').Int(0).Int(0).Int(5).Int('b').Int(5).Cut(36 + 24);
    ASSERT_TRUE(greedy.Write(dir + "/candy.dat"));
    imageFont = TBitmapFont::LoadCandy(dir + "/candy.png", 0, 0);
    ASSERT_TRUE(imageFont);
    const auto& partial = static_cast<const TChaosFont&>(imageFont->Source());
    // Glyphs is indexed by code - 32, the same mapping CharToGlyph uses.
    EXPECT_TRUE(partial.Glyphs[size_t('a' - 32)]);
    EXPECT_FALSE(partial.Glyphs[size_t('b' - 32)]);
}

TEST_F(ChaosFontTest, AutoSizedSheetsMeasureTheirCellsOrUseTheFixedWidth) {
    // Three 8 x 8 cells: 'A' has pixels in columns 2..5, the control code's cell is skipped,
    // 'B' is empty; the fourth character has no cell on the sheet.
    TPixmap sheet(24, 8);
    for (int y = 1; y < 7; ++y) {
        for (int x = 2; x <= 5; ++x) {
            sheet.At(x, y)[3] = 255;
        }
    }
    ASSERT_TRUE(SavePng(dir + "/auto.png", sheet));
    const std::string characters =
        "A\x10"
        "BC";

    auto imageFont = TBitmapFont::LoadBitmapFont(dir + "/auto.png", 8, 8, 3, characters, 1, 0);
    ASSERT_TRUE(imageFont);
    const auto& measured = static_cast<const TChaosFont&>(imageFont->Source());
    EXPECT_EQ(measured.Height(), 8);
    EXPECT_EQ(measured.Style(), 1024);
    // The space's advance is 3 in this load.
    EXPECT_FLOAT_EQ(measured.Glyph(0).Advance(), 3);
    int x, y, w, h;
    const TChaosFontGlyph& a = measured.Glyph(measured.CharToGlyph('A'));
    a.GetRect(x, y, w, h);
    // The first inked column of 'A' is 2, and it shows up as x = -2. The advance is the width 3
    // plus spacing 1.
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, -8);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 8);
    EXPECT_FLOAT_EQ(a.Advance(), 3 + 1);
    const TChaosFontGlyph& b = measured.Glyph(measured.CharToGlyph('B'));
    b.GetRect(x, y, w, h);
    EXPECT_EQ(x, 0);
    // 'B''s cell has no ink: width 0, and only the spacing 1 moves the pen.
    EXPECT_EQ(w, 0);
    EXPECT_FLOAT_EQ(b.Advance(), 1);
    // The control code still uses up the second cell, so 'B' gets the third and 'C' finds no cell
    // at all.
    EXPECT_EQ(&measured.Glyph(measured.CharToGlyph('C')), &measured.NullGlyph);

    // With FLAG_FIXED_WIDTH the cell is not measured: x is 0, width 8, advance 8 with no spacing.
    // Style goes from 1024 to 1025.
    imageFont = TBitmapFont::LoadBitmapFont(dir + "/auto.png", 8, 8, 3, characters, 1,
                                            TChaosFont::FLAG_FIXED_WIDTH);
    ASSERT_TRUE(imageFont);
    const auto& fixed = static_cast<const TChaosFont&>(imageFont->Source());
    EXPECT_EQ(fixed.Style(), 1025);
    fixed.Glyph(fixed.CharToGlyph('A')).GetRect(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -8);
    EXPECT_EQ(w, 8);
    EXPECT_FLOAT_EQ(fixed.Glyph(fixed.CharToGlyph('A')).Advance(), 8);  // no spacing
}

TEST_F(ChaosFontTest, MissingFilesShowTheErrorBoxAndOtherImageTypesAreDeclined) {
    // Each missing file adds one notification. The capture group is the path the loader could not
    // find.
    const std::regex message(R"(ChaosFont @ [0-9]+ > ERROR: File (.*) Not found\.\.\.)");
    std::smatch match;

    // With neither file present the message names the .suc, so the metrics file is looked for
    // first.
    EXPECT_FALSE(TBitmapFont::Load(dir + "/nothing.png", 4, 0));
    ASSERT_EQ(platform->Notifications().size(), 1u);
    ASSERT_TRUE(std::regex_match(platform->Notifications()[0], match, message));
    EXPECT_EQ(match[1], dir + "/nothing.suc");

    ASSERT_TRUE(Header(8, 4).Write(dir + "/lonely.suc"));
    // With the .suc present, the missing sheet is what gets reported.
    EXPECT_FALSE(TBitmapFont::Load(dir + "/lonely.png", 4, 0));
    ASSERT_EQ(platform->Notifications().size(), 2u);
    ASSERT_TRUE(std::regex_match(platform->Notifications()[1], match, message));
    EXPECT_EQ(match[1], dir + "/lonely.png");

    // A source without "." looks for plain ".suc".
    EXPECT_FALSE(TBitmapFont::Load("nodot", 0, 0));
    ASSERT_TRUE(std::regex_match(platform->Notifications()[2], match, message));
    // The path up to the last "." is kept, so a source without one leaves just ".suc".
    EXPECT_EQ(match[1], ".suc");

    // A sheet that is there but is no image: its own message, and no font.
    ASSERT_TRUE(Header(8, 4).Write(dir + "/broken.suc"));
    // The file starts like a PNG but is not one: the load fails and adds a fourth notification.
    ASSERT_TRUE(WriteFileAtomic(dir + "/broken.png", "\x89PNG but not really"));
    EXPECT_FALSE(TBitmapFont::Load(dir + "/broken.png", 4, 0));
    ASSERT_EQ(platform->Notifications().size(), 4u);
    EXPECT_NE(platform->Notifications()[3].find("broken.png is not a readable image"),
              std::string::npos);

    // Not one of the image types: the loader declines without a word.
    ASSERT_TRUE(Header(8, 4).Write(dir + "/sheet.suc"));
    ASSERT_TRUE(WriteFileAtomic(dir + "/sheet.gif", "GIF89a"));
    EXPECT_FALSE(TBitmapFont::Load(dir + "/sheet.gif", 4, 0));
    // Both the .gif and the upper-case ".PNG" are declined, and the notification count stays at 4.
    EXPECT_FALSE(TBitmapFont::Load(dir + "/sheet.PNG", 4, 0));
    EXPECT_EQ(platform->Notifications().size(), 4u);
}

}  // namespace
