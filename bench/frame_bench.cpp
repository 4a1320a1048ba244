// Cost of one frame of drawing on the headless (software) path: clear, a full-screen
// picture and 200 rotated, alpha-blended sprites.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/sdl_platform.h"

namespace {

std::shared_ptr<TPixmap> Gradient(int w, int h, bool round) {
    auto pixmap = std::make_shared<TPixmap>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixmap->At(x, y);
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = 128;
            const float dx = float(x) - float(w) / 2, dy = float(y) - float(h) / 2;
            p[3] = round ? (dx * dx + dy * dy < float(w * w) / 4 ? 200 : 0) : 255;
        }
    }
    return pixmap;
}

void BM_HeadlessFrame(benchmark::State& state) {
    TSdlPlatform platform(true);
    platform.OpenDisplay(800, 600, false);
    auto background = platform.CreateImageFromPixmap(Gradient(800, 600, false));
    auto sprite = platform.CreateImageFromPixmap(Gradient(48, 48, true));
    sprite->MidHandle();
    int frame = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform.Cls();
        platform.SetRotation(0);
        platform.SetAlpha(1);
        platform.DrawImage(*background, 0, 0);
        platform.SetAlpha(0.7f);
        for (int i = 0; i < 200; ++i) {
            platform.SetRotation(float((i * 37 + frame * 3) % 360));
            platform.DrawImage(*sprite, float((i * 97) % 800), float((i * 53) % 600));
        }
        platform.Flip(false);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        ++frame;
    }
    const double msPerFrame = totalMs / double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = msPerFrame;
    state.counters["budget_pct"] = 100.0 * msPerFrame / (1000.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

}  // namespace
