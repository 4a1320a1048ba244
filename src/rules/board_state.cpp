/*
 * Hashes a board state and fills a cell set. MixBytes folds bytes in eight at a time through Mix,
 * then adds one last word holding the leftover bytes and the length. Hash feeds it the tile ids,
 * then the twelve counters and flags, then each extra's place and key.
 */
#include "rules/board_state.h"

#include <cstring>

namespace {
// 64-bit multiply-xorshift mixing, eight bytes at a time.
constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t hash, uint64_t word) {
    hash ^= word + MULTIPLIER + (hash << 6) + (hash >> 2);
    hash *= MULTIPLIER;
    return hash ^ (hash >> 29);
}

}  // namespace

uint64_t MixBytes(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        hash = Mix(hash, word);
    }
    uint64_t tail = 0;
    if (at < size) {  // an empty buffer may have no address at all
        std::memcpy(&tail, bytes + at, size - at);
    }
    // The length in the top byte tells apart buffers that differ only by trailing zero bytes, such
    // as {1,2,3} and {1,2,3,0}.
    return Mix(hash, tail ^ (uint64_t(size) << 56));
}

uint64_t TBoardState::Hash() const {
    uint64_t hash = MixBytes(0, ids.data(), ids.size());
    const int32_t numbers[] = {levelscore,      addLevelScore,     comboCounter,
                               moves,           goldenFieldsCount, noOfCoins,
                               allCoins,        coinsCollected,    bananasCollected,
                               bananasLaunched, parrot ? 1 : 0,    levelCompleted ? 1 : 0};
    hash = MixBytes(hash, numbers, sizeof(numbers));
    for (const TTileExtra& extra : extras) {
        const int32_t place[] = {extra.cell, extra.offX, extra.offY};
        hash = MixBytes(hash, place, sizeof(place));
        // msg is left out because it follows from the key, as in TTileExtra's equality.
        hash = MixBytes(hash, extra.locaKey.data(), extra.locaKey.size());
    }
    return hash;
}

void TCellSet::AddAll() {
    words.fill(~uint64_t(0));
    // Cells 256 to 299 sit in the last word: 300 - 256 = 44 low bits are set, so ForEach and Empty
    // never see a cell past 299.
    words.back() = (uint64_t(1) << (TBoardState::CELLS - 256)) - 1;
}
