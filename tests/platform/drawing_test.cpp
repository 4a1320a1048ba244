/*
 * Checks the headless platform's drawing against pixels read back with GrabFrame. It covers PNG
 * saving, loading and truncated decoding, optional window icons, tint, alpha and blend arithmetic,
 * and that the opaque shortcut gives frames identical to full blending. It also covers handles,
 * scale, rotation and viewport clipping, rectangles, lines and the built-in text, pixel-exact
 * collision, the virtual clock, seeded random numbers, which URLs open, and the letterbox fit.
 * Pixmaps are RGBA, with byte 3 as alpha.
 */
#include <cmath>
#include <string>

#include "platform/image.h"
#include "platform/platform.h"
#include "platform/stream.h"
#include "test_support.h"

namespace {

class DrawingTest : public HeadlessTest {
  protected:
    // A w x h image filled with one colour, made in the test.
    TImagePtr Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Each pixel is four bytes, red, green, blue and alpha, set through At(x, y).
        auto pixmap = std::make_shared<TPixmap>(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = pixmap->At(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = a;
            }
        }
        return platform->CreateImageFromPixmap(pixmap);
    }
};

TEST_F(DrawingTest, PngRoundTripThroughLibpng) {
    const std::string dir = MakeTempDir("png");
    TPixmap pixmap(3, 2);
    // i runs row by row over 3 x 2. Alpha i*50 spans 0 to 250, so pixel 0 is fully transparent and
    // its colour must still come back unchanged.
    for (int i = 0; i < 6; ++i) {
        uint8_t* p = pixmap.At(i % 3, i / 3);
        p[0] = uint8_t(i * 40);
        p[1] = uint8_t(255 - i * 40);
        p[2] = 7;
        p[3] = uint8_t(i * 50);
    }
    ASSERT_TRUE(SavePng(dir + "/small.png", pixmap));
    TPixmap back;
    ASSERT_TRUE(LoadPng(dir + "/small.png", back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, pixmap.pixels);

    // 1 x 1 cells in a 3-wide image count row by row, so cell 3 is at (0, 1). Asking for cells
    // beyond the six that exist gives null.
    auto strip = platform->LoadAnimImage(dir + "/small.png", 1, 1, 2, 3);
    ASSERT_TRUE(strip);
    int x = -1, y = -1;
    ASSERT_TRUE(strip->CellOrigin(1, x, y));
    EXPECT_EQ(x, 0);  // cell 3 starts the second row
    EXPECT_EQ(y, 1);
    EXPECT_FALSE(platform->LoadAnimImage(dir + "/small.png", 1, 1, 4, 3));  // past the end
}

TEST_F(DrawingTest, DamagedOrMissingPngGivesNull) {
    const std::string dir = MakeTempDir("badpng");
    EXPECT_FALSE(platform->LoadImage(dir + "/missing.png"));
    TPixmap pixmap(4, 4);
    ASSERT_TRUE(SavePng(dir + "/good.png", pixmap));
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir + "/good.png", bytes));
    // The cuts fall inside the signature, in the first chunk, in the middle and just before the
    // end, and every truncated buffer must be refused.
    for (size_t cut : {size_t(4), size_t(20), bytes.size() / 2, bytes.size() - 5}) {
        TPixmap out;
        EXPECT_FALSE(DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), cut, out))
            << "cut at " << cut;
    }
}

TEST_F(DrawingTest, WindowIconIsOptional) {
    const std::string dir = MakeTempDir("icon");
    // Starts like a PNG but is not one.
    ASSERT_TRUE(WriteFileAtomic(dir + "/broken.png", "\x89PNG not really"));
    EXPECT_FALSE(platform->SetWindowIcon(dir + "/missing.png"));
    EXPECT_FALSE(platform->SetWindowIcon(dir + "/broken.png"));
    EXPECT_TRUE(platform->SetWindowIcon(std::string(BILGEWIND_TEST_ROOT) +
                                        "/gfx/icon/captain-bilgewind-64.png"));
    // Icon failures must not stop the display from opening.
    EXPECT_TRUE(platform->OpenDisplay(800, 600, false));
}

TEST_F(DrawingTest, ImageColourAlphaAndBlendModes) {
    // The grey background of 100 is the base for the blend arithmetic below.
    platform->SetClsColor(100, 100, 100);
    platform->Cls();
    auto white = Solid(10, 10, 255, 255, 255);
    platform->SetColor(255, 0, 0);
    platform->DrawImage(*white, 0, 0);  // tinted red
    platform->SetColor(255, 255, 255);
    platform->SetAlpha(0.5f);
    platform->DrawImage(*white, 20, 0);  // half over grey
    platform->SetAlpha(1);
    platform->SetBlend(BLEND_LIGHT);
    platform->DrawImage(*Solid(10, 10, 50, 50, 50), 40, 0);
    platform->SetBlend(BLEND_SHADE);
    platform->DrawImage(*Solid(10, 10, 128, 128, 128), 60, 0);
    platform->SetBlend(BLEND_ALPHA);
    const TPixmap frame = platform->GrabFrame();
    EXPECT_EQ(frame.At(5, 5)[0], 255);
    EXPECT_EQ(frame.At(5, 5)[1], 0);
    // White at alpha 0.5 over 100 gives 100 + (255 - 100) * 0.5 = 177.5, about 178.
    EXPECT_NEAR(frame.At(25, 5)[0], 178, 2);
    // BLEND_LIGHT adds: 100 + 50 = 150.
    EXPECT_NEAR(frame.At(45, 5)[0], 150, 2);
    // BLEND_SHADE multiplies: 100 * 128 / 255 is about 50.
    EXPECT_NEAR(frame.At(65, 5)[0], 50, 2);
    EXPECT_EQ(frame.At(15, 5)[0], 100);  // untouched between images
}

// Opaque fills and all-opaque images skip blending, and translucent fills are blended by our
// own loop; every way of drawing them must still give the very pixels the renderer gives.
TEST_F(DrawingTest, ShortcutsKeepFramesIdentical) {
    auto gradient = std::make_shared<TPixmap>(37, 23);
    for (int y = 0; y < gradient->height; ++y) {
        for (int x = 0; x < gradient->width; ++x) {
            uint8_t* p = gradient->At(x, y);
            // Values stay under 256 for this size, and alpha 255 everywhere makes the image
            // all-opaque.
            p[0] = uint8_t(x * 7);
            p[1] = uint8_t(y * 11);
            p[2] = uint8_t((x ^ y) * 5);
            p[3] = 255;
        }
    }
    auto speckled = std::make_shared<TPixmap>(*gradient);
    // One alpha of 254 takes the whole image off the all-opaque path.
    speckled->At(3, 4)[3] = 254;  // one translucent pixel: blended as usual
    auto opaque = platform->CreateImageFromPixmap(gradient);
    auto sharp = platform->CreateImageFromPixmap(gradient);
    sharp->flags = 0;  // nearest-neighbour scaling
    auto translucent = platform->CreateImageFromPixmap(speckled);

    // Draws the same scene each time and returns the frame, so the only difference between the two
    // runs is the shortcut setting.
    auto drawScene = [&] {
        platform->SetClsColor(40, 90, 140);
        platform->Cls();
        platform->SetColor(255, 255, 255);
        platform->SetAlpha(0.5f);
        platform->DrawRect(0, 0, 400, 300);  // a half-lit backdrop to draw over
        platform->SetAlpha(1);
        platform->SetColor(200, 30, 60);
        platform->DrawRect(10.5f, 10.25f, 50.5f, 30.75f);
        platform->DrawLine(0, 100, 799, 130);
        platform->DrawOval(100, 20, 60, 40);
        platform->SetRotation(30);
        platform->DrawRect(200, 40, 40, 20);
        platform->SetRotation(0);
        platform->SetBlend(BLEND_SOLID);
        platform->DrawRect(300, 10, 20, 20);
        platform->SetBlend(BLEND_ALPHA);
        // Translucent fills: fractions, negative and tiny sizes, the frame's edges, a
        // viewport and a moved origin.
        const float fills[][4] = {{420.5f, 5.75f, 90.25f, 60.5f}, {-10.5f, 250, 30.7f, 20},
                                  {790.2f, 590.9f, 40, 40},       {500, 80, 0.4f, 0.2f},
                                  {620, 90, -30.5f, -20.25f},     {-3, -3, 2.5f, 900}};
        // Alphas near 0 and 1 test rounding at the extremes. With six fills and five alphas, the
        // sixth fill reuses 0.004.
        const float alphas[] = {0.004f, 0.3f, 0.5f, 0.77f, 0.996f};
        for (size_t i = 0; i < std::size(fills); ++i) {
            platform->SetColor(250, int(40 * i), 10);
            platform->SetAlpha(alphas[i % std::size(alphas)]);
            platform->DrawRect(fills[i][0], fills[i][1], fills[i][2], fills[i][3]);
        }
        platform->SetViewport(600, 20, 80, 40);
        platform->SetOrigin(15.5f, -3);
        platform->SetAlpha(0.6f);
        platform->DrawRect(560, 0, 150, 100);
        platform->SetOrigin(0, 0);
        platform->SetViewport(0, 0, 800, 600);
        platform->SetAlpha(1);
        for (const TImagePtr& image : {opaque, sharp, translucent}) {
            const float row = image == opaque ? 150 : image == sharp ? 300 : 450;
            platform->SetColor(255, 255, 255);
            platform->DrawImage(*image, 10, row);
            platform->SetColor(120, 200, 90);
            platform->DrawImage(*image, 60, row);
            platform->SetColor(255, 255, 255);
            platform->SetScale(2.5f, 1.75f);
            platform->DrawImage(*image, 110, row);
            platform->SetScale(-1, 1);
            platform->DrawImage(*image, 250, row);
            platform->SetScale(1, 1);
            platform->SetRotation(20);
            platform->DrawImage(*image, 300, row);
            platform->SetRotation(0);
            platform->DrawSubImageRect(*image, 360, row, 50, 30, 4, 3, 20, 15);
            platform->SetAlpha(0.6f);
            platform->DrawImage(*image, 430, row);
            platform->SetAlpha(1);
            platform->SetBlend(BLEND_LIGHT);
            platform->DrawImage(*image, 480, row);
            platform->SetColor(90, 30, 200);
            platform->DrawImage(*image, 530.5f, row + 0.75f);
            platform->SetBlend(BLEND_ALPHA);
            // Tinted and faded copies at fractions, over the frame's edges and in a viewport.
            platform->SetColor(255, 180, 20);
            platform->SetAlpha(0.45f);
            platform->DrawImage(*image, -10.5f, row + 30.5f);
            platform->DrawImage(*image, 785.25f, row - 0.5f);
            platform->SetAlpha(1);
            platform->DrawImage(*image, 580.75f, row + 10.25f);
            platform->DrawImage(*image, 610, -10.6f);
            platform->SetViewport(640, int(row), 20, 12);
            platform->DrawSubImageRect(*image, 630.5f, row - 2, 30, 15, 2, 1, 30, 15);
            platform->SetViewport(0, 0, 800, 600);
            platform->SetColor(255, 255, 255);
        }
        return platform->GrabFrame();
    };
    // Without the shortcut everything takes the general blend path. The two frames must match in
    // every byte.
    platform->SetOpaqueShortcut(false);
    const TPixmap blended = drawScene();
    platform->SetOpaqueShortcut(true);
    const TPixmap shortcut = drawScene();
    ASSERT_EQ(blended.pixels.size(), shortcut.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < blended.pixels.size(); ++i) {
        differing += blended.pixels[i] != shortcut.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(DrawingTest, HandleScaleRotationAndViewport) {
    platform->Cls();
    auto image = Solid(20, 10, 0, 255, 0);
    image->MidHandle();
    platform->SetScale(2, 2);
    // A 20 x 10 image with its handle in the middle, at scale 2, is 40 x 20, centred on (100,
    // 100).
    platform->DrawImage(*image, 100, 100);  // covers 80..120 x 90..110
    platform->SetScale(1, 1);
    platform->SetRotation(90);
    // Rotated by 90 degrees it is 10 wide and 20 tall.
    platform->DrawImage(*image, 300, 100);  // covers 295..305 x 90..110
    platform->SetRotation(0);
    platform->SetViewport(500, 0, 10, 600);
    // Unclipped it would span 490 to 510, and the viewport keeps only 500 to 510.
    platform->DrawImage(*image, 500, 100);  // only 500..510 shows
    platform->SetViewport(0, 0, 800, 600);
    const TPixmap frame = platform->GrabFrame();
    EXPECT_EQ(frame.At(82, 92)[1], 255);
    EXPECT_EQ(frame.At(78, 100)[1], 0);
    EXPECT_EQ(frame.At(300, 92)[1], 255);
    EXPECT_EQ(frame.At(290, 100)[1], 0);
    EXPECT_EQ(frame.At(505, 100)[1], 255);
    EXPECT_EQ(frame.At(495, 100)[1], 0);
}

TEST_F(DrawingTest, RectLineAndBuiltinText) {
    platform->Cls();
    platform->SetColor(0, 0, 255);
    platform->DrawRect(10, 10, 5, 5);
    platform->DrawLine(0, 50, 799, 50);
    platform->SetColor(255, 255, 255);
    platform->DrawText("HELLO", 100, 100);
    EXPECT_GT(platform->TextWidth("HELLO"), 20);
    EXPECT_GT(platform->TextHeight("HELLO"), 5);
    const TPixmap frame = platform->GrabFrame();
    EXPECT_EQ(frame.At(12, 12)[2], 255);
    // A rect at 10 with width 5 covers 10 to 14, so 16 is outside.
    EXPECT_EQ(frame.At(16, 12)[2], 0);
    EXPECT_EQ(frame.At(400, 50)[2], 255);
    int lit = 0;
    // White text lights red at 255, and the count only shows that text was drawn somewhere near
    // (100, 100).
    for (int y = 95; y < 120; ++y) {
        for (int x = 100; x < 150; ++x) {
            lit += frame.At(x, y)[0] == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 40);
}

TEST_F(DrawingTest, PixelExactCollisionFollowsAlphaAndTransform) {
    // A ring: opaque border, transparent middle.
    auto pixmap = std::make_shared<TPixmap>(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool border = x < 3 || y < 3 || x >= 17 || y >= 17;
            pixmap->At(x, y)[3] = border ? 255 : 0;
        }
    }
    auto ring = platform->CreateImageFromPixmap(pixmap);
    auto dot = Solid(2, 2, 255, 255, 255);
    // The ring at (100, 100) has a 3-pixel border, which leaves the hole at 103 to 116. A 2 x 2
    // dot at (109, 109) lies wholly inside the hole.
    TDrawnImage a{ring.get(), 100, 100, 0, 0, 1, 1};
    TDrawnImage b{dot.get(), 109, 109, 0, 0, 1, 1};
    EXPECT_FALSE(platform->ImagesCollide(a, b));  // in the hole
    b.x = 101;
    EXPECT_TRUE(platform->ImagesCollide(a, b));  // on the border
    b.x = 130;
    EXPECT_FALSE(platform->ImagesCollide(a, b));
    // At scale 2 the border is 6 pixels, so the hole spans 106 to 133. (130, 130) is in the hole
    // and y 137 is in the bottom border.
    a.scaleX = a.scaleY = 2;  // ring now spans 100..140: the dot at 130 sits in the hole
    b.x = 130;
    b.y = 130;
    EXPECT_FALSE(platform->ImagesCollide(a, b));
    b.y = 137;
    EXPECT_TRUE(platform->ImagesCollide(a, b));
}

TEST_F(DrawingTest, VirtualClockAndSeededRandom) {
    const int start = platform->Millisecs();
    for (int i = 0; i < 60; ++i) {
        platform->Flip(true);
    }
    // 60 flips at 60 per second move the clock by exactly 1000 ms.
    EXPECT_EQ(platform->Millisecs() - start, 1000);
    platform->SeedRnd(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(platform->Rand(-3, 3));
        EXPECT_GE(first.back(), -3);
        EXPECT_LE(first.back(), 3);
    }
    platform->SeedRnd(7);
    for (int i = 0; i < 20; ++i) {
        // With the same seed, bounds given in the other order give the same sequence.
        EXPECT_EQ(platform->Rand(3, -3), first[size_t(i)]);
    }
}

TEST_F(DrawingTest, UrlsOnlyForTheWeb) {
    // Only the web URL is accepted and recorded. A file URL, an option-like argument and a URL
    // with a space are refused.
    EXPECT_TRUE(platform->OpenURL("https://example.org/bilgewind"));
    EXPECT_FALSE(platform->OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(platform->OpenURL("--help"));
    EXPECT_FALSE(platform->OpenURL("http://a b"));
    ASSERT_EQ(platform->OpenedUrls().size(), 1u);
}

// The window shows the 800 x 600 frame as large as it fits, centred, the rest black bars.
TEST(LetterboxTest, FitsTheFrameCentredWithItsShape) {
    struct TCase {
        int outW, outH;
        TLetterbox expected;
    };
    // Scale is min(outW / 800, outH / 600). For 1000 x 500 that is 0.833, giving 666 x 500 at x =
    // (1000 - 666) / 2 = 167. For 801 x 601 the width ratio wins, giving 801 x 600, and the
    // leftover pixel in height gives y 0.
    const TCase cases[] = {
        {800, 600, {0, 0, 800, 600}},        // the window of the frame's own size
        {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
        {1024, 1024, {0, 128, 1024, 768}},   // square: bars above and below
        {1000, 500, {167, 0, 666, 500}},
        {801, 601, {0, 0, 801, 600}},  // a pixel more each way: no bar of half a pixel
        {400, 300, {0, 0, 400, 300}},  // smaller than the frame
        {0, 0, {0, 0, 1, 1}},          // a minimised window: nothing divides by zero
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        const TLetterbox box = FitLetterbox(c.outW, c.outH, 800, 600);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.w, c.expected.w);
        EXPECT_EQ(box.h, c.expected.h);
    }
}

}  // namespace
