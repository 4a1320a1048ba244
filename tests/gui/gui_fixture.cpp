/*
 * Builds the headless world each widget test runs in and steps it frame by frame. SetUp moves into
 * the test root, registers German and English, writes generated skins into a fresh temporary
 * folder for the widget system, and redirects profile storage to another fresh folder. TearDown
 * clears the widgets, resets those parts and returns to the earlier directory. Frame advances the
 * platform clock by a sixtieth of a second, refreshes the mouse and processes widget messages.
 * Every input helper injects platform events and then runs at least one Frame.
 */
#include "gui_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "platform/image.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "text/game_fonts.h"

namespace {
// Writes `cells` cells side by side, so the image is cellW * cells wide and cellH high. Cell n is
// n * 40 lighter per channel, capped at 255, so the button strip's red runs 120, 160, 200.
void WriteStrip(const std::string& path, int cellW, int cellH, int cells, uint8_t r, uint8_t g,
                uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TPixmap pixmap(cellW * cells, cellH);
    for (int y = 0; y < pixmap.height; ++y) {
        for (int x = 0; x < pixmap.width; ++x) {
            // Each cell a little lighter than the one before, so states tell apart.
            const int cell = x / cellW;
            uint8_t* p = pixmap.At(x, y);
            p[0] = uint8_t(std::min(255, r + cell * 40));
            p[1] = uint8_t(std::min(255, g + cell * 40));
            p[2] = uint8_t(std::min(255, b + cell * 40));
            p[3] = 255;
        }
    }
    SavePng(path, pixmap);
}
}  // namespace

// Cell size and count fix each image's size; for example, the button strip is 3 × 43 = 129 by 43.
void WriteGuiSkins(const std::string& f) {
    WriteStrip(f + "requester/button.png", 43, 43, 3, 120, 80, 40);
    WriteStrip(f + "requester/requester.png", 80, 80, 9, 90, 60, 30);
    WriteStrip(f + "checkbox.png", 32, 32, 3, 60, 60, 60);
    WriteStrip(f + "slider/slider.png", 200, 20, 1, 100, 70, 40);
    WriteStrip(f + "slider/knob.png", 20, 30, 1, 200, 160, 60);
    WriteStrip(f + "window/topbar.png", 8, 24, 1, 80, 50, 30);
    WriteStrip(f + "window/leftborder.png", 4, 8, 1, 80, 50, 30);
    WriteStrip(f + "window/rightborder.png", 4, 8, 1, 80, 50, 30);
    WriteStrip(f + "window/bottomborder.png", 8, 4, 1, 80, 50, 30);
    WriteStrip(f + "window/bgresize.png", 8, 16, 1, 60, 40, 20);
    const std::string sb = f + "scrollbar/vertical/";
    WriteStrip(sb + "border.png", 16, 16, 3, 40, 40, 40);
    WriteStrip(sb + "bartop.png", 12, 4, 3, 150, 110, 60);
    WriteStrip(sb + "barmiddle.png", 12, 4, 3, 150, 110, 60);
    WriteStrip(sb + "barbottom.png", 12, 4, 3, 150, 110, 60);
    WriteStrip(sb + "barsign.png", 12, 6, 3, 200, 170, 90);
    WriteStrip(sb + "btn_up.png", 16, 16, 3, 110, 80, 50);
    WriteStrip(sb + "btn_down.png", 16, 16, 3, 110, 80, 50);
    WriteStrip(f + "languages.png", 40, 25, 5, 30, 90, 160);
}

void GuiTest::SetUp() {
    HeadlessTest::SetUp();
    // The working directory is recorded before the chdir so TearDown can return to it, and a
    // failed chdir stops the test.
    previousDir = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(BILGEWIND_TEST_ROOT), 0);
    TLocalization::Reset();
    TLocalization& loc = TLocalization::GetInstance();
    loc.addLanguage(TLocalization::GERMAN_FILE, false);
    loc.addLanguage(TLocalization::ENGLISH_FILE, true);
    skinFolder = MakeTempDir("gui-skin") + "/";
    WriteGuiSkins(skinFolder);
    TGuiSystem::SetImageFolder(skinFolder);
    TGuiSystem::Init();
    TUserProfile::Reset();
    profileDir = MakeTempDir("gui-profiles");
    // Profiles are saved to and loaded from this per-test folder, which is what Reload in the
    // dialog tests reads back.
    TSystemFullaccess::SetOverride(profileDir);
    // The sound manager is shut down here and in TearDown, so its state does not carry from one
    // test into the next.
    TBilgewindSoundManager::Shutdown();
}

void GuiTest::TearDown() {
    TGuiSystem::ClearWidgets();
    TUserProfile::Reset();
    TSystemFullaccess::Reset();
    TLocalization::Reset();
    TBilgewindSoundManager::Shutdown();
    if (!previousDir.empty()) {
        (void)chdir(previousDir.c_str());
    }
    HeadlessTest::TearDown();
}

void GuiTest::Frame() {
    platform->AdvanceClock(1000.0 / 60.0);
    TInputControllerMouse::GetInstance().Refresh();
    TGuiSystem::ProcessMessages();
}

void GuiTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

void GuiTest::MoveTo(float x, float y) {
    platform->InjectMouseMove(x, y);
    Frame();
}

void GuiTest::Press() {
    platform->InjectMouseButton(1, true);
    Frame();
}

void GuiTest::Release() {
    platform->InjectMouseButton(1, false);
    Frame();
}

void GuiTest::ClickAt(float x, float y) {
    MoveTo(x, y);
    Press();
    Release();
}

// Each byte goes in unsigned, so Latin-1 characters above 127 arrive as 128–255. All characters of
// one call are handled in a single frame.
void GuiTest::Type(const std::string& latin1) {
    for (unsigned char c : latin1) {
        platform->InjectChar(c);
    }
    Frame();
}

void GuiTest::Key(int key) {
    platform->InjectKey(key, true);
    // The key is down for one frame; its release is seen only by the next frame the test runs.
    Frame();
    platform->InjectKey(key, false);
}

void GuiTest::DragTo(float x, float y, int steps) {
    // Moves in equal steps from the current mouse position, one frame each: from x 240 to 200 in 4
    // steps gives 230, 220, 210, 200.
    const float x0 = platform->MouseX(), y0 = platform->MouseY();
    for (int i = 1; i <= steps; ++i) {
        MoveTo(x0 + (x - x0) * float(i) / float(steps), y0 + (y - y0) * float(i) / float(steps));
    }
}
