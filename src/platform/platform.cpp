#include "platform/platform.h"

#include <stdexcept>

namespace {
std::unique_ptr<TPlatform>& Slot() {
    static std::unique_ptr<TPlatform> platform;
    return platform;
}
}  // namespace

TPlatform& Platform() {
    auto& slot = Slot();
    if (!slot) {
        throw std::runtime_error("No platform installed");
    }
    return *slot;
}

bool HasPlatform() {
    return Slot() != nullptr;
}

void InstallPlatform(std::unique_ptr<TPlatform> platform) {
    Slot() = std::move(platform);
}

std::unique_ptr<TPlatform> ReleasePlatform() {
    return std::move(Slot());
}
