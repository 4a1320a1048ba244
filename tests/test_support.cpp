#include "test_support.h"

#include <filesystem>

#include "app/application.h"
#include "app/input_controller_mouse.h"
#include "app/profiler.h"
#include "text/game_fonts.h"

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
