// The particle sprites are clear at their border, painted and as shipped in the game root:
// a scaled-up sprite must not show its square.
#include "particles/particle_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

TEST(ParticleSprites, EverySpriteIsClearAtItsBorder) {
    for (const std::string& name : ParticleSpriteNames()) {
        const TPixmap painted = PaintParticleSprite(name);
        EXPECT_EQ(BorderAlpha(painted), 0) << name << " as painted";
        TPixmap shipped;
        const std::string path =
            std::string(BILGEWIND_TEST_ROOT) + "/gfx/particles/" + name + ".png";
        ASSERT_TRUE(LoadPng(path, shipped)) << path;
        EXPECT_EQ(BorderAlpha(shipped), 0) << path;
        // The fade stays at the rim: each sprite still has a solid middle.
        int most = 0;
        for (size_t i = 3; i < shipped.pixels.size(); i += 4) {
            most = std::max(most, int(shipped.pixels[i]));
        }
        EXPECT_GT(most, 128) << name;
    }
}

TEST(ParticleSprites, BorderAlphaSeesEveryEdge) {
    for (const auto& [x, y] : {std::pair{0, 3}, {7, 3}, {3, 0}, {3, 7}, {7, 7}}) {
        TPixmap pixmap(8, 8);
        pixmap.At(3, 3)[3] = 255;  // inside: not the border
        EXPECT_EQ(BorderAlpha(pixmap), 0);
        pixmap.At(x, y)[3] = 12;
        EXPECT_EQ(BorderAlpha(pixmap), 12) << x << "," << y;
    }
}

}  // namespace
