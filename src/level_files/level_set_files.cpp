/*
 * Reads level-set files whole, hands the bytes to ParseLevelSet and maps the outcome to a
 * TLevelSetStatus; sets are written through an atomic file replace. The two ReadLevelSet overloads
 * differ only in how boards are made, so both share one template.
 */
#include "level_files/level_set_files.h"

#include "platform/stream.h"
#include "rules/level_play.h"

namespace {
template <typename TBoards>
TLevelSetStatus ReadAndParse(const std::string& path, TLevelSetContents& out,
                             const TBoards& boards) {
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        // Cleared on a failed open so the caller never keeps an earlier set's contents alongside
        // LEVEL_SET_CANNOT_OPEN.
        out = TLevelSetContents();
        return LEVEL_SET_CANNOT_OPEN;
    }
    out = ParseLevelSet(bytes, boards);
    return out.damaged ? LEVEL_SET_DAMAGED : LEVEL_SET_OK;
}
}  // namespace

TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out, TBoardWorld* world) {
    return ReadAndParse(path, out, world);
}

TLevelSetStatus ReadLevelSet(const std::string& path, TLevelSetContents& out,
                             const TLevelFactory& makeLevel) {
    return ReadAndParse(path, out, makeLevel);
}

std::shared_ptr<const TLevelSetContents> ReadLevelSetToPlay(const std::string& path) {
    auto set = std::make_shared<TLevelSetContents>();
    // Only an unreadable file gives null; a damaged set is still returned, holding the levels
    // parsed before the damage.
    if (ReadLevelSet(path, *set) == LEVEL_SET_CANNOT_OPEN) {
        return nullptr;
    }
    return set;
}

bool WriteLevelSet(const std::string& path, const std::string& islandName,
                   const std::vector<const TLevel*>& levels) {
    return WriteFileAtomic(path, LevelSetBytes(islandName, levels));
}

bool OpenLevelPlay(TLevelPlay& play, const std::string& path, int index, std::string& error) {
    return play.Open(ReadLevelSetToPlay(path), path, index, error);
}
