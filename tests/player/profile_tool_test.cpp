// bilgewind-tool profile dump / check on files the game wrote and on damaged ones.
#include <gtest/gtest.h>

#include <string>

#include "binary_runner.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/profile_json.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "test_support.h"

namespace {
class ProfileToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TUserProfile::Reset();
        dir = MakeTempDir("tool");
        TSystemFullaccess::SetOverride(dir);
    }
    void TearDown() override {
        TUserProfile::Reset();
        TSystemFullaccess::Reset();
    }
    std::string dir;
};
}  // namespace

TEST_F(ProfileToolTest, DumpsWhatTheGameWroteAndNamesDamage) {
    // The name has a Latin-1 ë (0xEB); the dump must show it as the UTF-8 pair C3 AB.
    TUserProfile& q = TUserProfile::AddNewUser();
    q.name = "Ma\xeblle";
    q.AddLevelScore("Dodezi Zizu Vuvido", 3, 450, 31000, 17, 2, 1);
    q.SetPayed("Rescue Nell Harlow", 0, 4, 0);
    q.achievements[5].reached = 1;
    TUserProfile::Settings() = {0, 80, 100, 1, 1};
    ASSERT_TRUE(TUserProfile::Save());
    const std::string file = dir + "/users.cfg";

    std::string bytes;
    ASSERT_TRUE(ReadFile(file, bytes));
    TProfileFileContents contents;
    ReadProfileFile(bytes, contents);
    const TRun dump = RunTool("profile dump \"" + file + "\"");
    EXPECT_EQ(dump.code, 0);
    // The tool's output must equal the library's own JSON for the same bytes.
    EXPECT_EQ(dump.out, ProfileFileToJson(contents));
    EXPECT_NE(dump.out.find("\"name\": \"Ma\xc3\xablle\""), std::string::npos);
    EXPECT_NE(dump.out.find("\"Rescue Nell Harlow\": {\"0\": {\"highScore\": 0, \"bestTime\": 0, "
                            "\"moves\": 0, \"coins\": 0, \"bananas\": 0, \"payedCoins\": 4"),
              std::string::npos);
    contents.profiles.clear();

    const TRun check = RunTool("profile check \"" + file + "\"");
    EXPECT_EQ(check.code, 0);
    EXPECT_NE(check.out.find("ok, 1 profile"), std::string::npos);

    // Index 3 of <field is its e, so the tag becomes <fi!ld and the XML of the first record no
    // longer parses.
    bytes[bytes.find("<field name=\"moves\"") + 3] = '!';
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    for (const char* command : {"dump", "check"}) {
        const TRun bad = RunTool(std::string("profile ") + command + " \"" + file + "\"");
        // Both commands exit with 1 on a damaged or missing file and 2 on an unknown command, and
        // neither prints any part of the JSON.
        EXPECT_EQ(bad.code, 1);
        EXPECT_NE(bad.out.find("profile 1 of 1 (record at byte 12): damaged XML"),
                  std::string::npos)
            << bad.out;
        EXPECT_EQ(bad.out.find("{"), std::string::npos);
    }
    EXPECT_EQ(RunTool("profile dump \"" + dir + "/missing.cfg\"").code, 1);
    EXPECT_EQ(RunTool("profile frobnicate x").code, 2);
}
