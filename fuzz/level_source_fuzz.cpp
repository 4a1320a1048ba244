// Level sources: any text must parse or be refused with a place, never crash; whatever
// parses must compile, and its set decompile back to a source that compiles to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/level_source.h"
#include "rules/tile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTile::Init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TLevelSource source;
    TLevelSourceError error;
    if (!ParseLevelSource(text, "fuzz", source, error)) {
        if (error.line < 1 || error.column < 1 || error.message.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string bytes = CompileLevelSource(source);
    TLevelSetContents contents = ParseLevelSet(bytes);
    if (contents.damaged || contents.levels.size() != source.levels.size()) {
        std::abort();
    }
    TLevelSource back;
    back.islandName = source.islandName;
    for (const auto& level : contents.levels) {
        TLevelSourceLevel out;
        std::string why;
        if (!LevelToSource(*level, out, why)) {
            std::abort();
        }
        back.levels.push_back(out);
    }
    TLevelSource reparsed;
    if (!ParseLevelSource(WriteLevelSource(back), "again", reparsed, error) ||
        CompileLevelSource(reparsed) != bytes) {
        std::abort();
    }
    return 0;
}
