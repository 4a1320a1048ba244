// Level-set reader: any bytes must read without a crash, a hang or a runaway allocation;
// whatever reads whole must write back to the same bytes; and the rules must survive a
// move on whatever board came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/byte_stream.h"
#include "game/game_event.h"
#include "game/item_delay.h"
#include "game/level.h"
#include "game/level_set_file.h"
#include "game/message_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TLevel::editorMode = true;
    TLevelSetContents contents = ParseLevelSet(bytes);
    TLevel::editorMode = false;
    for (const auto& level : contents.levels) {
        TByteStream written;
        level->Save(written);
        TLevel again;
        TByteStream reread(written.Data());
        if (!again.Load(reread) || reread.Remaining() != 0) {
            std::abort();
        }
        TByteStream rewritten;
        again.Save(rewritten);
        if (rewritten.Data() != written.Data()) {
            std::abort();
        }
    }
    if (!contents.levels.empty()) {
        TLevel& level = *contents.levels.front();
        level.InitGoldenFieldsCount();
        const int directions[] = {TLevelStates::DIR_LEFT, TLevelStates::DIR_RIGHT,
                                  TLevelStates::DIR_UP, TLevelStates::DIR_DOWN};
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                for (int direction : directions) {
                    if (level.StartMove(x, y, direction) != TLevel::MOVE_STARTED) {
                        continue;
                    }
                    // Arrows in a ring keep a tile sliding for ever; stop looking then.
                    for (int frame = 0; frame < 3000 && !level.IsSettled(); ++frame) {
                        level.Update();
                    }
                    goto played;
                }
            }
        }
    played:;
    }
    TGameEventSystem::Reset();
    TMessageSystem::Clear();
    TItemDelay::Init();
    return 0;
}
