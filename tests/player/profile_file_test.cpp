// The profile file as the tool shows it, and the messages that name a damaged place.
#include <gtest/gtest.h>

#include <string>

#include "player/profile_file.h"
#include "player/profile_json.h"
#include "player/user_profile.h"

namespace {
// Calls TUserProfile::Reset on both sides of each test, so state kept by that class never carries
// from one test into the next.
class ProfileFileTest : public ::testing::Test {
  protected:
    void SetUp() override { TUserProfile::Reset(); }
    void TearDown() override { TUserProfile::Reset(); }
};

// Encodes a 32-bit value as four bytes, low byte first, as the file header stores it: Int(40)
// gives 0x28 0x00 0x00 0x00, and Int(-8) goes through uint32_t to 0xFFFFFFF8 and so gives F8 FF FF
// FF.
std::string Int(int32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(char(uint8_t(uint32_t(value) >> (8 * i))));
    }
    return out;
}
}  // namespace

TEST_F(ProfileFileTest, DumpsEveryFieldAsJsonWithUtf8Names) {
    std::vector<std::unique_ptr<TUserProfile>> profiles;
    profiles.push_back(std::make_unique<TUserProfile>());
    TUserProfile& p = *profiles.back();
    p.id = 4;
    p.name = "\"Ren\xe9\"\\\t";
    p.lanId = 0;
    p.tutorialSmashHint = 0;
    // Only two achievements are set here, yet the expected dump lists ids 0 to 7, the unset ones
    // as zeros.
    p.achievements.resize(2);
    p.achievements[1] = TAchievement(1);
    p.achievements[1].reached = 1;
    p.achievements[1].data = 9;
    // Level 10 is added before level 2 and the dump lists "10" first, since the keys are strings;
    // SetPayed on level 2 fills only payedCoins and payedBananas.
    p.AddLevelScore("Isle", 10, 1, 2, 3, 4, 5);
    p.AddLevelScore("Isle", 2, 6, 7, 8, 9, 10);
    p.SetPayed("Isle", 2, 11, 12);
    // Current id 4; the settings go in the order the dump names them: fullscreen, music, sfx,
    // highQuality, customPointer.
    const std::string bytes = WriteProfileFile(4, profiles, {1, 55, 66, 0, 1});
    // Clearing the profiles means the dump below can come only from the bytes.
    profiles.clear();

    TProfileFileContents contents;
    ReadProfileFile(bytes, contents);
    EXPECT_EQ(ProfileFileToJson(contents),
              "{\"version\": 40, \"current\": 4, \"settings\": {\"fullscreen\": 1, \"music\": 55, "
              "\"sfx\": 66, \"highQuality\": 0, \"customPointer\": 1}, \"profiles\": [{\"id\": 4, "
              "\"name\": \"\\\"Ren\xc3\xa9\\\"\\\\\\u0009\", \"lanId\": 0, "
              "\"tutorialSmashHint\": 0, \"achievements\": [{\"id\": 0, \"reached\": 0, "
              "\"data\": 0}, {\"id\": 1, \"reached\": 1, \"data\": 9}, {\"id\": 2, \"reached\": "
              "0, \"data\": 0}, {\"id\": 3, \"reached\": 0, \"data\": 0}, {\"id\": 4, \"reached\": "
              "0, \"data\": 0}, {\"id\": 5, \"reached\": 0, \"data\": 0}, {\"id\": 6, \"reached\": "
              "0, \"data\": 0}, {\"id\": 7, \"reached\": 0, \"data\": 0}], \"levelsets\": "
              "{\"Isle\": {\"10\": {\"highScore\": 1, \"bestTime\": 2, \"moves\": 3, \"coins\": 4, "
              "\"bananas\": 5, \"payedCoins\": 0, \"payedBananas\": 0}, \"2\": {\"highScore\": 6, "
              "\"bestTime\": 7, \"moves\": 8, \"coins\": 9, \"bananas\": 10, \"payedCoins\": 11, "
              "\"payedBananas\": 12}}}}]}\n");
}

TEST_F(ProfileFileTest, NamesTheFirstDamagedPlace) {
    std::vector<std::unique_ptr<TUserProfile>> profiles;
    profiles.push_back(std::make_unique<TUserProfile>());
    profiles.push_back(std::make_unique<TUserProfile>());
    const std::string good = WriteProfileFile(0, profiles, {});
    // The second record starts after the 12-byte header (version, current id, count), the first
    // record's 4-byte length and that record's XML.
    const size_t second = 12 + 4 + profiles[0]->ToXml().size();
    profiles.clear();
    std::string badSecond = good;
    // 14 is the length of type="byte">1<; the search starts at the second record, so only a byte
    // field holding 1 in that record becomes x, which the expected message names as
    // tutorialSmashHint.
    badSecond.replace(badSecond.find("type=\"byte\">1<", second), 14, "type=\"byte\">x<");
    // Each case pairs damaged bytes with the start of the message that must name the first damaged
    // place; cutting two bytes off the end removes the last two one-byte settings.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "the file ends before the version number at byte 0"},
        {Int(39), "the file has version 39; this game reads version 40"},
        {Int(40) + Int(0) + Int(3), "the number of profiles at byte 8 is 3, which the file"},
        {Int(40) + Int(0) + Int(1) + Int(100000) + "<",
         "profile 1 of 1 (record at byte 12): the profile record at byte 12 claims 100000 "
         "bytes, but 1 remain"},
        {badSecond, "profile 2 of 2 (record at byte " + std::to_string(second) +
                        "): TUserProfile 000001: field \"tutorialSmashHint\" holds \"x\""},
        {good.substr(0, good.size() - 2), "the file ends before the graphics quality setting"},
        // More than a sane game ever writes is damage too, found before it costs time.
        {Int(40) + Int(0) + Int(2001) + std::string(2001 * 4, '\0'),
         "the number of profiles at byte 8 is 2001, more than the 2000 a game keeps"},
        {Int(40) + Int(0) + Int(1) + Int(5 << 20) + std::string(5 << 20, '<'),
         "profile 1 of 1 (record at byte 12): the profile record at byte 12 claims 5242880 "
         "bytes, more than the 4194304 a profile needs"},
    };
    for (const auto& c : cases) {
        TProfileFileContents contents;
        try {
            ReadProfileFile(c.bytes, contents);
            // Reached only when the read throws nothing.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const TProfileDataError& error) {
            // rfind at position 0 tests for a prefix, so a message may go on past the text given,
            // as the profile-count case does.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}
