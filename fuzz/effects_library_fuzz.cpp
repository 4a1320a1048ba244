// Effects library reader: any text must load without crashing, and every effect it yields
// must run inside a manager's particle limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "particles/effect_library.h"
#include "particles/particle_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TEffectLibrary library;
    library.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    TParticleManager manager(300);
    int started = 0;
    for (const auto& name : library.Names()) {
        manager.AddEffect(manager.CopyEffect(library.Find(name)));
        if (++started >= 32) {
            break;
        }
    }
    for (int i = 0; i < 20; ++i) {
        manager.Update();
        if (manager.ParticleCount() > manager.ParticleLimit()) {
            __builtin_trap();
        }
    }
    manager.ClearAll();
    return 0;
}
