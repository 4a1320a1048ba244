// Replacing a file: the name always holds the old file or the whole new one, the new file
// keeps the old one's permissions, and nothing is written through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/stream.h"
#include "test_support.h"

namespace {

std::string Text(const std::string& path) {
    std::string text;
    ReadFile(path, text);
    return text;
}

size_t Entries(const std::string& dir) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++count;
    }
    return count;
}

TEST(FileReplace, KeepsPermissionsReplacesLinksAndLeavesNoTemporary) {
    const std::string dir = MakeTempDir("replace");
    const std::string path = dir + "/set.cbl";
    ASSERT_TRUE(WriteFileAtomic(path, "one", {0640, nullptr}));
    ASSERT_TRUE(WriteFileAtomic(path, "two"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Text(path), "two");
    EXPECT_EQ(Entries(dir), 1u);

    // A link at the name is replaced by the new file; what it points to stays as it was.
    const std::string other = dir + "/other";
    ASSERT_TRUE(WriteFileAtomic(other, "other"));
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "three"));
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(Text(other), "other");

    // Nowhere to put it: false, and nothing changed.
    EXPECT_FALSE(WriteFileAtomic(dir + "/missing/set.cbl", "x"));
    EXPECT_FALSE(WriteFileAtomic(dir + "/", "x"));
    ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0700), 0);
    EXPECT_FALSE(WriteFileAtomic(dir + "/folder", "x"));
    EXPECT_EQ(Entries(dir), 3u);
}

TEST(FileReplace, KeepsFilesAsideOnceAndReadsOnlyRegularFiles) {
    const std::string dir = MakeTempDir("keep");
    const std::string path = dir + "/users.cfg";
    EXPECT_EQ(KeepFileAside(path), "");  // nothing there
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    EXPECT_EQ(KeepFileAside(path), path + ".bak");
    EXPECT_EQ(KeepFileAside(path), path + ".bak");  // the same file is kept once
    ASSERT_TRUE(WriteFileAtomic(path, "newer"));
    EXPECT_EQ(KeepFileAside(path), path + ".bak2");
    EXPECT_EQ(Text(path + ".bak"), "old");
    EXPECT_EQ(Text(path + ".bak2"), "newer");

    std::string out;
    EXPECT_EQ(ReadRegularFile(path, out, 5), READ_OK);
    EXPECT_EQ(out, "newer");
    EXPECT_EQ(ReadRegularFile(path, out, 4), READ_REFUSED);
    EXPECT_EQ(ReadRegularFile(dir + "/none", out, 5), READ_MISSING);
    EXPECT_EQ(ReadRegularFile(dir, out, 5), READ_REFUSED);
    ASSERT_EQ(symlink(path.c_str(), (dir + "/link").c_str()), 0);
    EXPECT_EQ(ReadRegularFile(dir + "/link", out, 5), READ_REFUSED);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFile(dir + "/pipe", out, 5), READ_REFUSED);  // and does not hang
    EXPECT_TRUE(out.empty());
}

}  // namespace
