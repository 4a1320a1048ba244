// Level-set reader: any bytes must read without a crash, a hang or a runaway allocation;
// whatever reads whole must write back to the same bytes; and the rules must survive a
// move on whatever board came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/byte_stream.h"
#include "rules/level.h"
#include "rules/level_set_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TLevelSetContents contents = ParseLevelSet(bytes);
    for (const auto& level : contents.levels) {
        TByteStream written;
        level->Save(written);
        TLevel again(*contents.world);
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
        // Play a few moves, clicks and item drops, chosen by the input's own bytes.
        const int directions[] = {TLevelStates::DIR_LEFT, TLevelStates::DIR_RIGHT,
                                  TLevelStates::DIR_UP, TLevelStates::DIR_DOWN};
        for (int turn = 0; turn < 8; ++turn) {
            const uint8_t pick = size > 0 ? data[(size_t(turn) * 131) % size] : uint8_t(turn);
            bool played = false;
            for (int cell = 0; cell < 100 && !played; ++cell) {
                const int at = (cell + pick) % 100;
                const int x = at / 10;
                const int y = at % 10;
                played =
                    level.StartMove(x, y, directions[(pick + turn) % 4]) == TLevel::MOVE_STARTED ||
                    level.ClickTile(x, y) == TLevel::MOVE_STARTED ||
                    level.UseItem(x, y, (x + pick) % 10, (y + turn) % 10) == TLevel::MOVE_STARTED;
            }
            // Arrows in a ring keep a tile sliding for ever; stop looking then.
            for (int frame = 0; frame < 3000 && !level.IsSettled(); ++frame) {
                level.Update();
                level.UpdateScore();
            }
            if (turn == 5) {
                level.Undo();
            }
        }
    }
    return 0;
}
