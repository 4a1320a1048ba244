#include "test_support.h"

#include <cstdlib>
#include <filesystem>

#include "app/application.h"
#include "app/input_controller_mouse.h"
#include "app/profiler.h"
#include "text/game_fonts.h"

namespace {
// Every test process, and every game binary a test starts, runs without a display or sound
// device and keeps player profiles in the build tree, never in the tester's home.
const bool kEnvironmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("BILGEWIND_ROOT", BILGEWIND_TEST_ROOT, 0);
    setenv("BILGEWIND_DATA_DIR", BILGEWIND_TEST_DATA_DIR, 0);
    return true;
}();
}  // namespace

void HeadlessTest::SetUp() {
    TApplication::Shutdown();
    platform = &InstallSdlPlatform(true);
    platform->SeedRnd(42);
    ASSERT_TRUE(platform->OpenDisplay(800, 600, false));
    TInputControllerMouse::Reset();
    TProfile::SetEnabled(false);
    TProfile::Clear();
}

void HeadlessTest::TearDown() {
    TApplication::Shutdown();
    TGameFonts::Shutdown();  // the next test may run in another folder or without fonts
    ReleasePlatform();
    platform = nullptr;
}

std::string MakeTempDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = name;
    if (info != nullptr) {
        unique += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    for (char& c : unique) {
        if (c == '/') {
            c = '_';
        }
    }
    const auto dir = std::filesystem::temp_directory_path() / "bilgewind-tests" / unique;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
