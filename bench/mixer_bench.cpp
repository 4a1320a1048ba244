// Mixer cost per second of audio: 32 effect channels at once and one streamed music track
// (decoding included), as a share of one core's real time. Goal: under 1 %.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/ogg_writer.h"
#include "bench_temp.h"
#include "platform/mixer_audio.h"

namespace {

constexpr int RATE = TMixerAudio::SAMPLE_RATE;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string MusicFile() {
    const std::filesystem::path path = BenchTempDir() + "/music.ogg";
    // Ten seconds of a stereo chord, so the loop is decoded several times per run.
    std::vector<float> samples = Sine(10.0, 220, 0.3f, 2, RATE);
    const std::vector<float> fifth = Sine(10.0, 330, 0.2f, 2, RATE);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] += fifth[i];
    }
    WriteBytes(path.string(), EncodeOgg(samples, 2, RATE));
    return path.string();
}

void MixWithEffects(benchmark::State& state, bool resampled) {
    TMixerAudio mixer;
    std::vector<TSoundPtr> effects;
    for (int i = 0; i < 4; ++i) {
        TPcm pcm{i % 2 + 1, RATE, Sine(0.8 + 0.1 * i, 300.0 + 100 * i, 0.3f, i % 2 + 1, RATE)};
        effects.push_back(mixer.CreateSound(std::move(pcm), SOUND_LOOP));
    }
    for (int i = 0; i < 32; ++i) {
        const int channel = mixer.CueSound(effects[size_t(i) % effects.size()]);
        mixer.SetChannelVolume(channel, 0.4f + 0.01f * float(i));
        mixer.SetChannelPan(channel, float(i % 7) / 3.0f - 1.0f);
        if (resampled) {
            mixer.SetChannelRate(channel, 0.8f + 0.02f * float(i));
        }
        mixer.ResumeChannel(channel);
    }
    const TSoundPtr music = mixer.LoadSound(MusicFile(), SOUND_STREAM | SOUND_LOOP);
    if (music == nullptr) {
        state.SkipWithError("cannot load the music");
        return;
    }
    mixer.PlaySound(music);
    // A device asks for 1024 frames at a time.
    std::vector<float> out(1024 * 2);
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        for (int done = 0; done < RATE; done += 1024) {
            mixer.Pull(out.data(), std::min(1024, RATE - done));
        }
        benchmark::DoNotOptimize(out.data());
        cpuSeconds += ThreadCpuSeconds() - start;
    }
    // One iteration is one second of audio, so its CPU time is the share of one core.
    state.counters["core_share_pct"] =
        state.iterations() > 0 ? 100.0 * cpuSeconds / double(state.iterations()) : 0.0;
}

void BM_Mixer32EffectsAndStreamedMusic(benchmark::State& state) {
    MixWithEffects(state, false);
}
void BM_Mixer32ResampledEffectsAndStreamedMusic(benchmark::State& state) {
    MixWithEffects(state, true);
}
BENCHMARK(BM_Mixer32EffectsAndStreamedMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixer32ResampledEffectsAndStreamedMusic)->Unit(benchmark::kMillisecond);

}  // namespace
