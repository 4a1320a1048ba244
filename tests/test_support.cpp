#include "test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/input_controller_mouse.h"
#include "app/profiler.h"
#include "gui/gui_base.h"
#include "player/profile_startup.h"
#include "text/game_fonts.h"
#include "unique_temp_dir.h"

namespace {
// Every test process, and every game binary a test starts, runs without a display or sound
// device and keeps player profiles in the build tree, never in the tester's home.
const bool kEnvironmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("BILGEWIND_ROOT", BILGEWIND_TEST_ROOT, 0);
    // One folder per test process: CTest runs test processes side by side.
    const std::string dataDir =
        std::string(BILGEWIND_TEST_DATA_DIR) + "/" + std::to_string(getpid());
    setenv("BILGEWIND_DATA_DIR", dataDir.c_str(), 0);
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
    // The widgets a test made go as a screen's go when the player leaves it; left in the
    // list they would outlive the test and its fonts.
    TGuiSystem::ClearWidgets();
    TGameFonts::Shutdown();  // the next test may run in another folder or without fonts
    ReleasePlatform();
    platform = nullptr;
}

namespace {
// The folder of this test process, made with a unique name the first time a test asks for a
// folder: two checkouts or CI runs testing at once never touch each other's files. It goes
// when the program ends, except what failing tests made, which stays for a look.
class TTempRoot : public ::testing::EmptyTestEventListener {
  public:
    static TTempRoot& Get() {
        static TTempRoot* root = [] {
            auto* made = new TTempRoot();
            // The listener list owns it from here.
            ::testing::UnitTest::GetInstance()->listeners().Append(made);
            return made;
        }();
        return *root;
    }

    const std::string& Path() {
        if (path.empty()) {
            path = MakeUniqueTempDir("bilgewind-tests");
        }
        return path;
    }

    void Made(const std::string& dir, const std::string& test) { folders.emplace_back(dir, test); }

    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Failed()) {
            failed.insert(FullName(info));
        }
    }

    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (path.empty()) {
            return;
        }
        std::error_code ignored;
        if (!unit.Failed()) {
            std::filesystem::remove_all(path, ignored);
            return;
        }
        // Folders of a whole suite (made outside any test) stay with the failing ones.
        for (const auto& [dir, test] : folders) {
            if (!test.empty() && failed.count(test) == 0) {
                std::filesystem::remove_all(dir, ignored);
            }
        }
        std::fprintf(stderr, "The files of the failing tests are kept in %s\n", path.c_str());
    }

    static std::string FullName(const ::testing::TestInfo& info) {
        return std::string(info.test_suite_name()) + "." + info.name();
    }

  private:
    std::string path;
    std::vector<std::pair<std::string, std::string>> folders;  // folder, test that made it
    std::set<std::string> failed;
};
}  // namespace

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
    TTempRoot& root = TTempRoot::Get();
    const auto dir = std::filesystem::path(root.Path()) / unique;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    root.Made(dir.string(), info != nullptr ? TTempRoot::FullName(*info) : "");
    return dir.string();
}

void ResetUserProfiles() {
    StopUserProfiles();
}
