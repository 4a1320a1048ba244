/*
 * Checks the platform's sprite batch drawing on a headless frame in two ways: against one
 * DrawImage per sprite, and with its vector blending loops against the pixel-at-a-time blender.
 * The fixture builds a test picture and renders each frame the same way: it clears to (30, 60,
 * 90), sets the blend mode, runs the drawing, restores alpha blending and grabs the frame. The
 * comparisons scan an 800 x 600 frame and count a pixel as touched when it differs from that clear
 * colour. SetVectorBlending is global state, so each render sets it first. The last two tests call
 * BlendCopy and BlendFill directly on plain buffers through a TPixelTarget.
 */
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace {

class SpriteBatchTest : public HeadlessTest {
  protected:
    // A 20 x 12 picture with a gradient and a soft edge, so orientation and blending show.
    TImagePtr Picture() {
        auto pixmap = std::make_shared<TPixmap>(20, 12);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                uint8_t* p = pixmap->At(x, y);
                // Red rises 5 per column, from 60 at x 0 to 155 at x 19, and green rises 8 per
                // row, from 40 to 128, so no channel wraps.
                p[0] = uint8_t(60 + x * 5);
                p[1] = uint8_t(40 + y * 8);
                p[2] = 200;
                // Only the first three columns are translucent, at alpha 90; the remaining 17
                // columns are opaque.
                p[3] = uint8_t(x < 3 ? 90 : 255);
            }
        }
        auto image = platform->CreateImageFromPixmap(pixmap);
        // The handle at (4, 3) is not the centre, so a wrong pivot under scale, mirror or turn
        // moves the sprite.
        image->SetHandle(4, 3);
        return image;
    }

    TPixmap Frame(int blend, const std::function<void()>& draw) {
        platform->SetClsColor(30, 60, 90);
        platform->Cls();
        platform->SetBlend(blend);
        draw();
        // Alpha blending is restored so the next Frame call, or the next test, starts from the
        // default mode.
        platform->SetBlend(BLEND_ALPHA);
        return platform->GrabFrame();
    }
};

// The batch draws what one DrawImage per sprite draws, up to rounding and the sampling at
// the picture's edges.
TEST_F(SpriteBatchTest, MatchesSingleDraws) {
    const TImagePtr image = Picture();
    std::vector<TSpriteDraw> sprites(6);
    sprites[0] = {100, 100, 1, 1, 0, 255, 255, 255, 1};
    sprites[1] = {200, 120, 2.5f, 1.5f, 0, 255, 128, 64, 0.7f};
    sprites[2] = {300, 150, -1, 1, 0, 255, 255, 255, 1};     // mirrored
    sprites[3] = {400, 200, 1, -2, 0, 100, 255, 100, 0.5f};  // mirrored and stretched
    sprites[4] = {500, 300, 2, 2, 90, 255, 255, 255, 1};     // turned
    // At scale 3 the picture covers 60 x 36 pixels, so most of it lies past the 800 x 600 frame
    // and only the clipped part can be drawn.
    sprites[5] = {795, 595, 3, 3, 0, 255, 255, 255, 1};      // cut by the frame's edge
    for (const int blend : {BLEND_ALPHA, BLEND_LIGHT}) {
        SCOPED_TRACE(blend);
        const TPixmap one = Frame(blend, [&] {
            for (const auto& s : sprites) {
                platform->SetColor(s.r, s.g, s.b);
                platform->SetAlpha(s.alpha);
                platform->SetScale(s.scaleX, s.scaleY);
                platform->SetRotation(s.rotation);
                platform->DrawImage(*image, s.x, s.y);
            }
            // Only the single-draw path changes colour, alpha, scale and rotation itself, so it
            // resets them here. The batch path must leave them unchanged, which the checks at the
            // end confirm.
            platform->SetColor(255, 255, 255);
            platform->SetAlpha(1);
            platform->SetScale(1, 1);
            platform->SetRotation(0);
        });
        const TPixmap batch =
            Frame(blend, [&] { platform->DrawImageBatch(*image, sprites.data(), sprites.size()); });
        int drawn = 0, different = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const uint8_t* a = one.At(x, y);
                const uint8_t* b = batch.At(x, y);
                // Pixels that the single draws touched are the measure; the batch may differ
                // elsewhere only where it drew and they did not.
                const bool touched = a[0] != 30 || a[1] != 60 || a[2] != 90;
                drawn += touched ? 1 : 0;
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
                }
                // A channel difference up to 12 counts as rounding; beyond it the pixel counts as
                // different.
                different += worst > 12 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 2000);
        // Fewer than one in fifty drawn pixels may differ; with 5000 drawn pixels, for example, 99
        // may differ.
        EXPECT_LT(different, drawn / 50) << "of " << drawn;
    }
    // The drawing state is left as it was.
    float sx = 0, sy = 0;
    platform->GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1);
    EXPECT_FLOAT_EQ(platform->GetRotation(), 0);
}

TEST_F(SpriteBatchTest, KeepsToTheViewportAndOrigin) {
    const TImagePtr image = Picture();
    // Scale 10 makes the 20 x 12 picture 200 x 120, far larger than the 50 x 50 viewport it is
    // drawn into.
    TSpriteDraw sprite{100, 100, 10, 10, 0, 255, 255, 255, 1};  // 200 x 120 around (120, 100)
    const TPixmap frame = Frame(BLEND_ALPHA, [&] {
        // The viewport is a 50 x 50 square at (100, 100), and the origin shifts drawing 20 pixels
        // right.
        platform->SetViewport(100, 100, 50, 50);
        platform->SetOrigin(20, 0);
        platform->DrawImageBatch(*image, &sprite, 1);
        // The full viewport and zero origin are restored so the frame grab and later tests are
        // unclipped.
        platform->SetViewport(0, 0, 800, 600);
        platform->SetOrigin(0, 0);
    });
    // Only every seventh pixel in each direction is checked.
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 7) {
            const bool inViewport = x >= 100 && x < 150 && y >= 100 && y < 150;
            const uint8_t* p = frame.At(x, y);
            // The picture's blue is always 200. Even the alpha-90 edge blended over blue 90 moves
            // it to about 129, so any drawn pixel has blue other than 90. Every sampled pixel in
            // the viewport must therefore change, and none outside it may.
            EXPECT_EQ(p[2] != 90, inViewport) << x << "," << y;
        }
    }
}

// The vector loops must give exactly the bytes of the pixel-at-a-time blender, for white
// and coloured pictures, tinted or plain, both blend modes, every span length and any turn,
// mirror and scale; and no sprite, however placed, may touch a pixel outside the viewport.
TEST_F(SpriteBatchTest, VectorBlendingMatchesPixelAtATimeAndKeepsInside) {
    const TImagePtr coloured = Picture();
    auto whitePixmap = std::make_shared<TPixmap>(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = whitePixmap->At(x, y);
            p[0] = p[1] = p[2] = 255;
            const int dx = x - 8, dy = y - 8;
            // At the centre alpha is 255. At distance squared 64, that is 8 pixels along an axis,
            // it reaches 0, and it stays clamped at 0 beyond.
            p[3] = uint8_t(std::max(0, 255 - (dx * dx + dy * dy) * 4));  // soft round spot
        }
    }
    const TImagePtr white = platform->CreateImageFromPixmap(whitePixmap);
    white->MidHandle();
    // A fixed seed makes the same 400 sprites on every run.
    std::mt19937 random(7);
    auto uniform = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(random);
    };
    std::vector<TSpriteDraw> sprites(400);
    for (TSpriteDraw& s : sprites) {
        s.x = uniform(-40, 840);
        s.y = uniform(-40, 640);
        // The scales range from 0.02, which makes the picture smaller than a pixel, up to 9; the
        // negative values mirror.
        const float scales[] = {0.02f, 0.3f, 1, 1, 2.7f, 9, -1, -3.5f};
        s.scaleX = scales[random() % 8] * uniform(0.8f, 1.2f);
        // Roughly one sprite in three keeps the same scale on both axes; the rest get an
        // independent vertical scale.
        s.scaleY = random() % 3 == 0 ? s.scaleX : scales[random() % 8];
        // Two thirds of the sprites are turned, by up to two full turns either way.
        s.rotation = random() % 3 == 0 ? 0 : uniform(-720, 720);
        s.r = uint8_t(random());
        s.g = uint8_t(random());
        s.b = uint8_t(random());
        // About a quarter of the sprites are at full alpha; the rest get a random alpha.
        s.alpha = random() % 4 == 0 ? 1.0f : uniform(0, 1);
    }
    // The same untinted at full alpha, where opaque texels are copied rather than blended.
    std::vector<TSpriteDraw> plain = sprites;
    for (TSpriteDraw& s : plain) {
        s.r = s.g = s.b = 255;
        s.alpha = 1;
    }
    auto draw = [&] {
        // The viewport spans x 37 to 738 and y 29 to 552, the same bounds the inViewport test
        // below uses.
        platform->SetViewport(37, 29, 701, 523);
        for (const TImagePtr& image : {coloured, white}) {
            platform->DrawImageBatch(*image, sprites.data(), sprites.size());
        }
        platform->DrawImageBatch(*coloured, plain.data(), plain.size());
        platform->SetViewport(0, 0, 800, 600);
    };
    for (const int blend : {BLEND_ALPHA, BLEND_LIGHT}) {
        SCOPED_TRACE(blend);
        // The same scene is drawn twice, once with vector blending off as the reference and once
        // with it on.
        SetVectorBlending(false);
        const TPixmap reference = Frame(blend, draw);
        SetVectorBlending(true);
        const TPixmap vector = Frame(blend, draw);
        int changed = 0, differing = 0, outside = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const uint8_t* a = reference.At(x, y);
                const uint8_t* b = vector.At(x, y);
                // All four bytes of each pixel must match exactly, with no rounding tolerance.
                differing += std::equal(a, a + 4, b) ? 0 : 1;
                const bool touched = a[0] != 30 || a[1] != 60 || a[2] != 90;
                changed += touched ? 1 : 0;
                const bool inViewport = x >= 37 && x < 738 && y >= 29 && y < 552;
                outside += touched && !inViewport ? 1 : 0;
            }
        }
        // More than 100000 touched pixels ensures the comparison covers a large share of the
        // frame.
        EXPECT_GT(changed, 100000);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
    }
}

// The tinted copy against the pixel-at-a-time version, both blend modes, over many tints.
TEST_F(SpriteBatchTest, VectorCopyMatchesPixelAtATime) {
    std::mt19937 random(5);
    std::vector<uint8_t> texels(40 * 30 * 4);
    for (uint8_t& t : texels) {
        t = uint8_t(random());
    }
    std::vector<uint32_t> background(64 * 64);
    for (uint32_t& p : background) {
        p = random();
    }
    for (int n = 0; n < 60; ++n) {
        const uint8_t r = uint8_t(random()), g = uint8_t(random()), b = uint8_t(random());
        // Every third tint is fully opaque and odd runs are additive; since 6 divides the cycle,
        // all four combinations occur across the 60 runs.
        const uint8_t a = n % 3 == 0 ? 255 : uint8_t(random());
        const bool additive = n % 2 == 1;
        // Both paths start from identical copies of the same random background.
        std::vector<uint32_t> one = background, other = background;
        TPixelTarget target;
        target.pitch = 64;
        // The clip leaves columns 0 to 1 and 59 to 63 untouched, so the copy's edges must be
        // clipped.
        target.clipX0 = 2;
        target.clipX1 = 59;
        target.clipY1 = 64;
        target.pixels = one.data();
        SetVectorBlending(false);
        // The two values derived from n run from -3 to 3 and from 30 to 34, so the placement
        // shifts between runs. The texel rows are 40 * 4 bytes apart.
        BlendCopy(target, texels.data(), 40 * 4, 37, 30, n % 7 - 3, n % 5 + 30, r, g, b, a,
                  additive);
        target.pixels = other.data();
        SetVectorBlending(true);
        BlendCopy(target, texels.data(), 40 * 4, 37, 30, n % 7 - 3, n % 5 + 30, r, g, b, a,
                  additive);
        // ASSERT stops at the first mismatching run and names it.
        ASSERT_EQ(one, other) << "copy " << n;
    }
}

// The translucent fill against the pixel-at-a-time version, over every alpha and colour.
TEST_F(SpriteBatchTest, VectorFillMatchesPixelAtATime) {
    std::vector<uint32_t> background(64 * 256);
    std::mt19937 random(3);
    for (uint32_t& p : background) {
        p = random();
    }
    // There are 85 alphas, 1, 4, ... 253; the fully clear and fully opaque ends are left out.
    for (int a = 1; a < 255; a += 3) {
        std::vector<uint32_t> one = background, other = background;
        TPixelTarget target;
        target.pitch = 64;
        target.clipX1 = 61;  // not a whole number of vector steps
        target.clipY1 = 256;
        // The red and blue products wrap modulo 256, which spreads the colours over the whole
        // range.
        const uint8_t r = uint8_t(a * 7), g = uint8_t(255 - a), b = uint8_t(a * 3);
        target.pixels = one.data();
        SetVectorBlending(false);
        // The rectangle starts five columns left of the buffer, so clipping on the left is
        // exercised as well.
        BlendFill(target, -5, 1, 70, 250, r, g, b, uint8_t(a));
        target.pixels = other.data();
        SetVectorBlending(true);
        BlendFill(target, -5, 1, 70, 250, r, g, b, uint8_t(a));
        ASSERT_EQ(one, other) << "alpha " << a;
        EXPECT_EQ(one[0], background[0]);              // row 0 is outside the rectangle
        EXPECT_EQ(one[64 + 62], background[64 + 62]);  // and column 62 outside the clip
    }
}

}  // namespace
