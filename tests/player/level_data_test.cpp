/*
 * Checks TLevelData's coin and banana prices against a table. It also checks GetLevelCount against
 * level set files written here as a name length, an island name and a level count, followed by
 * level bytes. Damaged headers must give 0, or a count no larger than the bytes present can hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"
#include "player/level_data.h"
#include "test_support.h"

TEST(LevelDataTest, PricesFollowTheTable) {
    // Each row holds a level, its coin price and its banana price; bananas cost nothing below
    // level 4.
    const struct {
        int level, coins, bananas;
    } table[] = {{0, 4, 0},    {1, 5, 0},     {2, 7, 0},     {3, 8, 0},    {4, 9, 25},
                 {5, 11, 28},  {6, 12, 34},   {9, 16, 46},   {10, 18, 49}, {15, 25, 70},
                 {20, 32, 91}, {22, 36, 100}, {25, 40, 115}, {30, 48, 139}};
    for (const auto& row : table) {
        EXPECT_EQ(TLevelData::GetCoinCostsForLevel(row.level), row.coins) << row.level;
        EXPECT_EQ(TLevelData::GetBananaCostsForLevel(row.level), row.bananas) << row.level;
    }
}

TEST(LevelDataTest, LevelCountComesFromTheLevelSetHeader) {
    const std::string dir = MakeTempDir("levelcount");
    // Writes the header fields as given, so the length and the count can disagree with the name
    // and the body; the body is 0xff filler.
    auto write = [&](const std::string& name, int32_t nameLength, const std::string& island,
                     int32_t count, size_t body) {
        TStream out;
        EXPECT_TRUE(out.Open(dir + "/" + name, "w"));
        out.WriteInt(nameLength);
        out.WriteString(island);
        out.WriteInt(count);
        out.WriteString(std::string(body, '\xff'));
        return dir + "/" + name;
    };
    // Bytes per level, so a body of 2 * level holds exactly two levels.
    const size_t level = 1201;  // 300 empty cells and the parrot byte
    EXPECT_EQ(TLevelData::GetLevelCount(write("two.cbl", 4, "Isle", 2, 2 * level)), 2);
    EXPECT_EQ(TLevelData::GetLevelCount(write("empty.cbl", 0, "", 0, 0)), 0);
    EXPECT_EQ(TLevelData::GetLevelCount(dir + "/missing.cbl"), 0);
    // Damaged headers: no crash, and no more levels than the file can hold.
    EXPECT_EQ(TLevelData::GetLevelCount(write("long.cbl", 1 << 30, "Isle", 2, 0)), 0);
    // Name lengths of 2^30 and -4 both give 0.
    EXPECT_EQ(TLevelData::GetLevelCount(write("neg.cbl", -4, "Isle", 2, 0)), 0);
    EXPECT_EQ(TLevelData::GetLevelCount(write("count.cbl", 4, "Isle", -3, level)), 0);
    // A count above what the body holds is capped: 2^30 levels are claimed, three levels' bytes
    // are present, and 3 is the result. A negative count gives 0.
    EXPECT_EQ(TLevelData::GetLevelCount(write("huge.cbl", 4, "Isle", 1 << 30, 3 * level)), 3);
}
