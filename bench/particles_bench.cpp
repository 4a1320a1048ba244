// Cost of the particle effects on the headless (software) path: all three managers kept at
// their limits (750 + 250 + 750) with the game's own effects, updated and drawn once per
// frame; alone, and inside a frame that also draws a board-like screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench_clock.h"
#include "game/particle_system.h"
#include "particle_load.h"
#include "particles/particle_manager.h"
#include "platform/sdl_platform.h"

namespace {

// Builds a w x h pixmap: the first byte ramps with (x + y) % 32, so r = 30 gives values 30 to 61,
// the next two bytes stay fixed, and the fourth byte is 128 on the top row and left column and 255
// elsewhere, so the image is not fully opaque.
std::shared_ptr<TPixmap> Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    auto pixmap = std::make_shared<TPixmap>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixmap->At(x, y);
            p[0] = uint8_t(r + (x + y) % 32);
            p[1] = g;
            p[2] = b;
            p[3] = (x == 0 || y == 0) ? 128 : 255;
        }
    }
    return pixmap;
}

// Explosions over the board.
void TopUp(TParticleSystem& system, TSdlPlatform& platform) {
    // This area holds the board of the frame benchmark: ten 38-pixel tiles from x = 175 reach 555
    // and from y = 80 reach 460, so explosions land on it.
    KeepParticleManagersFull(system, platform, 175, 535, 80, 440);
}

// Owns the headless platform and the particle system for one benchmark, and fills the managers
// before any timing starts.
struct TParticleBench {
    TSdlPlatform& platform;
    TParticleSystem* system = nullptr;

    TParticleBench() : platform(InstallSdlPlatform(true)) {
        platform.OpenDisplay(800, 600, false);
        platform.SeedRnd(7);
        // Shutdown comes before the settings and GetInstance, so the instance taken below is not
        // one left from an earlier benchmark in the same process.
        TParticleSystem::Shutdown();
        TParticleSystem::SetHighQuality(true);
        TParticleSystem::SetRootFolder(BILGEWIND_TEST_ROOT);
        system = &TParticleSystem::GetInstance();
        // Each TopUp adds at most three foreground effects, three level-complete effects and one
        // background effect, so 600 warm-up frames give the managers time to reach their limits
        // before the timed loop.
        for (int i = 0; i < 600; ++i) {
            TopUp(*system, platform);
            system->Update();
        }
    }
    // The particle system is shut down first, while the platform it draws through still exists.
    ~TParticleBench() {
        TParticleSystem::Shutdown();
        ReleasePlatform();
    }

    // Draws back to front: background, then foreground, then level complete on top.
    void ParticleStep() {
        TopUp(*system, platform);
        system->Update();
        system->Render(TParticleSystem::MGR_BACKGROUND);
        system->Render(TParticleSystem::MGR_FOREGROUND);
        system->Render(TParticleSystem::MGR_LVLCOMPLETE);
    }
};

void Report(benchmark::State& state, double totalMs, double cpuMs, TParticleSystem& system) {
    // Floors the frame count at 1, so an empty run cannot divide by zero.
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    const double msPerFrame = totalMs / frames;
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    // The budget is one frame at 60 Hz, about 16.67 ms, so 4 ms of CPU a frame reports as 24 %.
    state.counters["cpu_budget_pct"] = 100.0 * cpuMs / frames / (1000.0 / 60.0);
    state.counters["ms_per_frame"] = msPerFrame;
    state.counters["budget_pct"] = 100.0 * msPerFrame / (1000.0 / 60.0);
    // What the draw budget's cost model charged the busiest manager last frame: the game's
    // own effects at their limits should stay far below the budget, so none is left out.
    double busiest = 0;
    for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
        busiest = std::max(busiest, system.Manager(m).DrawCostLastTime());
    }
    state.counters["busiest_manager_budget_pct"] =
        100.0 * busiest / TParticleManager::DRAW_BUDGET_US;
    state.counters["particles"] = system.Manager(0).ParticleCount() +
                                  system.Manager(1).ParticleCount() +
                                  system.Manager(2).ParticleCount();
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_ParticlesAtLimits(benchmark::State& state) {
    TParticleBench bench;
    double totalMs = 0, cpuMs = 0;
    for (auto _ : state) {
        // Cls runs before the clocks start and Flip after they stop, so only the particle step is
        // timed.
        bench.platform.Cls();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bench.ParticleStep();
        cpuMs += ThreadCpuMs() - cpuStart;
        totalMs += Since(start);
        bench.platform.Flip(false);
    }
    Report(state, totalMs, cpuMs, *bench.system);
}
BENCHMARK(BM_ParticlesAtLimits)->Unit(benchmark::kMillisecond);

// A whole frame: clear, a full-screen background, a 10 x 10 board of tiles, the particles
// and the present.
void BM_BoardFrameWithParticles(benchmark::State& state) {
    TParticleBench bench;
    TSdlPlatform& platform = bench.platform;
    auto background = platform.CreateImageFromPixmap(Filled(800, 600, 30, 50, 70));
    auto tile = platform.CreateImageFromPixmap(Filled(38, 38, 160, 90, 40));
    double totalMs = 0, cpuMs = 0;
    // Unlike the particle-only benchmark, everything from Cls to Flip is timed here, while TopUp
    // runs after the clocks stop.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        platform.Cls();
        platform.DrawImage(*background, 0, 0);
        // Update runs between the background layer and the tiles, so the foreground and
        // level-complete effects are drawn over the board.
        bench.system->Update();
        bench.system->Render(TParticleSystem::MGR_BACKGROUND);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                platform.DrawImage(*tile, float(175 + x * 38), float(80 + y * 38));
            }
        }
        bench.system->Render(TParticleSystem::MGR_FOREGROUND);
        bench.system->Render(TParticleSystem::MGR_LVLCOMPLETE);
        platform.Flip(false);
        cpuMs += ThreadCpuMs() - cpuStart;
        totalMs += Since(start);
        TopUp(*bench.system, platform);
    }
    Report(state, totalMs, cpuMs, *bench.system);
}
BENCHMARK(BM_BoardFrameWithParticles)->Unit(benchmark::kMillisecond);

}  // namespace
