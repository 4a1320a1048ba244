/*
 * Keeps the one installed TPlatform in a function-local static, which exists on first use whatever
 * the static initialisation order. The file also gives the default clock readings and the default
 * sprite batch, which draws each sprite one at a time through the platform's own virtual calls.
 */
#include "platform/platform.h"

#include <ctime>
#include <stdexcept>

namespace {
std::unique_ptr<TPlatform>& Slot() {
    static std::unique_ptr<TPlatform> platform;
    return platform;
}
}  // namespace

// Throws std::runtime_error instead of returning null when nothing is installed.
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

// Hands ownership back and leaves the slot empty, so HasPlatform is false afterwards.
std::unique_ptr<TPlatform> ReleasePlatform() {
    return std::move(Slot());
}

namespace {
// Example: 2 s and 500000 ns give 2000.5 ms.
double ClockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}
}  // namespace

double TPlatform::ProcessCpuMs() const {
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

double TPlatform::WallMs() const {
    return ClockMs(CLOCK_MONOTONIC);
}

// Saves colour, alpha, rotation and scale, draws each sprite with its own values, then restores
// them; blend and origin are not touched.
void TPlatform::DrawImageBatch(const TImage& image, const TSpriteDraw* sprites, size_t count,
                               int frame) {
    int r = 255, g = 255, b = 255;
    GetColor(r, g, b);
    const float alpha = GetAlpha(), rotation = GetRotation();
    float scaleX = 1, scaleY = 1;
    GetScale(scaleX, scaleY);
    for (size_t i = 0; i < count; ++i) {
        const TSpriteDraw& s = sprites[i];
        SetColor(s.r, s.g, s.b);
        SetAlpha(s.alpha);
        SetScale(s.scaleX, s.scaleY);
        SetRotation(s.rotation);
        DrawImage(image, s.x, s.y, frame);
    }
    SetColor(r, g, b);
    SetAlpha(alpha);
    SetScale(scaleX, scaleY);
    SetRotation(rotation);
}
