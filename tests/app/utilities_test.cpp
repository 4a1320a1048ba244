/*
 * Tests the string, time, tween, font and image helpers, the last two drawing through the headless
 * platform and reading its grabbed frame back pixel by pixel.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/simple_tween.h"
#include "app/util_font.h"
#include "app/util_image.h"
#include "app/util_string.h"
#include "app/util_time_formatter.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

TEST(UtilString, SplitKeepsEveryEmptyPiece) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V parts;
    };
    // Splitting yields one more piece than there are separators, so empty text gives one empty
    // piece and a lone separator gives two.
    const Case cases[] = {
        {"a|b|c", V{"a", "b", "c"}},
        {"a||b", V{"a", "", "b"}},
        {"a|", V{"a", ""}},
        {"|a", V{"", "a"}},
        {"abc", V{"abc"}},
        {"", V{""}},
        {"|", V{"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TUtilString::Split(c.text, "|"), c.parts) << '"' << c.text << '"';
    }
}

// One idea of white space for every reader: codes up to 32 go, the accented letters of
// ISO 8859-1 (negative as char) and its no-break space stay.
TEST(UtilString, TrimTakesControlCharactersAndSpacesOnly) {
    const struct {
        std::string text, trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\x01 a b\x1f", "a b"},
        {"\tGr\xfc\xdf\xe9 ", "Gr\xfc\xdf\xe9"},
        {"\xa0x\xa0", "\xa0x\xa0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TUtilString::Trim(c.text), c.trimmed) << c.text;
    }
}

TEST(UtilTimeFormatter, SplitsADuration) {
    // 3725000 ms is 3725 s, which splits as 1 h, 2 min and 5 s.
    const TUtilTimeFormatter t = TUtilTimeFormatter::Create(3725000);
    EXPECT_EQ(t.GetHours(), 1);
    EXPECT_EQ(t.GetMinutes(), 2);
    EXPECT_EQ(t.GetSeconds(), 5);
    TUtilTimeFormatter u;
    u.SetTime(59999);  // whole seconds only
    // The time field holds whole seconds, so 59999 ms is cut to 59, not rounded to 60.
    EXPECT_EQ(u.time, 59);
    EXPECT_EQ(u.GetMinutes(), 0);
    u.SetTime(90061000);  // 25 h 1 min 1 s
    // Hours do not wrap at a day: 90061 s gives 25 h.
    EXPECT_EQ(u.GetHours(), 25);
    EXPECT_EQ(u.GetMinutes(), 1);
    EXPECT_EQ(u.GetSeconds(), 1);
}

TEST(SimpleTween, ValueLagsTheStepByOneUpdate) {
    TSimpleTween tween = TSimpleTween::Create(10, 50, 25);  // four updates of 25 %
    tween.Update();
    // The first update still reports the start value, because GetValue lags the step by one
    // update.
    EXPECT_FLOAT_EQ(tween.GetValue(), 10);
    tween.Update();
    // At a quarter the smooth step 3t²−2t³ gives 0.1875−0.03125 = 0.15625 of the 40-wide range.
    EXPECT_FLOAT_EQ(tween.GetValue(), 10 + 40 * 0.15625f);  // smooth step at a quarter
    tween.Update();
    // At a half the smooth step is exactly 0.5, so the value is 10 + 20 = 30.
    EXPECT_FLOAT_EQ(tween.GetValue(), 30);
    tween.Update();
    EXPECT_TRUE(tween.IsFinished());
    // The value still shows the three-quarter step, 10 + 40 × 0.84375 = 43.75, which is under 50.
    EXPECT_LT(tween.GetValue(), 50);  // finished, but one step short of the end
    tween.Update();
    EXPECT_FLOAT_EQ(tween.GetValue(), 50);
    tween.Reset();
    EXPECT_FALSE(tween.IsFinished());
}

class UtilDrawTest : public HeadlessTest {
  protected:
    // Every byte of the pixmap is set to 255, so every pixel of the tile comes out fully lit.
    TImagePtr Solid(int w, int h) {
        auto pixmap = std::make_shared<TPixmap>(w, h);
        for (size_t i = 0; i < pixmap->pixels.size(); ++i) {
            pixmap->pixels[i] = 255;
        }
        return platform->CreateImageFromPixmap(pixmap);
    }
    void Clear() {
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
    }
    // Only the first channel is read, and a pixel counts as lit above half of full brightness.
    static bool Lit(const TPixmap& frame, int x, int y) { return frame.At(x, y)[0] > 128; }
    // Rows of the frame with any lit pixel in the columns [x0, x1).
    static std::vector<int> InkRows(const TPixmap& frame, int x0, int x1) {
        std::vector<int> rows;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (Lit(frame, x, y)) {
                    rows.push_back(y);
                    // Stopping at the first lit pixel adds each row only once, so the rows come
                    // out in ascending order.
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(UtilDrawTest, WordWrapHeight) {
    const int h = platform->TextHeight("Ay");
    ASSERT_GT(h, 0);
    // The width of "aa bb" fits exactly those two words on one line, so a third word has to wrap.
    const int wide = platform->TextWidth("aa bb");
    const int narrow = platform->TextWidth("next");
    struct Case {
        std::string text;
        int maxWidth;
        float spacing;
        int height;
    };
    const Case cases[] = {
        {"aa bb", wide, 1.0f, h},
        {"aa bb cc", wide, 1.0f, 2 * h},  // "cc" wraps
        {"aa bb cc", 10000, 1.0f, h},
        {"a\nb", 10000, 1.5f, 2 * int(h * 1.5f)},  // each line's step truncated
        {"a\r\nb", 10000, 1.0f, 3 * h},            // CR and LF both break
        // A lone word too wide wraps before itself: one line lower, and what follows
        // starts two lines lower.
        {"wordwordword", narrow, 1.0f, 2 * h},
        {"wordwordword\nnext", narrow, 1.0f, 3 * h},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TUtilFont::GetHeight(c.text, c.maxWidth, c.spacing), c.height)
            << '"' << c.text << "\" in " << c.maxWidth;
    }
}

TEST_F(UtilDrawTest, TooWideWordIsDrawnOneLineLower) {
    const int h = platform->TextHeight("W");
    Clear();
    platform->SetColor(255, 255, 255);
    // At a maximum width of 5 the word wraps before itself, so its ink must lie between one and
    // two line heights below y = 100.
    TUtilFont::Draw("WWWWWW", 100, 100, 5, 1.0f);
    const std::vector<int> rows = InkRows(platform->GrabFrame(), 100, 300);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 100 + h);
    EXPECT_LT(rows.back(), 100 + 2 * h);
}

TEST_F(UtilDrawTest, DrawRepeatedTilesInsideTheViewportOnly) {
    const TImagePtr tile = Solid(4, 4);
    tile->SetHandle(2, 2);  // the fill ignores where the image's handle is
    Clear();
    // A viewport 30 wide cuts the 30-wide fill that starts at x = 10 off at column 30.
    platform->SetViewport(0, 0, 30, 800);
    TUtilImage::DrawRepeated(*tile, 10, 10, 30, 6, 0);
    int vx, vy, vw, vh;
    platform->GetViewport(vx, vy, vw, vh);
    // DrawRepeated sets its own viewport and restores the caller's afterwards.
    EXPECT_EQ(vw, 30);  // restored
    // The viewport is widened again before the frame is read back.
    platform->SetViewport(0, 0, 800, 600);
    const TPixmap frame = platform->GrabFrame();
    EXPECT_TRUE(Lit(frame, 10, 10));
    EXPECT_TRUE(Lit(frame, 29, 15));
    EXPECT_FALSE(Lit(frame, 30, 12));  // viewport edge
    // The fill covers rows 10 to 15, so row 16 lies just below it.
    EXPECT_FALSE(Lit(frame, 12, 16));  // below the rectangle
    EXPECT_FALSE(Lit(frame, 9, 12));

    // A rectangle off the left edge loses that part.
    Clear();
    // The fill covers x from −5 to 2 and y from 0 to 2, so only columns 0 to 2 are left on screen.
    TUtilImage::DrawRepeated(*tile, -5, 0, 8, 3, 0);
    const TPixmap shifted = platform->GrabFrame();
    EXPECT_TRUE(Lit(shifted, 0, 0));
    EXPECT_TRUE(Lit(shifted, 2, 2));
    EXPECT_FALSE(Lit(shifted, 3, 0));
}

TEST_F(UtilDrawTest, StrippedImageErrors) {
    const std::string dir = MakeTempDir("strip");
    // A 12-pixel-wide sheet split into 3 frames gives frames 4 wide with the full height of 5.
    TPixmap pixmap(12, 5);
    ASSERT_TRUE(SavePng(dir + "/strip.png", pixmap));
    const TImagePtr strip = TUtilImage::LoadStrippedImage(dir + "/strip.png", 3);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), 4);
    EXPECT_EQ(strip->Height(), 5);
    EXPECT_EQ(strip->Frames(), 3);
    try {
        TUtilImage::LoadStrippedImage(dir + "/none.png", 3);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        // A missing file throws runtime_error whose message names the path exactly as it was
        // passed.
        EXPECT_EQ(error.what(), "File " + dir + "/none.png not found!");
    }
    // A frame count of zero is refused with runtime_error as well.
    EXPECT_THROW(TUtilImage::LoadStrippedImage(dir + "/strip.png", 0), std::runtime_error);
}

}  // namespace
