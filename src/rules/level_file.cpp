// Level records of the level-set file, and the board's levels taken from the set it was handed.
#include "app/byte_stream.h"
#include "app/game_event.h"
#include "rules/board_services.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/level_set_file.h"

// Record layout, cell by cell in layer, x, y order: -1 for an empty cell, else the id, the key
// length and the key. One parrot byte ends the record. Load reads the same order.
void TLevel::Save(TByteStream& stream) const {
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                const TTile* tile = GetTile(layer, x, y);
                if (tile == nullptr) {
                    stream.WriteInt(-1);
                    continue;
                }
                stream.WriteInt(tile->id);
                stream.WriteInt(int32_t(tile->locaKey.size()));
                stream.WriteString(tile->locaKey);
            }
        }
    }
    stream.WriteByte(parrot ? 1 : 0);
}

// Coins are counted as cells are read. On every exit, allCoins is set to the coins placed so far,
// so the two counters agree even for a record cut short.
bool TLevel::Load(TByteStream& stream) {
    noOfCoins = 0;
    coinsCollected = 0;
    for (int layer = 0; layer < LAYERS; ++layer) {
        for (int x = 0; x < WIDTH; ++x) {
            for (int y = 0; y < HEIGHT; ++y) {
                const int32_t kind = stream.ReadInt();
                if (stream.Failed()) {
                    allCoins = noOfCoins;
                    return false;
                }
                // A negative kind is an empty cell with no key after it, as Save writes it.
                if (kind < 0) {
                    continue;
                }
                std::string key;
                // The key is read before the kind is checked, so an unknown kind still uses up its
                // key bytes and the stream stays aligned for the next cell.
                if (!ReadLevelSetKey(stream, &key)) {
                    allCoins = noOfCoins;
                    return false;
                }
                if (!TTile::IsValidId(kind)) {
                    continue;  // no such kind: the cell stays empty
                }
                TTile* tile = SetTile(layer, x, y, kind, key);
                // Hint text is looked up in the "levelHints" table by the tile's key, but not in
                // editor mode.
                if (!world->editorMode && !key.empty()) {
                    tile->msg = Services().Text("levelHints", key);
                }
                if (kind == TTile::COIN) {
                    noOfCoins += 1;
                }
                if (kind == TTile::HINT_TILE) {
                    Services().PushEvent(TGameEventHintArrow::Create(
                        tile->GetScreenX(), tile->GetScreenY(), 7000, tile));
                }
            }
        }
    }
    // The parrot byte is read before allCoins is set, so a failed read still leaves the coin
    // counters set.
    const uint8_t parrotByte = stream.ReadByte();
    allCoins = noOfCoins;
    if (stream.Failed()) {
        return false;
    }
    parrot = parrotByte != 0;
    return true;
}

bool TLevel::SeekNextLevel(TByteStream& stream) {
    return SkipLevelRecord(stream);
}

void TLevel::SetLevelSet(std::shared_ptr<const TLevelSetContents> set) {
    levelSet = std::move(set);
    // The count is reset so that InitLevelCount counts the new set's records again.
    levelCount = 0;  // counted afresh from the new set
}

namespace {
// A missing set has no header either.
bool HasHeader(const TLevelSetContents* set) {
    return set != nullptr && set->HeaderRead();
}
}  // namespace

void TLevel::InitLevelCount() {
    // Counts once per set: a nonzero count returns early. A set with no whole records leaves 0, so
    // each call tries again.
    if (levelCount != 0 || !HasHeader(levelSet.get())) {
        return;
    }
    Services().Game().SetIslandName(levelSet->islandName);
    // Only whole records count, so a damaged tail ends the game instead of the program.
    levelCount = int(levelSet->records.size());
}

int TLevel::DeclaredLevelCount() const {
    return HasHeader(levelSet.get()) ? levelSet->declaredLevels : 0;
}

// Sets the island name and the level count on every call, before the index is checked; an index
// outside the whole records loads nothing.
bool TLevel::LoadLevel(int n) {
    if (!HasHeader(levelSet.get())) {
        return false;
    }
    TGame& game = Services().Game();
    game.SetIslandName(levelSet->islandName);
    const int whole = int(levelSet->records.size());
    levelCount = whole;
    game.SetLevelsCount(whole);
    if (n < 0 || n >= whole) {
        return false;
    }
    TByteStream record(levelSet->records[size_t(n)]);
    return Load(record);
}
