// The inside of TMixerAudio: its voices, the command queue between the game thread and the
// consumer, and the consumer's mixing (resampling, volume ramps, the limiter). Only the
// mixer's own files include this.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/mixer_audio.h"
#include "platform/ogg_decoder.h"
#include "platform/spsc_ring.h"

// Decode-ahead buffer of one streamed channel. Producer: FillStreams (worker or puller);
// consumer: the mixer.
struct TStreamFeed {
    static constexpr size_t STREAM_FRAMES = 32768;  // decode-ahead per streamed channel (~0.7 s)

    TStreamFeed(std::unique_ptr<TOggStreamDecoder> decoder_, bool loop_)
        : decoder(std::move(decoder_)),
          channels(decoder->Channels()),
          loop(loop_),
          ring(STREAM_FRAMES * size_t(channels) - 1) {}

    bool HalfEmpty() const { return ring.Free() >= ring.Capacity() / 2; }

    // Decodes until the buffer is full or `budget` frames were added.
    void Fill(size_t budget);

    std::unique_ptr<TOggStreamDecoder> decoder;
    const int channels;
    const bool loop;
    TSpscRing<float> ring;
    std::atomic<bool> ended{false};
    int64_t framesThisPass = 0;
};

struct TMixerAudio::TCore {
    static constexpr int BLOCK = 512;        // frames mixed per voice pass
    static constexpr int RAMP_FRAMES = 256;  // volume and pan changes glide over ~6 ms: no clicks
    static constexpr size_t COMMAND_CAPACITY = 8192;
    static constexpr size_t RELEASE_CAPACITY = 4096;
    static constexpr float LIMIT = 0.98f;  // the mix never leaves ±LIMIT, so it never clips

    struct TVoice {
        int id = 0;
        TSoundPtr sound;  // keeps the samples alive while the mixer reads them
        std::shared_ptr<TStreamFeed> feed;
        // Game thread's view.
        bool stopped = false;
        float volume = 1, pan = 0, rate = 1;
        std::atomic<bool> finished{false};  // set by the mixer
        // Mixer's side from here on.
        TVoice* next = nullptr;
        const float* data = nullptr;  // memory sounds
        int64_t frames = 0;
        int channels = 1;
        bool loop = false;
        double baseStep = 1.0;
        bool paused = true, started = false, stopping = false;
        float mixVolume = 1, mixPan = 0, mixRate = 1;
        float gainL = 1, gainR = 1, targetL = 1, targetR = 1, stepL = 0, stepR = 0;
        int rampLeft = 0;
        int64_t pos = 0;
        uint64_t frac = 0;  // fraction of a frame in 1/2^32, always below 2^32
    };

    enum TCommandKind { CMD_ADD, CMD_STOP, CMD_PAUSE, CMD_RESUME, CMD_VOLUME, CMD_PAN, CMD_RATE };
    struct TCommand {
        TCommandKind kind = CMD_STOP;
        int id = 0;
        float value = 0;
        TVoice* voice = nullptr;
    };

    explicit TCore(bool threaded_)
        : threaded(threaded_), commands(COMMAND_CAPACITY), released(RELEASE_CAPACITY) {}

    // ---- game thread
    bool threaded;
    int nextId = 1;
    std::unordered_map<int, std::unique_ptr<TVoice>> voices;
    std::mutex feedsLock;  // between the game thread and the stream filler only
    std::vector<std::shared_ptr<TStreamFeed>> feeds;
    double pendingFrames = 0;
    std::vector<float> scratch;

    // ---- shared queues
    TSpscRing<TCommand> commands;  // game -> mixer
    TSpscRing<TVoice*> released;   // mixer -> game: finished voices the game may delete

    // ---- consumer
    TVoice* active = nullptr;
    TVoice* unreleased = nullptr;  // finished while the release queue was full
    float envelope = 0;
    float voiceBuffer[BLOCK * 2] = {};

    // ---- filler
    std::vector<std::shared_ptr<TStreamFeed>> fillList;

    // ---- game thread
    TVoice* Find(int id) {
        const auto it = voices.find(id);
        return it == voices.end() ? nullptr : it->second.get();
    }
    // Deletes the voices the consumer has finished with.
    void Reap();
    // False when the command had to be dropped.
    bool Post(const TCommand& command);
    void PostTo(int id, TCommandKind kind, float value);

    // ---- consumer
    TVoice* FindActive(int id);
    void Release(TVoice* voice);
    void Unlink(TVoice* voice);
    void Regain(TVoice* v);
    void DrainCommands();
    // Writes up to `count` frames of the voice's own channels into out; sets `done` at its end.
    int RenderMemory(TVoice* v, float* out, int count, bool& done);
    template <int CH>
    static int Resample(TVoice* v, float* out, int count, bool& done);
    int RenderStream(TVoice* v, float* out, int count, bool& done);
    void Accumulate(TVoice* v, const float* in, int count, float* out);
    void Mix(float* out, int frames);
    void Limit(float* out, int frames);

    // ---- filler
    void FillStreams(bool onlyHalfEmpty);
};
