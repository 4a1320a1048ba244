// Game-wide constants: score values and factors of the board, counts of the achievements.
#pragma once

#include <cstdint>

// Holds only static constants, so it is used without an instance.
struct TGameData {
    static constexpr const char* VERSION = "1.2";
    static constexpr int32_t SCORE_BANANA = 5;
    static constexpr int32_t SCORE_COIN = 30;
    static constexpr int32_t SCORE_DEFAULT_ITEM = 25;
    static constexpr int32_t SCORE_GOLDEN_FIELD = 70;
    static constexpr float DELAYED_ITEM_FACTOR = 0.5f;
    static constexpr float USABLE_ITEM_FACTOR = 0.0f;
    static constexpr float HAMMER_FACTOR = 0.25f;
    static constexpr float HAMMER_ICED_BLOCK_FACTOR = 0.1f;
    static constexpr float STOP_SIGN_FACTOR = 0.25f;
    static constexpr float TILE_COUNT_FACTOR = 1.0f;
    static constexpr int32_t HINTARROW_DURATION = 7000;
    // These match the thresholds in achievement_mgr.cpp, but that file counts against its own
    // copies, so changing these four alone does not move any unlock.
    static constexpr int32_t FEW_MATCHES = 50;
    static constexpr int32_t MANY_MATCHES = 200;
    static constexpr int32_t COINS = 50;
    static constexpr int32_t BANANAS = 100;
};
