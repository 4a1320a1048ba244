// The in-memory highscore table: name and score pairs, ranked on demand. Nothing is stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class THighscoreEntry {
  public:
    // 1 if a's score is lower than b's, else 0.
    static int32_t CompareEntries(const THighscoreEntry& a, const THighscoreEntry& b);

    int32_t id = 0;  // rank after Sort, from 1; 0 before
    int32_t score = 0;
    std::string name;
    const void* obj = nullptr;  // optional owner, borrowed (the scene marks the player's row)
};

class THighscore {
  public:
    THighscoreEntry& AddEntry(const std::string& name, int32_t score);
    // Descending by score; equal scores keep the order they were added in. Numbers the ranks.
    void Sort();
    // Cuts the table to the first count entries for good when 0 < count < size.
    const std::vector<std::unique_ptr<THighscoreEntry>>& GetEntries(int32_t count);

    std::vector<std::unique_ptr<THighscoreEntry>> entries;
};
