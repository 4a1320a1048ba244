// Destructions scheduled by blasts, carried out after their delay by the board. The
// pending list belongs to the board's world.
#pragma once

#include <string>
#include <vector>

class TBoardWorld;
class TTile;

class TItemDelay {
  public:
    static void Destroy(TBoardWorld& world, TTile* tile, int delay, const std::string& effectName);
    static void Init(TBoardWorld& world);
    static std::vector<TItemDelay>& List(TBoardWorld& world);
    // Drops every record that names the tile (it is leaving the board).
    static void Forget(TBoardWorld& world, const TTile* tile);

    int dly = 0;
    TTile* tile = nullptr;  // borrowed from the board
    std::string effectName;
};
