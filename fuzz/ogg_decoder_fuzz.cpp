// The decoder behind every effect the game loads: any bytes must end in a decoded sound or
// a refusal, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>

#include "platform/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPcm pcm;
    if (DecodeOggMemory(data, size, pcm, 10.0) == OGG_OK) {
        if (pcm.channels < 1 || pcm.channels > 2 || pcm.Frames() <= 0) {
            __builtin_trap();
        }
    }
    return 0;
}
