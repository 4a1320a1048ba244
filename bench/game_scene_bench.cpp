// A frame of the real game scene on the headless (software) path, in the game folder with its
// artwork: a full board with a piece sliding, the monkey throwing bananas, the background
// effects, and the level-complete requester open over it; then the same with the three
// particle managers kept at their limits. Reports ms per frame and the share of the
// 16.67 ms budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "bench_clock.h"
#include "bench_temp.h"
#include "busy_board.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "gui/gui_base.h"
#include "level_files/level_set_files.h"
#include "particle_load.h"
#include "platform/sdl_platform.h"
#include "player/profile_startup.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scenes/game_scene.h"
#include "scenes/play_start.h"
#include "scenes/start_actions.h"
#include "solver/counsel_worker.h"
#include "solver/level_counsel.h"
#include "text/game_fonts.h"

namespace {
std::string WriteBusySet(const std::string& dir) {
    TLevel level(TGameServices::GetInstance());
    FillBusyBoard(level);
    const std::string path = dir + "/bench.cbl";
    WriteLevelSet(path, "Bench Isle", {&level});
    return path;
}

struct TSceneFrameBench {
    TSdlPlatform& platform;
    std::string previousDir;
    std::unique_ptr<TSceneGame> scene;
    int direction = TLevelStates::DIR_RIGHT;

    TSceneFrameBench() : platform(InstallSdlPlatform(true)) {
        platform.OpenDisplay(800, 600, false);
        platform.SeedRnd(11);
        const std::filesystem::path dir = BenchTempDir() + "/scene";
        std::filesystem::create_directories(dir);
        const std::string set = WriteBusySet(dir.string());
        previousDir = std::filesystem::current_path().string();
        std::filesystem::current_path(BILGEWIND_TEST_ROOT);
        TLocalization::GetInstance().addLanguage(TLocalization::ENGLISH_FILE, true);
        TSystemFullaccess::SetOverride(dir.string());
        RegisterStartActions();
        TGuiSystem::SetImageFolder("gfx/gui/");
        TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
        TApplication::GetInstance();
        StartPlayRequest(set, 1);
        TUserProfile::Settings().highQuality = 1;
        scene = std::make_unique<TSceneGame>();
        scene->OnEnter();
        TMessageSystem::Clear();
        // The requester of a finished level, open over the running board.
        TGameEventSystem::PushEvent(TGameEventLevelCompleted::Create());
        scene->ProcessEvents();
        auto& mouse = TInputControllerMouse::GetInstance();
        mouse.mx = 700;
        mouse.my = 40;
    }
    ~TSceneFrameBench() {
        scene->OnLeave();
        scene.reset();
        TGameEventSystem::Reset();
        TMessageSystem::Clear();
        TParticleSystem::Shutdown();
        StopUserProfiles();
        TUtilApplication::Reset();
        TLocalization::Reset();
        TPointer::Reset();
        TGameFonts::Shutdown();
        TApplication::Shutdown();
        TSystemFullaccess::Reset();
        TGame::Reset();
        std::filesystem::current_path(previousDir);
        ReleasePlatform();
    }

    // The scene's frame, with the board kept busy although the requester pauses it.
    void Frame() {
        TLevel& level = *scene->level;
        if (level.IsSettled()) {
            level.StartMove(direction == TLevelStates::DIR_RIGHT ? 0 : 9, 0, direction);
            direction = direction == TLevelStates::DIR_RIGHT ? TLevelStates::DIR_LEFT
                                                             : TLevelStates::DIR_RIGHT;
        }
        if (!level.GetMonkey().IsActive()) {
            level.GetMonkey().Start();
        }
        level.Update();
        scene->Update();
        platform.Cls();
        scene->Render();
        platform.Flip(false);
        platform.AdvanceClock(1000.0 / 60.0);
    }
};

// range(0): 1 with the particle managers kept at their limits.
void BM_GameSceneFrame(benchmark::State& state) {
    TSceneFrameBench bench;
    const bool full = state.range(0) != 0;
    TParticleSystem& system = TParticleSystem::GetInstance();
    for (int i = 0; i < 300; ++i) {
        if (full) {
            KeepParticleManagersFull(system, bench.platform, 66, 408, 141, 483);
        }
        bench.Frame();
    }
    double totalMs = 0, cpuMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bench.Frame();
        cpuMs += ThreadCpuMs() - cpuStart;
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (full) {
            state.PauseTiming();
            KeepParticleManagersFull(system, bench.platform, 66, 408, 141, 483);
            state.ResumeTiming();
        }
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["budget_pct"] = 100.0 * totalMs / frames / (1000.0 / 60.0);
    // The machine is shared: this thread's CPU time says what the frame costs on a core of
    // its own.
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["particles"] = system.Manager(0).ParticleCount() +
                                  system.Manager(1).ParticleCount() +
                                  system.Manager(2).ParticleCount();
    state.counters["requester_open"] = bench.scene->msgBox != nullptr ? 1 : 0;
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same frame while the captain thinks: a search from the busy board is kept running on a
// counsel worker the whole time (an answered one is asked again), besides the scene's own
// counsel checking each settled position. The frame only polls for answers, so its cost and
// its worst case stay those of the plain frame, up to what the second core's work costs it.
void BM_GameSceneFrameWithHintSearch(benchmark::State& state) {
    TSceneFrameBench bench;
    TCounselWorker worker;
    const TBoardState position = CounselPosition(*bench.scene->level);
    int serial = 0, answered = 0, searching = 0;
    worker.Ask(++serial, position, 600);
    double totalMs = 0, cpuMs = 0, worstMs = 0, worstCpuMs = 0;
    for (auto _ : state) {
        int from = 0;
        TCounsel answer;
        if (worker.Poll(from, answer)) {
            answered += 1;
            worker.Ask(++serial, position, 600);
        }
        searching += worker.Busy() ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bench.Frame();
        const double cpu = ThreadCpuMs() - cpuStart;
        cpuMs += cpu;
        worstCpuMs = std::max(worstCpuMs, cpu);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
    const double frames = double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = totalMs / frames;
    state.counters["worst_ms"] = worstMs;
    // On a shared machine the wall clock says more about the neighbours than the frame.
    state.counters["worst_cpu_ms"] = worstCpuMs;
    state.counters["cpu_ms_per_frame"] = cpuMs / frames;
    state.counters["budget_pct"] = 100.0 * totalMs / frames / (1000.0 / 60.0);
    state.counters["searching_pct"] = 100.0 * searching / frames;
    state.counters["searches_answered"] = answered;
}
BENCHMARK(BM_GameSceneFrameWithHintSearch)->Unit(benchmark::kMillisecond);

}  // namespace
