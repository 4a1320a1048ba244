// Level records of the level-set file, and the board's reading of its level set.
#include "game/byte_stream.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/game_services.h"
#include "game/level.h"
#include "game/level_set_file.h"
#include "platform/stream.h"

namespace {
// Reads the key that follows an occupied cell's id; false when its length cannot be right.
bool ReadKey(TByteStream& stream, std::string* key) {
    const int32_t length = stream.ReadInt();
    if (stream.Failed() || length < 0 || length > LEVEL_SET_MAX_TEXT ||
        size_t(length) > stream.Remaining()) {
        return false;
    }
    if (key != nullptr) {
        *key = stream.ReadString(size_t(length));
    } else {
        stream.Skip(size_t(length));
    }
    return true;
}

bool OpenLevelSet(const std::string& path, TByteStream& stream) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        return false;
    }
    stream = TByteStream(std::move(bytes));
    return true;
}
}  // namespace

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
                if (kind < 0) {
                    continue;
                }
                std::string key;
                if (!ReadKey(stream, &key)) {
                    allCoins = noOfCoins;
                    return false;
                }
                if (!TTile::IsValidId(kind)) {
                    continue;  // no such kind: the cell stays empty
                }
                TTile* tile = SetTile(layer, x, y, kind, key);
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
    const uint8_t parrotByte = stream.ReadByte();
    allCoins = noOfCoins;
    if (stream.Failed()) {
        return false;
    }
    parrot = parrotByte != 0;
    return true;
}

bool TLevel::SeekNextLevel(TByteStream& stream) {
    for (int entry = 0; entry < LAYERS * WIDTH * HEIGHT; ++entry) {
        const int32_t kind = stream.ReadInt();
        if (stream.Failed()) {
            return false;
        }
        if (kind >= 0 && !ReadKey(stream, nullptr)) {
            return false;
        }
    }
    stream.ReadByte();
    return !stream.Failed();
}

void TLevel::InitLevelCount() {
    if (levelCount != 0) {
        return;
    }
    TByteStream stream;
    if (!OpenLevelSet(Services().Game().GetCurrentLevelset(), stream)) {
        return;
    }
    std::string name;
    int declared = 0;
    if (!ReadLevelSetHeader(stream, name, declared)) {
        return;
    }
    Services().Game().SetIslandName(name);
    // Only whole records count, so a damaged tail ends the game instead of the program.
    bool damaged = false;
    levelCount = CountLevelRecords(stream, declared, damaged);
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
    const int whole = CountLevelRecords(stream, declared, damaged);
    levelCount = whole;
    game.SetLevelsCount(whole);
    if (n < 0 || n >= whole) {
        return false;
    }
    TByteStream records(stream.Data());
    ReadLevelSetHeader(records, name, declared);
    for (int i = 0; i < n; ++i) {
        SeekNextLevel(records);
    }
    return Load(records);
}

void TLevel::UpdateIslandName(const std::string& path) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        return;
    }
    TByteStream stream(std::move(bytes));
    std::string name;
    int count = 0;
    if (ReadLevelSetHeader(stream, name, count)) {
        Services().Game().SetIslandName(name);
    }
}
