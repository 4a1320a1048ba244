/*
 * Tests the TPointer singleton. It draws the image gfx/misc/pointer2.png, looked up from the
 * working directory, with its hot spot on the mouse, and Hide, Show and CustomPointer switch it on
 * and off. The fixture switches the working directory to a fresh temporary folder, so each test
 * decides whether the image exists, and puts the directory back afterwards.
 */
#include "app/pointer.h"

#include <filesystem>

#include "platform/image.h"
#include "test_support.h"

namespace {

class PointerTest : public HeadlessTest {
  protected:
    void SetUp() override {
        // The headless platform is set up first so that the platform and input are ready before
        // the pointer is reset.
        HeadlessTest::SetUp();
        TPointer::Reset();
        oldDir = std::filesystem::current_path();
        dir = MakeTempDir("pointer");
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        TPointer::Reset();
        std::filesystem::current_path(oldDir);
        HeadlessTest::TearDown();
    }
    void WritePointerImage() {
        std::filesystem::create_directories("gfx/misc");
        // Setting every byte to 255 makes the 6 by 8 image opaque white, whatever the channel
        // count.
        TPixmap pixmap(6, 8);
        for (size_t i = 0; i < pixmap.pixels.size(); ++i) {
            pixmap.pixels[i] = 255;
        }
        ASSERT_TRUE(SavePng("gfx/misc/pointer2.png", pixmap));
    }
    TPixmap RenderAt(float x, float y) {
        // Refresh must follow the injected move, or the mouse controller would still report the
        // old position.
        platform->InjectMouseMove(x, y);
        TInputControllerMouse::GetInstance().Refresh();
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
        TPointer::GetInstance().Render();
        return platform->GrabFrame();
    }
    // The red channel above 128 counts as drawn, since the frame is cleared to black.
    static bool Lit(const TPixmap& frame, int x, int y) { return frame.At(x, y)[0] > 128; }

    std::filesystem::path oldDir;
    std::string dir;
};

TEST_F(PointerTest, DrawsWithItsHotSpotOnTheMouse) {
    WritePointerImage();
    TPointer& pointer = TPointer::GetInstance();
    EXPECT_TRUE(pointer.visible);
    EXPECT_TRUE(pointer.renderCustomPointer);
    // With the hot spot at (2, 5), the mouse at (100, 100) puts the image from (98, 95) to (98 +
    // 5, 95 + 7) = (103, 102).
    const TPixmap frame = RenderAt(100, 100);
    EXPECT_TRUE(Lit(frame, 98, 95));    // image corner: hot spot at (2, 5)
    EXPECT_TRUE(Lit(frame, 103, 102));  // opposite corner
    // The pixels just left of and just above the image must stay black.
    EXPECT_FALSE(Lit(frame, 97, 95));
    EXPECT_FALSE(Lit(frame, 98, 94));

    pointer.Hide();
    EXPECT_FALSE(Lit(RenderAt(100, 100), 100, 100));
    pointer.Show();
    pointer.CustomPointer(false);
    EXPECT_FALSE(Lit(RenderAt(100, 100), 100, 100));
    pointer.CustomPointer(true);
    EXPECT_TRUE(Lit(RenderAt(100, 100), 100, 100));
}

// No image is written, so pointer stays empty and Render draws nothing; button input goes through
// the mouse controller regardless.
TEST_F(PointerTest, MissingImageDrawsNothingAndButtonsStillWork) {
    TPointer& pointer = TPointer::GetInstance();
    EXPECT_FALSE(pointer.pointer);
    EXPECT_FALSE(Lit(RenderAt(50, 50), 50, 50));
    // Injected button 1 is reported as BUTTON_LEFT: it is both hit and down, while the right
    // button reads 0.
    platform->InjectMouseButton(1, true);
    TInputControllerMouse::GetInstance().Refresh();
    EXPECT_EQ(pointer.IsMouseHit(TInputControllerMouse::BUTTON_LEFT), 1);
    EXPECT_EQ(pointer.IsMouseDown(TInputControllerMouse::BUTTON_LEFT), 1);
    EXPECT_EQ(pointer.IsMouseDown(TInputControllerMouse::BUTTON_RIGHT), 0);
}

}  // namespace
