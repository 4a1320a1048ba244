// Destructions scheduled by blasts, carried out after their delay by the board.
#pragma once

#include <string>
#include <vector>

class TTile;

class TItemDelay {
  public:
    static void Destroy(TTile* tile, int delay, const std::string& effectName);
    static void Init();
    static std::vector<TItemDelay>& List();
    // Drops every record that names the tile (it is leaving the board).
    static void Forget(const TTile* tile);

    int dly = 0;
    TTile* tile = nullptr;  // borrowed from the board
    std::string effectName;
};
