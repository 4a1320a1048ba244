// Level records of the level-set file, and the board's reading of its level set.
#include "app/byte_stream.h"
#include "app/game_event.h"
#include "game/game.h"
#include "game/game_services.h"
#include "game/level.h"
#include "game/level_set_file.h"
#include "platform/stream.h"

namespace {
// Reads the whole file into memory. On failure it returns false and leaves the stream untouched.
bool OpenLevelSet(const std::string& path, TByteStream& stream) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        return false;
    }
    stream = TByteStream(std::move(bytes));
    return true;
}
}  // namespace

// Cells go out in layer, then x, then y order. An empty cell is -1; any other is its id, its key
// length and the key bytes. One parrot byte comes last. Load reads exactly this layout.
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

// On a cut-short stream it returns false with allCoins set to the coins counted so far; tiles
// already placed stay on the board.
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
                // A negative kind is an empty cell and has no key after it.
                if (kind < 0) {
                    continue;
                }
                std::string key;
                // The key is read before the kind is checked, so an unknown kind still uses up its
                // key and the next cell reads from the right place.
                if (!ReadLevelSetKey(stream, &key)) {
                    allCoins = noOfCoins;
                    return false;
                }
                if (!TTile::IsValidId(kind)) {
                    continue;  // no such kind: the cell stays empty
                }
                TTile* tile = SetTile(layer, x, y, kind, key);
                // Hint texts are looked up only in play; the editor keeps the bare key.
                if (!world->editorMode && !key.empty()) {
                    tile->msg = Services().Text("levelHints", key);
                }
                if (kind == TTile::COIN) {
                    noOfCoins += 1;
                }
                if (kind == TTile::HINT_TILE) {
                    // Each hint tile gets an arrow at its screen position for 7000 ms, sent
                    // through the event queue.
                    Services().PushEvent(TGameEventHintArrow::Create(
                        tile->GetScreenX(), tile->GetScreenY(), 7000, tile));
                }
            }
        }
    }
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

void TLevel::InitLevelCount() {
    // Worked out once. A header that cannot be read leaves the count at 0, so the next call tries
    // again.
    if (levelCount != 0) {
        return;
    }
    std::string name;
    int whole = 0;
    if (!ReadLevelSetFileHeader(Services().Game().GetCurrentLevelset(), name, whole)) {
        return;
    }
    Services().Game().SetIslandName(name);
    // Only whole records count, so a damaged tail ends the game instead of the program.
    levelCount = whole;
}

// The count the header declares, which can be more than the records actually present.
int TLevel::DeclaredLevelCount() const {
    TByteStream stream;
    std::string name;
    int declared = 0;
    if (!OpenLevelSet(Services().Game().GetCurrentLevelset(), stream) ||
        !ReadLevelSetHeader(stream, name, declared)) {
        return 0;
    }
    return declared;
}

bool TLevel::LoadLevel(int n) {
    TByteStream stream;
    if (!OpenLevelSet(Services().Game().GetCurrentLevelset(), stream)) {
        return false;
    }
    std::string name;
    int declared = 0;
    if (!ReadLevelSetHeader(stream, name, declared)) {
        return false;
    }
    TGame& game = Services().Game();
    game.SetIslandName(name);
    bool damaged = false;
    // Only complete records count. Asking for a level at or past that number fails, whatever the
    // header declares.
    const int whole = CountLevelRecords(stream, declared, damaged);
    levelCount = whole;
    game.SetLevelsCount(whole);
    if (n < 0 || n >= whole) {
        return false;
    }
    // A fresh stream over the same bytes. Reading the header again puts it at the first record,
    // and then n records are skipped.
    TByteStream records(stream.Data());
    ReadLevelSetHeader(records, name, declared);
    for (int i = 0; i < n; ++i) {
        SeekNextLevel(records);
    }
    return Load(records);
}

void TLevel::UpdateIslandName(const std::string& path) {
    std::string name;
    int whole = 0;
    if (ReadLevelSetFileHeader(path, name, whole)) {
        Services().Game().SetIslandName(name);
    }
}
