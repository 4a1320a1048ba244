// Where the profile file lives on Linux.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/application.h"
#include "player/system_fullaccess.h"
#include "test_support.h"

namespace {
class DataFolderTest : public ::testing::Test {
  protected:
    // The three variables are saved so TearDown can put them back; the shared root points at a
    // folder that does not exist, so the per-user folder is chosen unless a test creates it.
    void SetUp() override {
        TSystemFullaccess::Reset();
        base = MakeTempDir("datafolder");
        Save("XDG_DATA_HOME", xdg);
        Save("HOME", home);
        Save("BILGEWIND_DATA_DIR", dataDir);
        unsetenv("BILGEWIND_DATA_DIR");
        TSystemFullaccess::SetSharedRoot(base + "/var-games/");
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", xdg);
        Restore("HOME", home);
        Restore("BILGEWIND_DATA_DIR", dataDir);
        TSystemFullaccess::Reset();
    }
    // Presence is kept apart from the value, so a variable that was unset is unset again rather
    // than set to an empty string.
    static void Save(const char* name, std::pair<bool, std::string>& slot) {
        const char* value = std::getenv(name);
        slot = {value != nullptr, value != nullptr ? value : ""};
    }
    static void Restore(const char* name, const std::pair<bool, std::string>& slot) {
        if (slot.first) {
            setenv(name, slot.second.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Keeps the setuid, setgid and sticky bits as well as the permission bits; -1 means the path
    // does not exist.
    static int Mode(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    std::string base;
    std::pair<bool, std::string> xdg, home, dataDir;
};
}  // namespace

TEST_F(DataFolderTest, PerUserFolderIsCreatedPrivate) {
    const std::string title = TApplication::GetName();
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (base + "/home").c_str(), 1);
    const std::string expected = base + "/home/.local/share/" + title + "/";
    // With no XDG_DATA_HOME the folder falls back to HOME/.local/share/<title>/, made 0700, and no
    // parent made on the way is group or world writable.
    EXPECT_EQ(TSystemFullaccess::GetPath(), expected);
    EXPECT_EQ(Mode(expected), 0700);
    EXPECT_EQ(Mode(base + "/home/.local/share") & 0022, 0);

    // The path is cached, so the test must reset before changing the environment and then set the
    // shared root again.
    TSystemFullaccess::Reset();
    TSystemFullaccess::SetSharedRoot(base + "/var-games/");
    setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
    EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/xdg/" + title + "/");
    EXPECT_EQ(Mode(base + "/xdg/" + title), 0700);
    // Computed once per run.
    setenv("XDG_DATA_HOME", (base + "/other").c_str(), 1);
    EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/xdg/" + title + "/");

    // A relative XDG_DATA_HOME does not count.
    TSystemFullaccess::Reset();
    TSystemFullaccess::SetSharedRoot(base + "/var-games/");
    // A relative value is ignored, so the HOME-based path from the first case comes back.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(TSystemFullaccess::GetPath(), expected);
}

TEST_F(DataFolderTest, SharedFolderOnlyWhenSetUpAndWritable) {
    const std::string title = TApplication::GetName();
    setenv("XDG_DATA_HOME", (base + "/xdg").c_str(), 1);
    const std::string shared = base + "/var-games/" + title;
    // Not there: never created by the game.
    EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/xdg/" + title + "/");
    EXPECT_EQ(Mode(shared), -1);

    // The shared folder is used only once it exists; 02775 gives it a setgid, group-writable mode.
    ASSERT_TRUE(TSystemFullaccess::CreateFolder(shared));
    chmod(shared.c_str(), 02775);
    TSystemFullaccess::SetSharedRoot(base + "/var-games/");
    EXPECT_EQ(TSystemFullaccess::GetPath(), shared + "/");
    EXPECT_EQ(Mode(shared), 02775);  // an administrator's folder is left as it is

    // Root passes the write check even on a 0555 folder, so this part runs only for other
    // accounts; the mode is set back to 0755 afterwards.
    if (geteuid() != 0) {  // root may write anything
        chmod(shared.c_str(), 0555);
        TSystemFullaccess::SetSharedRoot(base + "/var-games/");
        EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/xdg/" + title + "/");
        chmod(shared.c_str(), 0755);
    }
}

TEST_F(DataFolderTest, CommandLineAndEnvironmentOverride) {
    // BILGEWIND_DATA_DIR wins over the default, and SetOverride wins over that variable; each
    // folder is made 0700.
    setenv("BILGEWIND_DATA_DIR", (base + "/env").c_str(), 1);
    EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/env/");
    EXPECT_EQ(Mode(base + "/env"), 0700);
    TSystemFullaccess::SetOverride(base + "/cli/");
    EXPECT_EQ(TSystemFullaccess::GetPath(), base + "/cli/");
    EXPECT_EQ(Mode(base + "/cli"), 0700);
}
