// Frames in a real window, side by side with the floor: a minimal SDL program that presents
// one 800 x 600 picture a frame with vertical sync, through a target texture as the game
// did. The game's scenes run in the real binary (menu, map, a busy level), which reports
// its frame rate, CPU time a frame (every thread, the graphics driver's included), frame
// pacing and start-up time per screen (--frame-stats); the run's peak memory comes from
// the kernel. Needs a display: run `make bench` (it starts a virtual one when xvfb-run is
// installed) or set DISPLAY; without one these benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_temp.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/user_profile.h"

namespace {

bool HaveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double WallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

constexpr const char* kRenderers[] = {"opengl", "software"};
constexpr int kFloorFrames = 240;

// range(0): the SDL render driver (0 opengl, 1 software).
void BM_WindowFloor(benchmark::State& state) {
    if (!HaveDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    const char* driver = kRenderers[state.range(0)];
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
    SDL_Renderer* renderer =
        window != nullptr
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE)
            : nullptr;
    if (renderer == nullptr) {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<Uint32> pixels(800 * 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            pixels[size_t(y * 800 + x)] =
                0xff000000u | Uint32(x * 255 / 800) << 16 | Uint32(y * 255 / 600) << 8 | 0x80u;
        }
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 800, 600);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 800 * 4);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 800, 600);
    double sum = 0, sumSquares = 0, cpu = 0;
    int frames = 0;
    for (auto _ : state) {
        double last = WallMs();
        const double cpuStart = ProcessCpuMs();
        for (int i = 0; i < kFloorFrames; ++i) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
            }
            SDL_SetRenderTarget(renderer, target);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            const double now = WallMs();
            sum += now - last;
            sumSquares += (now - last) * (now - last);
            last = now;
        }
        cpu += ProcessCpuMs() - cpuStart;
        frames += kFloorFrames;
    }
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const double mean = sum / std::max(1, frames);
    state.counters["fps"] = 1000.0 / mean;
    state.counters["cpu_ms_per_frame"] = cpu / std::max(1, frames);
    state.counters["frame_sd_ms"] =
        std::sqrt(std::max(0.0, sumSquares / std::max(1, frames) - mean * mean));
}
BENCHMARK(BM_WindowFloor)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A data folder with four well-played profiles, so the menu greets a player and the map
// shows progress.
std::string DataFolder() {
    const std::string dir = BenchTempDir() + "/window-data";
    std::filesystem::create_directories(dir);
    std::vector<std::unique_ptr<TUserProfile>> profiles;
    for (int p = 0; p < 4; ++p) {
        profiles.push_back(std::make_unique<TUserProfile>());
        profiles.back()->name = "Bench " + std::to_string(p);
        for (int level = 0; level < 40; ++level) {
            profiles.back()->AddLevelScore("Dodezi Zizu Vuvido", level, 1000 + level, 30000, 20, 3,
                                           2);
        }
    }
    TProfileSettings settings;
    settings.musicVolume = 80;
    settings.sfxVolume = 100;
    settings.highQuality = 1;
    settings.customPointer = 1;
    WriteFileAtomic(dir + "/" + TUserProfile::FILE_NAME,
                    WriteProfileFile(profiles.front()->id, profiles, settings));
    TUserProfile::Reset();
    return dir;
}

struct TSceneRun {
    std::string scene;  // the screen's name in --frame-stats
    std::vector<std::string> args;
    int frames;
};

const TSceneRun kScenes[] = {
    // Loading and the splash picture come first; the menu's frames are counted on their own.
    {"mainMenu", {}, 660},
    {"map", {"--map"}, 300},
    {"game", {"--play", "default.cbl", "--level", "40"}, 300},
};

// Runs the game; false when it could not run. `output` gets its standard output.
bool RunGame(const std::vector<std::string>& args, std::string& output, rusage& usage) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (wait4(child, &status, 0, &usage) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// range(0): the screen (0 menu, 1 map, 2 level 40); range(1): the renderer (0 the game's
// own choice, 1 opengl, 2 software).
void BM_WindowScene(benchmark::State& state) {
    if (!HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    const TSceneRun& run = kScenes[state.range(0)];
    const char* renderers[] = {"", "opengl", "software"};
    const std::string dataDir = DataFolder();
    std::vector<std::string> args = {BILGEWIND_GAME_BINARY,
                                     "--root",
                                     BILGEWIND_TEST_ROOT,
                                     "--windowed",
                                     "--frame-stats",
                                     "--seed",
                                     "7",
                                     "--data-dir",
                                     dataDir,
                                     "--frames",
                                     std::to_string(run.frames)};
    if (*renderers[state.range(1)] != '\0') {
        args.push_back("--renderer");
        args.push_back(renderers[state.range(1)]);
    }
    args.insert(args.end(), run.args.begin(), run.args.end());
    std::string output;
    rusage usage{};
    for (auto _ : state) {
        output.clear();
        if (!RunGame(args, output, usage)) {
            state.SkipWithError("the game did not run");
            return;
        }
    }
    double fps = 0, cpu = 0, mean = 0, sd = 0, first = 0;
    long long frames = 0;
    std::istringstream lines(output);
    std::string line, renderer;
    while (std::getline(lines, line)) {
        if (line.rfind(run.scene + ": ", 0) == 0) {
            std::sscanf(line.c_str() + run.scene.size() + 2,
                        "%lld frames, %lf fps, %lf ms CPU a frame, frame time %lf ms (sd %lf ms)",
                        &frames, &fps, &cpu, &mean, &sd);
        } else if (line.rfind("first frame: ", 0) == 0) {
            std::sscanf(line.c_str(), "first frame: %lf", &first);
        } else if (line.rfind("renderer: ", 0) == 0) {
            renderer = line.substr(10);
        }
    }
    if (frames == 0) {
        state.SkipWithError(("no frames of " + run.scene + " reported").c_str());
        return;
    }
    state.SetLabel(renderer);
    state.counters["fps"] = fps;
    state.counters["cpu_ms_per_frame"] = cpu;
    state.counters["frame_sd_ms"] = sd;
    state.counters["first_frame_ms"] = first;
    state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WindowScene)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
