#include <cstdlib>
#include <functional>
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
                p[0] = uint8_t(60 + x * 5);
                p[1] = uint8_t(40 + y * 8);
                p[2] = 200;
                p[3] = uint8_t(x < 3 ? 90 : 255);
            }
        }
        auto image = platform->CreateImageFromPixmap(pixmap);
        image->SetHandle(4, 3);
        return image;
    }

    TPixmap Frame(int blend, const std::function<void()>& draw) {
        platform->SetClsColor(30, 60, 90);
        platform->Cls();
        platform->SetBlend(blend);
        draw();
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
                const bool touched = a[0] != 30 || a[1] != 60 || a[2] != 90;
                drawn += touched ? 1 : 0;
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
                }
                different += worst > 12 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 2000);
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
    TSpriteDraw sprite{100, 100, 10, 10, 0, 255, 255, 255, 1};  // 200 x 120 around (120, 100)
    const TPixmap frame = Frame(BLEND_ALPHA, [&] {
        platform->SetViewport(100, 100, 50, 50);
        platform->SetOrigin(20, 0);
        platform->DrawImageBatch(*image, &sprite, 1);
        platform->SetViewport(0, 0, 800, 600);
        platform->SetOrigin(0, 0);
    });
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 7) {
            const bool inViewport = x >= 100 && x < 150 && y >= 100 && y < 150;
            const uint8_t* p = frame.At(x, y);
            EXPECT_EQ(p[2] != 90, inViewport) << x << "," << y;
        }
    }
}

}  // namespace
