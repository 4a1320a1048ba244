// The real game saving its profile file where the system refuses the write.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binary_runner.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/user_profile.h"
#include "test_support.h"

namespace {

// Opens the options window from the main menu and closes it with OK: that saves.
const char* const kSaveScript =
    "460 move 400 220\n470 click left\n"
    "520 move 400 541\n530 click left\n";

// A shell limit on the size of the files the game may write (`ulimit -f`): the save fails
// like one on a full disk, the game says so and runs on, and the old file stays whole.
TEST(ProfileSave, AFileSizeLimitKeepsTheOldFileAndTellsThePlayer) {
    const std::string dir = MakeTempDir("file-size-limit");
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    std::string before;
    {
        std::vector<std::unique_ptr<TUserProfile>> crew;
        crew.push_back(std::make_unique<TUserProfile>());
        crew[0]->name = "Anne Bonny";
        crew[0]->AddLevelScore("Dodezi Zizu Vuvido", 0, 100, 5000, 9, 2, 0);
        before = WriteProfileFile(crew[0]->id, crew, TProfileSettings{0, 80, 100, 1, 1});
        ResetUserProfiles();
    }
    ASSERT_GT(before.size(), 2048u) << "the file must be larger than the limit";
    ASSERT_TRUE(WriteFileAtomic(data + "/users.cfg", before));
    ASSERT_TRUE(WriteFileAtomic(dir + "/save.script", kSaveScript));

    const TRun run =
        RunCommand("ulimit -f 2; exec " + ShellQuote(BILGEWIND_GAME_BINARY) + " --root " +
                   ShellQuote(BILGEWIND_TEST_ROOT) + " --data-dir " + ShellQuote(data) +
                   " --headless --frames 600 --script " + ShellQuote(dir + "/save.script"));
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("Your progress cannot be saved: " + data +
                           "/users.cfg cannot be "
                           "written (the file would be larger than the game may write)"),
              std::string::npos)
        << run.out;
    std::string after;
    ASSERT_TRUE(ReadFile(data + "/users.cfg", after));
    EXPECT_EQ(after, before);
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "a temporary file was left: " << entry.path();
    }
}

}  // namespace
