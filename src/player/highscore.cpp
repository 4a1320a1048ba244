/*
 * Ranks highscore entries: Sort orders them by descending score through CompareEntries and
 * renumbers the ranks, and GetEntries can cut the table afterwards.
 */
#include "player/highscore.h"

#include <algorithm>

int32_t THighscoreEntry::CompareEntries(const THighscoreEntry& a, const THighscoreEntry& b) {
    return a.score < b.score ? 1 : 0;
}

THighscoreEntry& THighscore::AddEntry(const std::string& name, int32_t score) {
    auto entry = std::make_unique<THighscoreEntry>();
    entry->name = name;
    entry->score = score;
    entries.push_back(std::move(entry));
    return *entries.back();
}

void THighscore::Sort() {
    // A stable sort (a merge sort) that moves b before a only when a scores lower.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const std::unique_ptr<THighscoreEntry>& b, const std::unique_ptr<THighscoreEntry>& a) {
            // The parameters are named in swapped order, so this asks whether the second argument
            // scores lower than the first. Scores 10, 30, 10, added in that order, sort to 30, 10,
            // 10 with ranks 1, 2, 3.
            return THighscoreEntry::CompareEntries(*a, *b) == 1;
        });
    int32_t rank = 1;
    for (auto& entry : entries) {
        entry->id = rank++;
    }
}

const std::vector<std::unique_ptr<THighscoreEntry>>& THighscore::GetEntries(int32_t count) {
    if (count > 0 && size_t(count) < entries.size()) {
        // Entries past count are destroyed, so references AddEntry returned for them no longer
        // hold.
        entries.resize(size_t(count));
    }
    return entries;
}
