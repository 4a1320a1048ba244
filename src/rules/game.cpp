/*
 * Holds the run's single level-set state; GetCurrentLevel pulls the current level back to the last
 * level when it is past it.
 */
#include "rules/game.h"

TGame& TGame::GetInstance() {
    static TGame instance;
    return instance;
}

void TGame::Reset() {
    GetInstance() = TGame();
}

int TGame::GetCurrentLevel() {
    if (currentLevel >= noLevels) {
        currentLevel = noLevels - 1;
    }
    return currentLevel;
}
