// A whole game frame on the headless (software) path: the real board updated and drawn
// (a full board with its floor markings, a tile sliding, the monkey throwing bananas) while
// the three particle managers are kept at their limits (750 + 250 + 750). Reports ms per
// frame and the share of the 16.67 ms budget, by wall clock and by this thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "bench_clock.h"
#include "board_input/board_pointer.h"
#include "board_view/board_view.h"
#include "busy_board.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "game/score.h"
#include "particle_load.h"
#include "particles/effect_library.h"
#include "particles/particle_manager.h"
#include "platform/sdl_platform.h"
#include "rules/banana.h"
#include "rules/coin.h"
#include "rules/explosion.h"
#include "rules/item_delay.h"
#include "rules/level.h"
#include "rules/monkey.h"

namespace {

std::shared_ptr<TPixmap> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    auto pixmap = std::make_shared<TPixmap>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixmap->At(x, y);
            p[0] = uint8_t(r + (x * 3 + y) % 40);
            p[1] = g;
            p[2] = b;
            p[3] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 96 : 255;
        }
    }
    return pixmap;
}

// One 36 x 36 frame per tile kind, each its own colour.
std::shared_ptr<TPixmap> TileStrip() {
    auto strip = std::make_shared<TPixmap>(36 * TTile::NO_TILES, 36);
    for (int n = 0; n < TTile::NO_TILES; ++n) {
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 36; ++x) {
                uint8_t* p = strip->At(n * 36 + x, y);
                p[0] = uint8_t(40 + n * 4);
                p[1] = uint8_t(250 - n * 4);
                p[2] = uint8_t(n * 5);
                p[3] = (x + y) % 11 == 0 ? 0 : 255;
            }
        }
    }
    return strip;
}

void BuildBoard(TLevel& level) {
    level.Init(0, true, false);
    FillBusyBoard(level);
    level.InitGoldenFieldsCount();
}

// Explosions over the board.
void TopUp(TParticleSystem& system, TSdlPlatform& platform) {
    KeepParticleManagersFull(system, platform, 66, 408, 141, 483);
}

struct TGameFrameBench {
    TSdlPlatform& platform;
    TParticleSystem* system = nullptr;
    std::unique_ptr<TScore> panel;
    std::unique_ptr<TLevel> level;
    TBoardView view;
    TBoardPointer pointer{TGameServices::GetInstance()};
    TImagePtr background;
    int direction = TLevelStates::DIR_RIGHT;

    TGameFrameBench() : platform(InstallSdlPlatform(true)) {
        platform.OpenDisplay(800, 600, false);
        platform.SeedRnd(11);
        TTile::Init();
        TGameEventSystem::Init();
        TMessageSystem::Init();
        TParticleSystem::Shutdown();
        TParticleSystem::SetHighQuality(true);
        TParticleSystem::SetRootFolder(BILGEWIND_TEST_ROOT);
        system = &TParticleSystem::GetInstance();
        panel = std::make_unique<TScore>();
        level = std::make_unique<TLevel>(TGameServices::GetInstance());
        level->SetScore(panel.get());
        level->SetPlayer(&pointer);
        view.SetTilesImage(platform.CreateImageFromPixmap(TileStrip(), 36, 36, TTile::NO_TILES));
        auto banana = platform.CreateImageFromPixmap(Solid(40, 20, 240, 210, 40));
        banana->MidHandle();
        view.SetBananaImage(banana);
        pointer.SetBananaImage(banana);
        view.SetMonkeyImage(platform.CreateImageFromPixmap(Solid(90, 140, 120, 80, 40)),
                            platform.CreateImageFromPixmap(Solid(90, 20, 10, 10, 10)));
        auto teleporter = platform.CreateImageFromPixmap(Solid(40, 40, 90, 40, 200));
        teleporter->MidHandle();
        view.SetTeleporterImage(teleporter);
        view.Attach(*level);
        background = platform.CreateImageFromPixmap(Solid(800, 600, 30, 50, 70));
        BuildBoard(*level);
        auto& mouse = TInputControllerMouse::GetInstance();
        mouse.mx = 700;  // over the board's right edge, clear of the bananas' usual path
        mouse.my = 40;
        for (int i = 0; i < 600; ++i) {
            TopUp(*system, platform);
            system->Update();
        }
        // Into the monkey's throwing stretch, with bananas already in the air: the timed
        // frames (a fixed number, see below) then all show the busiest board there is.
        while (level->GetMonkey().x < float(TMonkey::X_LEFT + 200) || level->GetMonkey().dx < 0) {
            Frame(false);
        }
    }
    ~TGameFrameBench() {
        level.reset();
        TGameEventSystem::Reset();
        TMessageSystem::Clear();
        TParticleSystem::Shutdown();
        ReleasePlatform();
    }

    // What the game scene does in one frame, less the GUI and the panel's text.
    void Frame(bool particles = true) {
        if (level->IsSettled()) {
            level->StartMove(direction == TLevelStates::DIR_RIGHT ? 0 : 9, 0, direction);
            direction = direction == TLevelStates::DIR_RIGHT ? TLevelStates::DIR_LEFT
                                                             : TLevelStates::DIR_RIGHT;
        }
        if (!level->GetMonkey().IsActive()) {
            level->GetMonkey().Start();
        }
        level->Update();
        TGameEventSystem::Process([this](TGameEvent& event) {
            level->HandleActorEvent(event);
            return true;
        });
        level->UpdateScore();
        if (particles) {
            system->Update();
        }
        TMessageSystem::Update();

        platform.Cls();
        platform.DrawImage(*background, 0, 0);
        if (particles) {
            system->Render(TParticleSystem::MGR_BACKGROUND);
        }
        view.RenderMonkey(*level);
        view.Render(*level, &pointer);
        if (particles) {
            system->Render(TParticleSystem::MGR_FOREGROUND);
        }
        view.RenderBananas(*level);
        if (particles) {
            system->Render(TParticleSystem::MGR_LVLCOMPLETE);
        }
        platform.Flip(false);
    }
};

// range(0): 1 with the particles at their limits, 0 for the board's frame alone.
void BM_GameFrameBoardAndParticlesAtLimits(benchmark::State& state) {
    TGameFrameBench bench;
    const bool particles = state.range(0) != 0;
    double totalMs = 0, cpuMs = 0;
    int64_t bananas = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bench.Frame(particles);
        cpuMs += ThreadCpuMs() - cpuStart;
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        bananas += int64_t(TBanana::Count(bench.level->World()));
        if (particles) {
            state.PauseTiming();
            TopUp(*bench.system, bench.platform);  // not part of a game frame
            state.ResumeTiming();
        }
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["budget_pct"] = 100.0 * totalMs / frames / (1000.0 / 60.0);
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["cpu_budget_pct"] = 100.0 * cpuMs / frames / (1000.0 / 60.0);
    state.counters["particles"] = particles ? bench.system->Manager(0).ParticleCount() +
                                                  bench.system->Manager(1).ParticleCount() +
                                                  bench.system->Manager(2).ParticleCount()
                                            : 0;
    state.counters["bananas_in_air"] = double(bananas) / frames;
}
// 300 frames keep the monkey throwing the whole time (about 450 frames from the warm-up's
// end), so every run measures the same frames.
BENCHMARK(BM_GameFrameBoardAndParticlesAtLimits)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The worst frame the particle budget allows: the same busy board, and every manager asked
// to draw far more than its budget (range(0): 0 screen-sized turned shards blended by alpha,
// the blender's slowest pixels; 1 screen-sized round glows added; 2 the particle limits'
// worth of specks, the slowest per sprite). Also reports what the budget's cost model
// predicted, so the model can be checked against the clock.
void BM_GameFrameParticlesAtDrawBudget(benchmark::State& state) {
    TGameFrameBench bench;
    TParticleSystem& system = *bench.system;
    static const char* const kLibrary = R"(
[Flood 0/e]
sprite = shard
blend = alpha
loop = yes
rate = 5000
life = 1000
size = 1500
alpha = 0.6
angle = random
spin = -40 40
shape = box
area = 800 600
[Flood 1/e]
base = Flood 0/e
sprite = glow
blend = add
[Flood 2/e]
base = Flood 0/e
size = 3
)";
    TEffectLibrary library;
    library.LoadText(kLibrary);
    const TEffectDefPtr flood = library.Find("Flood " + std::to_string(state.range(0)));
    for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
        TParticleManager& manager = system.Manager(m);
        manager.ClearAll();
        TParticleEffectPtr effect = manager.CopyEffect(flood);
        manager.AddEffect(effect);
        effect->SetPosition(400, 300);
    }
    for (int i = 0; i < 120; ++i) {
        system.Update();
    }
    double cpuMs = 0, predictedMs = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        bench.Frame(true);
        cpuMs += ThreadCpuMs() - cpuStart;
        for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
            predictedMs += system.Manager(m).DrawCostLastTime() / 1000.0;
            drawn += system.Manager(m).DrawnLastTime();
        }
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["cpu_budget_pct"] = 100.0 * cpuMs / frames / (1000.0 / 60.0);
    state.counters["model_ms_per_frame"] = predictedMs / frames;
    state.counters["budget_ms_per_frame"] =
        TParticleSystem::MGR_COUNT * TParticleManager::DRAW_BUDGET_US / 1000.0;
    state.counters["drawn"] = double(drawn) / frames;
    state.counters["particles"] = system.Manager(0).ParticleCount() +
                                  system.Manager(1).ParticleCount() +
                                  system.Manager(2).ParticleCount();
}
BENCHMARK(BM_GameFrameParticlesAtDrawBudget)
    ->DenseRange(0, 2)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// Frame cost against the number of live particles: the busy board with small added sparks
// spread over the screen, shared by the three managers (range(0): particles asked for).
void BM_GameFrameParticleSweep(benchmark::State& state) {
    TGameFrameBench bench;
    TParticleSystem& system = *bench.system;
    const int wanted = int(state.range(0));
    // Two seconds of life: each manager's rate is half the particles it keeps.
    int shares[TParticleSystem::MGR_COUNT] = {};
    std::string text;
    for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
        shares[m] =
            std::min(wanted / TParticleSystem::MGR_COUNT, TParticleSystem::ParticleLimit(m));
        text += "[Sweep " + std::to_string(m) +
                "/e]\nsprite = glow\nblend = add\nloop = yes\nrate = " +
                std::to_string(std::max(1, shares[m] / 2)) +
                "\nlife = 2\nsize = 20\nalpha = 0.7\nshape = box\narea = 760 560\n";
    }
    TEffectLibrary library;
    library.LoadText(text);
    for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
        TParticleManager& manager = system.Manager(m);
        manager.ClearAll();
        if (shares[m] > 0) {
            TParticleEffectPtr effect =
                manager.CopyEffect(library.Find("Sweep " + std::to_string(m)));
            manager.AddEffect(effect);
            effect->SetPosition(400, 300);
        }
    }
    for (int i = 0; i < 150; ++i) {
        system.Update();
    }
    double cpuMs = 0;
    int64_t live = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        bench.Frame(true);
        cpuMs += ThreadCpuMs() - cpuStart;
        for (int m = 0; m < TParticleSystem::MGR_COUNT; ++m) {
            live += system.Manager(m).ParticleCount();
        }
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["particles"] = double(live) / frames;
}
BENCHMARK(BM_GameFrameParticleSweep)
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1750)
    ->Unit(benchmark::kMillisecond);

// Frame cost against how full the board is (range(0): percent of the cells holding a
// piece, filled row by row), without particles.
void BM_GameFrameBoardFullnessSweep(benchmark::State& state) {
    TGameFrameBench bench;
    TLevel& level = *bench.level;
    const int keep = int(state.range(0));
    for (int cell = 0; cell < 100; ++cell) {
        const int x = cell % 10, y = cell / 10;
        const int id = (x + 3 * y) % 20 + 1;
        level.SetTile(TLevel::LAYER_GAME, x, y, cell < keep ? id : -1);
        level.SetTile(TLevel::LAYER_SPECIALS, x, y, -1);
    }
    level.InitGoldenFieldsCount();
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        bench.Frame(false);
        cpuMs += ThreadCpuMs() - cpuStart;
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
}
BENCHMARK(BM_GameFrameBoardFullnessSweep)->DenseRange(0, 100, 25)->Unit(benchmark::kMillisecond);

}  // namespace
