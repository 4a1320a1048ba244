// Which level set is played, its island name, its level count and the current level. The
// game keeps one for the whole run (GetInstance, for the screens); a board reaches only the
// one its services hand it (TBoardServices::Game), so a silent board has a state of its own.
#pragma once

#include <string>

class TGame {
  public:
    static TGame& GetInstance();
    // Back to a freshly created state (tests and tools).
    static void Reset();

    const std::string& GetCurrentLevelset() const { return levelSet; }
    void SetCurrentLevelset(const std::string& name) { levelSet = name; }
    void SetIslandName(const std::string& name) { islandName = name; }
    const std::string& GetIslandName() const { return islandName; }
    void SetLevelsCount(int n) { noLevels = n; }
    int GetLevelsCount() const { return noLevels; }
    int GetCurrentLevel();
    void SetCurrentLevel(int n) { currentLevel = n; }

    std::string levelSet = "default.cbl";
    std::string islandName;
    int noLevels = 0;
    int currentLevel = -1;
};
