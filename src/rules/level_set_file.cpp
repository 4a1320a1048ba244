/*
 * ParseLevelSet reads the set header with ReadLevelSetHeader, then loads level after level from
 * one shared stream and keeps each record's exact bytes next to its board. The walk stops at the
 * declared count, at the end of the bytes, at a null from the factory, or at the first record that
 * fails to load, which is marked damaged. The world-pointer overload builds a silent editor-mode
 * world when none is given and hands its ownership to the result. LevelSetBytes writes the same
 * layout back.
 */
#include "rules/level_set_file.h"

#include "app/byte_stream.h"
#include "rules/board_world.h"
#include "rules/level.h"
#include "rules/silent_services.h"

TLevelSetContents::TLevelSetContents() = default;
TLevelSetContents::~TLevelSetContents() = default;
TLevelSetContents::TLevelSetContents(TLevelSetContents&&) noexcept = default;
TLevelSetContents& TLevelSetContents::operator=(TLevelSetContents&& other) noexcept {
    // The old boards go before the world they live in.
    levels.clear();
    world.reset();
    // The old services are released here, after the world built on them is already gone.
    services = std::move(other.services);
    world = std::move(other.world);
    islandName = std::move(other.islandName);
    declaredLevels = other.declaredLevels;
    levels = std::move(other.levels);
    records = std::move(other.records);
    damaged = other.damaged;
    damagedLevel = other.damagedLevel;
    return *this;
}

TLevelSetContents ParseLevelSet(const std::string& bytes, const TLevelFactory& makeLevel) {
    TLevelSetContents out;
    TByteStream stream(bytes);
    if (!ReadLevelSetHeader(stream, out.islandName, out.declaredLevels)) {
        out.damaged = true;
        // -1 marks a damaged header; HeaderRead and LevelSetDamageText tell it apart from a
        // damaged level index.
        out.damagedLevel = -1;
        return out;
    }
    // A file that declares more levels than its bytes hold ends here without being marked damaged.
    for (int n = 0; n < out.declaredLevels && stream.Remaining() > 0; ++n) {
        std::unique_ptr<TLevel> level = makeLevel(n);
        if (!level) {
            break;
        }
        // A record running from byte 10 to byte 250 is kept as substr(10, 240).
        const size_t start = stream.Pos();
        if (!level->Load(stream)) {
            out.damaged = true;
            out.damagedLevel = n;
            break;
        }
        out.levels.push_back(std::move(level));
        out.records.push_back(bytes.substr(start, stream.Pos() - start));
    }
    return out;
}

TLevelSetContents ParseLevelSet(const std::string& bytes, TBoardWorld* world) {
    std::unique_ptr<TBoardServices> services;
    std::unique_ptr<TBoardWorld> own;
    if (world == nullptr) {
        services = std::make_unique<TSilentServices>();
        own = std::make_unique<TBoardWorld>(*services);
        own->editorMode = true;
        world = own.get();
    }
    TLevelSetContents out = ParseLevelSet(bytes, [world](int n) {
        auto level = std::make_unique<TLevel>(*world);
        level->SetLevelIndex(n);
        return level;
    });
    // Both stay null when the caller gave a world.
    out.services = std::move(services);
    out.world = std::move(own);
    return out;
}

std::string LevelSetDamageText(const TLevelSetContents& contents) {
    if (contents.damagedLevel < 0) {
        return "damaged level set: the header is cut short or unreadable";
    }
    return "damaged level set: level " + std::to_string(contents.damagedLevel) +
           " is cut short or unreadable";
}

// The header is the name's length, the name, then the level count. A null level is written as
// LAYERS*WIDTH*HEIGHT cells of -1 followed by a zero byte.
std::string LevelSetBytes(const std::string& islandName, const std::vector<const TLevel*>& levels) {
    TByteStream stream;
    stream.WriteInt(int32_t(islandName.size()));
    stream.WriteString(islandName);
    stream.WriteInt(int32_t(levels.size()));
    for (const TLevel* level : levels) {
        if (level != nullptr) {
            level->Save(stream);
            continue;
        }
        // A level never opened is written as an empty board.
        for (int cell = 0; cell < TLevel::LAYERS * TLevel::WIDTH * TLevel::HEIGHT; ++cell) {
            stream.WriteInt(-1);
        }
        stream.WriteByte(0);
    }
    return stream.Data();
}
