// A settled board as a compact value: what CaptureState takes and RestoreState puts back.
// A solver keeps thousands of these and plays any move on any of them with the real rules.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The hash of boards, whole (TBoardState::Hash) or as a solver's lean key: bytes mixed
// into `hash`, eight at a time.
uint64_t MixBytes(uint64_t hash, const void* data, size_t size);

// A set of cells in TBoardState's order (layer, column, row), walked in that order.
class TCellSet {
  public:
    void Add(int cell) { words[size_t(cell >> 6)] |= uint64_t(1) << (cell & 63); }
    bool Has(int cell) const { return (words[size_t(cell >> 6)] >> (cell & 63) & 1) != 0; }
    void AddAll();
    void Clear() { words.fill(0); }
    bool Empty() const {
        for (const uint64_t word : words) {
            if (word != 0) {
                return false;
            }
        }
        return true;
    }
    void Remove(const TCellSet& other) {
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] &= ~other.words[i];
        }
    }
    TCellSet& operator|=(const TCellSet& other) {
        for (size_t i = 0; i < words.size(); ++i) {
            words[i] |= other.words[i];
        }
        return *this;
    }
    template <class F>
    void ForEach(F visit) const {
        for (size_t i = 0; i < words.size(); ++i) {
            for (uint64_t bits = words[i]; bits != 0; bits &= bits - 1) {
                visit(int(i * 64) + std::countr_zero(bits));
            }
        }
    }

  private:
    std::array<uint64_t, 5> words{};
};

class TBoardState {
  public:
    static constexpr int CELLS = 300;  // 3 layers x 10 columns x 10 rows, in file order

    // A tile that carries more than its id: a hint key or an offset left by a move that
    // ended early (a paint pot or a stopper).
    struct TTileExtra {
        uint16_t cell = 0;
        int16_t offX = 0, offY = 0;
        std::string locaKey;
        std::string msg;  // the text its key shows; follows from the key

        bool operator==(const TTileExtra& other) const {
            return cell == other.cell && offX == other.offX && offY == other.offY &&
                   locaKey == other.locaKey;
        }
    };

    static constexpr int Cell(int layer, int x, int y) { return layer * 100 + x * 10 + y; }
    static constexpr int LayerOf(int cell) { return cell / 100; }
    static constexpr int XOf(int cell) { return cell % 100 / 10; }
    static constexpr int YOf(int cell) { return cell % 10; }

    uint64_t Hash() const;
    bool operator==(const TBoardState& other) const = default;

    std::array<int8_t, CELLS> ids{};  // tile id, -1 for an empty cell
    std::vector<TTileExtra> extras;   // in cell order
    int32_t levelscore = 0;
    int32_t addLevelScore = 0;  // earned, not yet counted up
    int32_t comboCounter = 0;
    int32_t moves = 0;
    int32_t goldenFieldsCount = 0;
    int32_t noOfCoins = 0;
    int32_t allCoins = 0;
    int32_t coinsCollected = 0;
    int32_t bananasCollected = 0;
    int32_t bananasLaunched = 0;
    bool parrot = false;
    bool levelCompleted = false;
};
