/*
 * Tests of THighscore: AddEntry appends unranked entries, CompareEntries orders two entries by
 * score, Sort assigns ranks, and GetEntries cuts the table down for good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/highscore.h"

namespace {
// Joins each name and id as "name:id", so one comparison checks order and ranks together.
std::vector<std::string> Names(const std::vector<std::unique_ptr<THighscoreEntry>>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e->name + ":" + std::to_string(e->id));
    }
    return names;
}
}  // namespace

TEST(HighscoreTest, SortsDescendingAndKeepsTiesInInsertionOrder) {
    THighscore table;
    table.AddEntry("fixed500", 500);
    table.AddEntry("fixed900", 900);
    table.AddEntry("fixed300", 300);
    THighscoreEntry& player = table.AddEntry("player500", 500);
    int owner = 0;
    player.obj = &owner;
    EXPECT_EQ(player.id, 0);
    // entries[2] scores 300 and entries[0] scores 500: the lower score compares as 1, and equal
    // scores compare as 0.
    EXPECT_EQ(THighscoreEntry::CompareEntries(*table.entries[2], *table.entries[0]), 1);
    EXPECT_EQ(THighscoreEntry::CompareEntries(*table.entries[0], *table.entries[3]), 0);
    table.Sort();
    // Ranks are 1 to 4 by position. player500 stays behind fixed500, which was added earlier, and
    // it keeps its obj pointer.
    EXPECT_EQ(Names(table.entries),
              (std::vector<std::string>{"fixed900:1", "fixed500:2", "player500:3", "fixed300:4"}));
    EXPECT_EQ(table.entries[2]->obj, &owner);
    // Ranks come only from Sort.
    table.AddEntry("late", 1000);
    EXPECT_EQ(table.entries.back()->id, 0);
}

TEST(HighscoreTest, GetEntriesTruncatesForGood) {
    THighscore table;
    for (int i = 0; i < 17; ++i) {
        table.AddEntry("e" + std::to_string(i), 100 - i);
    }
    table.Sort();
    // Of 17 entries, the arguments 0, 17 and -1 return all of them. The argument 15 removes the
    // last two from the table itself, so asking for 20 afterwards still returns 15, ending at e14.
    EXPECT_EQ(table.GetEntries(0).size(), 17u);
    EXPECT_EQ(table.GetEntries(17).size(), 17u);
    EXPECT_EQ(table.GetEntries(-1).size(), 17u);
    EXPECT_EQ(table.GetEntries(15).size(), 15u);
    EXPECT_EQ(table.GetEntries(20).size(), 15u);
    EXPECT_EQ(table.entries.back()->name, "e14");
}
