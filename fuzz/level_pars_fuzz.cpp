// Proven pars files: any text must parse or be refused with its file and line, never crash;
// whatever parses must write back to a file that parses to the same pars.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "solver/level_pars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TLevelPars pars;
    std::string error;
    if (!ParseLevelPars(text, "fuzz.par", pars, error)) {
        if (error.rfind("fuzz.par:", 0) != 0 || !pars.levels.empty()) {
            std::abort();
        }
        return 0;
    }
    TLevelPars again;
    if (!ParseLevelPars(WriteLevelPars(pars, "again"), "again.par", again, error) ||
        again.levels != pars.levels) {
        std::abort();
    }
    return 0;
}
