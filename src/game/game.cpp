/*
 * Holds the one TGame, made on first use, and keeps the current level in range.
 */
#include "game/game.h"

#include <memory>

namespace {
std::unique_ptr<TGame>& Instance() {
    static std::unique_ptr<TGame> instance;
    return instance;
}
}  // namespace

TGame& TGame::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TGame>();
    }
    return *instance;
}

void TGame::Reset() {
    // References taken before a Reset point to the game it destroys.
    Instance() = std::make_unique<TGame>();
}

int TGame::GetCurrentLevel() {
    // With 5 levels a current level of 7 becomes 4.
    if (currentLevel >= noLevels) {
        currentLevel = noLevels - 1;
    }
    return currentLevel;
}
