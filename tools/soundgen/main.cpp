// soundgen: writes every sound and tune of the game into a game root, deterministically.
//   soundgen [--soundfont FILE] [--only NAME]... ROOT
//   soundgen --report ROOT
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio_files.h"
#include "generators.h"
#include "process.h"
#include "seam.h"
#include "sound_table.h"

namespace soundgen {
namespace {

const char* DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Picks the Vorbis quality WriteOgg gets for each kind: music 0.4, the atmosphere loop
// ATMOSPHERE_QUALITY, and effects and voices 0.5.
float Quality(TSoundKind kind) {
    return kind == TSoundKind::Music        ? 0.4f
           : kind == TSoundKind::Atmosphere ? ATMOSPHERE_QUALITY
                                            : 0.5f;
}

// Atmosphere is made by MakeMusic, like the tunes. The throw after the switch is reached only if
// kind holds a value outside the listed enumerators.
TWave Make(const TSoundFile& file, const TGenContext& context) {
    switch (file.kind) {
        case TSoundKind::Music:
        case TSoundKind::Atmosphere:
            return MakeMusic(file.name, context);
        case TSoundKind::Effect:
            return MakeEffect(file.name, context);
        case TSoundKind::Voice:
            return MakeVoice(file.name, context);
    }
    throw std::runtime_error("unknown sound kind");
}

// Returns the exit status, 0 or 1. Nothing is written until the soundfont exists and every --only
// name is known. The jobs then go to at most two threads, which take indices from one shared
// counter.
int Generate(const std::string& root, const std::string& soundfont,
             const std::vector<std::string>& only) {
    if (!std::filesystem::exists(soundfont)) {
        std::fprintf(stderr, "soundgen: soundfont not found: %s (install fluid-soundfont-gm)\n",
                     soundfont.c_str());
        return 1;
    }
    // Filtering walks SOUND_FILES once, so jobs keep table order and a name given twice to --only
    // still yields a single job.
    std::vector<const TSoundFile*> jobs;
    for (const TSoundFile& file : SOUND_FILES) {
        if (only.empty() || std::find(only.begin(), only.end(), file.name) != only.end()) {
            jobs.push_back(&file);
        }
    }
    // An unknown name aborts the whole run, even when other names matched, and it does so before
    // any directory is made.
    for (const std::string& name : only) {
        if (std::none_of(SOUND_FILES.begin(), SOUND_FILES.end(),
                         [&](const TSoundFile& f) { return f.name == name; })) {
            std::fprintf(stderr, "soundgen: %s is not a sound of the game\n", name.c_str());
            return 1;
        }
    }
    // The long renders first, so two workers finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const TSoundFile* a, const TSoundFile* b) {
        // Returns true only when a loop is compared with a one-shot, so loops move to the front.
        // The stable sort keeps table order inside each group.
        return IsLoop(a->kind) && !IsLoop(b->kind);
    });
    // create_directories succeeds when a folder already exists, so rerunning into the same root is
    // fine.
    for (std::string_view dir : {FX_DIR, ATMO_DIR, MUSIC_DIR}) {
        std::filesystem::create_directories(std::filesystem::path(root) / dir);
    }
    // One scratch directory serves the whole run. Each job gets its own prefix from its job index,
    // so the two workers never share renderer files.
    TScratchDir scratch;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex outputLock;
    auto worker = [&] {
        // next++ is an atomic fetch-and-add, so each index goes to exactly one worker. For
        // example, the two workers take 0 and 1, and whichever finishes first takes 2. Once failed
        // is set, neither worker starts a new job, but a job already running finishes.
        for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
            const TSoundFile& file = *jobs[i];
            try {
                auto started = std::chrono::steady_clock::now();
                TWave wave = Make(file, {soundfont, scratch.File(std::to_string(i))});
                std::string path = (std::filesystem::path(root) / file.folder / file.name).string();
                WriteOgg(path, wave, Quality(file.kind));
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                // The lock covers only the printing, so report lines do not interleave while
                // generation runs unlocked.
                std::lock_guard lock(outputLock);
                std::printf("soundgen: %s%s (%.1f s of sound in %.1f s)\n",
                            std::string(file.folder).c_str(), std::string(file.name).c_str(),
                            static_cast<double>(wave.Frames()) / SAMPLE_RATE, seconds);
                std::fflush(stdout);
            } catch (const std::exception& e) {
                std::lock_guard lock(outputLock);
                std::fprintf(stderr, "soundgen: %s: %s\n", std::string(file.name).c_str(),
                             e.what());
                // The other worker sees this at its next loop check and stops taking jobs.
                failed = true;
            }
        }
    };
    // hardware_concurrency may return 0, which the clamp turns into 1. It never gives more than 2
    // workers.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Read only after both joins, so every worker's error has been recorded.
    return failed ? 1 : 0;
}

// Checks every file in the table, not just the ones from a past --only run. Prints one row per
// file and returns 1 if any row was flagged or could not be read.
int Report(const std::string& root) {
    std::printf("%-32s %3s %8s %8s %8s %8s %6s\n", "file", "ch", "seconds", "peak dB", "rms dB",
                "loud dB", "end");
    int problems = 0;
    for (const TSoundFile& file : SOUND_FILES) {
        std::string relative = std::string(file.folder) + std::string(file.name);
        std::string path = (std::filesystem::path(root) / relative).string();
        try {
            int rate = 0;
            TWave wave = ReadOgg(path, rate);
            // An empty file is sent to the catch below, so it is counted as a problem and never
            // divided or measured.
            if (wave.Frames() == 0) {
                throw std::runtime_error("empty");
            }
            float peak = Peak(wave.left);
            float rms = Rms(wave.left);
            float loud = ShortTermLoudness(wave.left);
            if (wave.IsStereo()) {
                peak = std::max(peak, Peak(wave.right));
                // The channels are combined as the root of their mean square. For example, 0.1 and
                // 0.3 give sqrt((0.01 + 0.09) / 2) ≈ 0.224.
                rms = std::sqrt((rms * rms + Rms(wave.right) * Rms(wave.right)) / 2);
                loud = std::max(loud, ShortTermLoudness(wave.right));
            }
            std::string seam;
            double ratio = 0;
            // For a one-shot, ratio stays 0, and for a loop, tail stays -999. Each click flag can
            // therefore fire only for its own kind, and the end column shows whichever value
            // applies.
            if (IsLoop(file.kind)) {
                ratio = SeamClickRatio(wave.left);
                if (wave.IsStereo()) {
                    ratio = std::max(ratio, SeamClickRatio(wave.right));
                }
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", ratio);
                seam = text;
            }
            // A sound that plays once must have died away by its end, or it clicks.
            double tail = -999.0;
            if (!IsLoop(file.kind)) {
                tail = TailDb(wave.left, rate);
                if (wave.IsStereo()) {
                    tail = std::max(tail, TailDb(wave.right, rate));
                }
                char text[32];
                std::snprintf(text, sizeof text, "%.0f", tail);
                seam = text;
            }
            // Flag what a listener would notice: clipping, a clicking seam or end, a
            // length that does not fit the sound's use.
            const double seconds = static_cast<double>(wave.Frames()) / rate;
            const TDurationRange range = ExpectedDuration(file.kind);
            std::string flags;
            // A linear peak of 0.98 is about -0.18 dB, just under full scale.
            if (peak >= 0.98f) {
                flags += "  CLIPS";
            }
            if (ratio > MAX_SEAM_RATIO) {
                flags += "  SEAM CLICKS";
            }
            if (tail > MAX_TAIL_DB) {
                flags += "  END CLICKS";
            }
            // Length is measured at the file's own sample rate, as returned by ReadOgg.
            if (seconds < range.min || seconds > range.max) {
                flags += "  LENGTH";
            }
            problems += flags.empty() ? 0 : 1;
            std::printf("%-32s %3d %8.2f %8.1f %8.1f %8.1f %6s%s\n", relative.c_str(),
                        wave.IsStereo() ? 2 : 1, seconds, static_cast<double>(Db(peak)),
                        static_cast<double>(Db(rms)), static_cast<double>(Db(loud)), seam.c_str(),
                        flags.c_str());
        } catch (const std::exception& e) {
            // A missing file counts as a problem, just like a flagged one.
            std::printf("%-32s missing or unreadable: %s\n", relative.c_str(), e.what());
            ++problems;
        }
    }
    std::printf(
        "\nloud dB: the loudest 50 ms; end: for a loop, how much its wrap stands out (%.1f or "
        "less is clean), else the last 10 ms in dB under the peak (%.0f or less is clean)\n",
        MAX_SEAM_RATIO, MAX_TAIL_DB);
    return problems == 0 ? 0 : 1;
}

}  // namespace
}  // namespace soundgen

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string soundfont = soundgen::DEFAULT_SOUNDFONT;
    std::vector<std::string> only;
    std::string root;
    bool report = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--report") {
            report = true;
        } else if (args[i] == "--soundfont" && i + 1 < args.size()) {
            soundfont = args[++i];
        } else if (args[i] == "--only" && i + 1 < args.size()) {
            only.push_back(args[++i]);
        } else if (root.empty() && !args[i].starts_with("--")) {
            root = args[i];
        } else {
            // Clearing root turns an unknown option or a second positional argument into the usage
            // error below.
            root.clear();
            break;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr,
                     "usage: soundgen [--soundfont FILE] [--only NAME]... ROOT\n"
                     "       soundgen --report ROOT\n");
        // Exit code 2 marks bad usage; code 1 is kept for failed generation or a report with
        // problems.
        return 2;
    }
    try {
        // With --report, any --soundfont or --only given is parsed but ignored.
        return report ? soundgen::Report(root) : soundgen::Generate(root, soundfont, only);
    } catch (const std::exception& e) {
        // Catches errors thrown outside a worker's own try, such as a failure to create a folder.
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
}
