#include "platform/mixer_audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/spsc_ring.h"
#include "platform/stream.h"

namespace {

constexpr int BLOCK = 512;               // frames mixed per voice pass
constexpr int RAMP_FRAMES = 256;         // volume and pan changes glide over ~6 ms: no clicks
constexpr size_t STREAM_FRAMES = 32768;  // decode-ahead per streamed channel (~0.7 s)
constexpr size_t PREFILL_FRAMES = 4096;  // decoded on the game thread when a stream is cued
constexpr size_t COMMAND_CAPACITY = 8192;
constexpr size_t RELEASE_CAPACITY = 4096;
constexpr int64_t MAX_FILE_BYTES = 64 << 20;
constexpr float LIMIT = 0.98f;  // the mix never leaves ±LIMIT, so it never clips
const float RELEASE = std::exp(-1.0f / (0.15f * float(TMixerAudio::SAMPLE_RATE)));

class TMemorySound : public TSound {
  public:
    TMemorySound(TPcm pcm_, int flags_) : pcm(std::move(pcm_)), flags(flags_) {}
    double DurationSeconds() const override { return double(pcm.Frames()) / pcm.rate; }
    int Flags() const override { return flags; }
    const TPcm pcm;

  private:
    int flags;
};

class TStreamSound : public TSound {
  public:
    TStreamSound(std::string path_, int flags_, int rate_, int64_t frames_)
        : path(std::move(path_)), flags(flags_), rate(rate_), frames(frames_) {}
    double DurationSeconds() const override { return frames > 0 ? double(frames) / rate : 0; }
    int Flags() const override { return flags; }
    const std::string path;

  private:
    int flags;
    int rate;
    int64_t frames;
};

// Decode-ahead buffer of one streamed channel. Producer: FillStreams (worker or puller);
// consumer: the mixer.
struct TStreamFeed {
    TStreamFeed(std::unique_ptr<TOggStreamDecoder> decoder_, bool loop_)
        : decoder(std::move(decoder_)),
          channels(decoder->Channels()),
          loop(loop_),
          ring(STREAM_FRAMES * size_t(channels) - 1) {}

    bool HalfEmpty() const { return ring.Free() >= ring.Capacity() / 2; }

    // Decodes until the buffer is full or `budget` frames were added.
    void Fill(size_t budget) {
        size_t added = 0;
        while (!ended.load(std::memory_order_relaxed) && added < budget) {
            size_t count = 0;
            float* span = ring.WriteSpan(count);
            const size_t frames = std::min(count / size_t(channels), budget - added);
            if (frames == 0) {
                return;
            }
            const int got = decoder->Read(span, int(std::min<size_t>(frames, 4096)));
            if (got > 0) {
                ring.Commit(size_t(got) * size_t(channels));
                added += size_t(got);
                framesThisPass += got;
                continue;
            }
            // A pass that gave nothing would loop forever: a damaged or empty stream ends.
            if (got == 0 && loop && framesThisPass > 0 && decoder->Rewind()) {
                framesThisPass = 0;
                continue;
            }
            ended.store(true, std::memory_order_release);
        }
    }

    std::unique_ptr<TOggStreamDecoder> decoder;
    const int channels;
    const bool loop;
    TSpscRing<float> ring;
    std::atomic<bool> ended{false};
    int64_t framesThisPass = 0;
};

// Constant power: L² + R² stays the same across the field; the centre keeps the level.
void PanGains(float volume, float pan, float& left, float& right) {
    const float angle = (pan + 1.0f) * float(M_PI) / 4.0f;
    left = volume * float(M_SQRT2) * std::cos(angle);
    right = volume * float(M_SQRT2) * std::sin(angle);
}

float Sane(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

struct TMixerAudio::TCore {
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

    static constexpr float kFracScale = 1.0f / 4294967296.0f;
    static uint64_t FixedStep(double step) {
        return uint64_t(std::llround(std::clamp(step, 0.0, 65536.0) * 4294967296.0));
    }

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

    TVoice* Find(int id) {
        const auto it = voices.find(id);
        return it == voices.end() ? nullptr : it->second.get();
    }

    void Reap() {
        TVoice* voice = nullptr;
        while (released.Pop(voice)) {
            if (voice->feed) {
                std::lock_guard<std::mutex> lock(feedsLock);
                std::erase(feeds, voice->feed);
            }
            voices.erase(voice->id);
        }
    }

    // False when the command had to be dropped.
    bool Post(const TCommand& command) {
        if (commands.Push(command)) {
            return true;
        }
        if (!threaded) {
            DrainCommands();  // we are the consumer too
            return commands.Push(command);
        }
        for (int tries = 0; tries < 500; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (commands.Push(command)) {
                return true;
            }
        }
        return false;
    }

    void PostTo(int id, TCommandKind kind, float value) {
        Reap();
        TVoice* voice = Find(id);
        if (voice == nullptr || voice->stopped) {
            return;
        }
        switch (kind) {
            case CMD_VOLUME:
                voice->volume = value;
                break;
            case CMD_PAN:
                voice->pan = value;
                break;
            case CMD_RATE:
                voice->rate = value;
                break;
            default:
                break;
        }
        Post({kind, id, value, nullptr});
    }

    // ---- consumer
    TVoice* FindActive(int id) {
        for (TVoice* v = active; v != nullptr; v = v->next) {
            if (v->id == id) {
                return v;
            }
        }
        return nullptr;
    }

    void Release(TVoice* voice) {
        voice->finished.store(true, std::memory_order_release);
        if (!released.Push(voice)) {
            voice->next = unreleased;
            unreleased = voice;
        }
    }

    void Unlink(TVoice* voice) {
        for (TVoice** link = &active; *link != nullptr; link = &(*link)->next) {
            if (*link == voice) {
                *link = voice->next;
                voice->next = nullptr;
                return;
            }
        }
    }

    void Regain(TVoice* v) {
        PanGains(v->mixVolume, v->mixPan, v->targetL, v->targetR);
        if (!v->started) {
            v->gainL = v->targetL;
            v->gainR = v->targetR;
            v->rampLeft = 0;
            return;
        }
        v->rampLeft = RAMP_FRAMES;
        v->stepL = (v->targetL - v->gainL) / RAMP_FRAMES;
        v->stepR = (v->targetR - v->gainR) / RAMP_FRAMES;
    }

    void DrainCommands() {
        while (unreleased != nullptr && released.Free() > 0) {
            TVoice* voice = unreleased;
            unreleased = voice->next;
            voice->next = nullptr;
            released.Push(voice);
        }
        TCommand c;
        while (commands.Pop(c)) {
            if (c.kind == CMD_ADD) {
                c.voice->next = active;
                active = c.voice;
                Regain(c.voice);
                continue;
            }
            TVoice* v = FindActive(c.id);
            if (v == nullptr || v->stopping) {
                continue;
            }
            switch (c.kind) {
                case CMD_STOP:
                    if (v->started && !v->paused) {
                        v->stopping = true;  // glide out, then finish
                        v->mixVolume = 0;
                        Regain(v);
                    } else {
                        Unlink(v);
                        Release(v);
                    }
                    break;
                case CMD_PAUSE:
                    v->paused = true;
                    break;
                case CMD_RESUME:
                    v->paused = false;
                    break;
                case CMD_VOLUME:
                    v->mixVolume = c.value;
                    Regain(v);
                    break;
                case CMD_PAN:
                    v->mixPan = c.value;
                    Regain(v);
                    break;
                case CMD_RATE:
                    v->mixRate = c.value;
                    break;
                default:
                    break;
            }
        }
    }

    // Writes up to `count` frames of the voice's own channels into out; sets `done` at its end.
    int RenderMemory(TVoice* v, float* out, int count, bool& done) {
        const int ch = v->channels;
        const double step = v->baseStep * v->mixRate;
        int n = 0;
        if (step == 1.0 && v->frac == 0) {
            while (n < count) {
                if (v->pos >= v->frames) {
                    if (!v->loop) {
                        done = true;
                        break;
                    }
                    v->pos = 0;
                }
                const int k = int(std::min<int64_t>(count - n, v->frames - v->pos));
                std::memcpy(out + n * ch, v->data + v->pos * ch, size_t(k * ch) * sizeof(float));
                v->pos += k;
                n += k;
            }
            return n;
        }
        if (ch == 1) {
            return n + Resample<1>(v, out, count, done);
        }
        return n + Resample<2>(v, out, count, done);
    }

    // Linear interpolation at any step, the position in 32.32 fixed point: an integer add
    // per frame instead of a serial chain of double additions and truncations. The stretch
    // that cannot reach the last frame runs without bounds checks; the edges go one frame
    // at a time.
    template <int CH>
    static int Resample(TVoice* v, float* out, int count, bool& done) {
        const float* data = v->data;
        const int64_t frames = v->frames;
        const uint64_t step = FixedStep(v->baseStep * v->mixRate);
        int64_t pos = v->pos;
        uint64_t frac = v->frac;
        int n = 0;
        while (n < count) {
            if (pos >= frames) {
                if (!v->loop) {
                    done = true;
                    break;
                }
                pos %= frames;
            }
            if (pos + 1 < frames) {
                // Frames k with k * step < room still have their right neighbour inside.
                const uint64_t room = (uint64_t(frames - 1 - pos) << 32) - frac;
                const uint64_t reach = step == 0 ? uint64_t(count - n) : (room - 1) / step + 1;
                const int safe = int(std::min<uint64_t>(uint64_t(count - n), reach));
                const float* base = data + pos * CH;
                float* dst = out + n * CH;
                uint64_t fx = frac;
                for (int k = 0; k < safe; ++k) {
                    const uint64_t i = (fx >> 32) * CH;
                    const float f = float(uint32_t(fx)) * kFracScale;
                    for (int c = 0; c < CH; ++c) {
                        const float a = base[i + c];
                        const float b = base[i + CH + c];
                        dst[k * CH + c] = a + (b - a) * f;
                    }
                    fx += step;
                }
                n += safe;
                pos += int64_t(fx >> 32);
                frac = uint32_t(fx);
            }
            if (n >= count) {
                break;
            }
            if (pos >= frames) {
                continue;
            }
            int64_t following = pos + 1;
            if (following >= frames) {
                following = v->loop ? 0 : pos;
            }
            const float f = float(uint32_t(frac)) * kFracScale;
            for (int c = 0; c < CH; ++c) {
                const float a = data[pos * CH + c];
                const float b = data[following * CH + c];
                out[n * CH + c] = a + (b - a) * f;
            }
            ++n;
            const uint64_t fx = frac + step;
            pos += int64_t(fx >> 32);
            frac = uint32_t(fx);
        }
        v->pos = pos;
        v->frac = frac;
        return n;
    }

    int RenderStream(TVoice* v, float* out, int count, bool& done) {
        TStreamFeed& feed = *v->feed;
        const int ch = v->channels;
        const double step = v->baseStep * v->mixRate;
        int n = 0;
        if (step == 1.0 && v->frac == 0) {
            while (n < count) {
                const bool ended = feed.ended.load(std::memory_order_acquire);
                size_t span = 0;
                const float* data = feed.ring.ReadSpan(span);
                const int k = int(std::min<size_t>(size_t(count - n), span / size_t(ch)));
                if (k == 0) {
                    done = ended && feed.ring.Available() == 0;
                    break;  // the end, or the decoder fell behind: silence, not a stop
                }
                std::memcpy(out + n * ch, data, size_t(k * ch) * sizeof(float));
                feed.ring.Drop(size_t(k * ch));
                n += k;
            }
            return n;
        }
        const uint64_t stepFx = FixedStep(step);
        for (; n < count; ++n) {
            const bool ended = feed.ended.load(std::memory_order_acquire);
            const size_t available = feed.ring.Available() / size_t(ch);
            if (available == 0 || (available == 1 && !ended)) {
                done = ended && available == 0;
                break;
            }
            const size_t following = available > 1 ? 1 : 0;
            const float f = float(uint32_t(v->frac)) * kFracScale;
            for (int c = 0; c < ch; ++c) {
                const float a = feed.ring.Peek(size_t(c));
                const float b = feed.ring.Peek(following * size_t(ch) + size_t(c));
                out[n * ch + c] = a + (b - a) * f;
            }
            const uint64_t fx = v->frac + stepFx;
            v->frac = uint32_t(fx);
            feed.ring.Drop(std::min(size_t(fx >> 32), available) * size_t(ch));
        }
        return n;
    }

    void Accumulate(TVoice* v, const float* in, int count, float* out) {
        int i = 0;
        const bool mono = v->channels == 1;
        for (; i < count && v->rampLeft > 0; ++i, --v->rampLeft) {
            v->gainL += v->stepL;
            v->gainR += v->stepR;
            const float l = mono ? in[i] : in[2 * i];
            const float r = mono ? in[i] : in[2 * i + 1];
            out[2 * i] += l * v->gainL;
            out[2 * i + 1] += r * v->gainR;
        }
        if (v->rampLeft == 0) {
            v->gainL = v->targetL;
            v->gainR = v->targetR;
        }
        const float gl = v->gainL, gr = v->gainR;
        if (mono) {
            for (; i < count; ++i) {
                out[2 * i] += in[i] * gl;
                out[2 * i + 1] += in[i] * gr;
            }
        } else {
            for (; i < count; ++i) {
                out[2 * i] += in[2 * i] * gl;
                out[2 * i + 1] += in[2 * i + 1] * gr;
            }
        }
    }

    void Mix(float* out, int frames) {
        DrainCommands();
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        for (int done = 0; done < frames; done += BLOCK) {
            const int count = std::min(BLOCK, frames - done);
            float* block = out + size_t(done) * 2;
            for (TVoice* v = active; v != nullptr;) {
                TVoice* following = v->next;
                if (!v->paused) {
                    v->started = true;
                    bool ended = false;
                    const int got = v->feed ? RenderStream(v, voiceBuffer, count, ended)
                                            : RenderMemory(v, voiceBuffer, count, ended);
                    Accumulate(v, voiceBuffer, got, block);
                    if (ended || (v->stopping && v->rampLeft == 0)) {
                        Unlink(v);
                        Release(v);
                    }
                }
                v = following;
            }
        }
        Limit(out, frames);
    }

    // Instant attack, slow release: many loud channels get quieter together instead of
    // clipping.
    void Limit(float* out, int frames) {
        float env = envelope;
        for (int i = 0; i < frames; ++i) {
            const float peak = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
            env = peak > env ? peak : std::max(peak, env * RELEASE);
            if (env > LIMIT) {
                const float gain = LIMIT / env;
                out[2 * i] *= gain;
                out[2 * i + 1] *= gain;
            }
        }
        envelope = std::isfinite(env) ? env : 0.0f;
    }

    void FillStreams(bool onlyHalfEmpty) {
        {
            std::lock_guard<std::mutex> lock(feedsLock);
            fillList.assign(feeds.begin(), feeds.end());
        }
        for (const auto& feed : fillList) {
            if (!onlyHalfEmpty || feed->HalfEmpty()) {
                feed->Fill(STREAM_FRAMES);
            }
        }
        fillList.clear();
    }
};

TMixerAudio::TMixerAudio(bool threaded) : core(std::make_unique<TCore>(threaded)) {}

TMixerAudio::~TMixerAudio() = default;

TSoundPtr TMixerAudio::LoadSound(const std::string& path, int flags) {
    if (FileType(path) != FILETYPE_FILE) {
        return nullptr;
    }
    if ((flags & SOUND_STREAM) == 0) {
        TStream file;
        if (!file.Open(path, "r") || file.Size() > MAX_FILE_BYTES) {
            return nullptr;
        }
        const std::vector<uint8_t> bytes = file.ReadAll();
        TPcm pcm;
        const TOggResult result =
            DecodeOggMemory(bytes.data(), bytes.size(), pcm, MAX_MEMORY_SECONDS);
        if (result == OGG_OK) {
            return std::make_shared<TMemorySound>(std::move(pcm), flags);
        }
        if (result == OGG_DAMAGED) {
            return nullptr;
        }
        // Too long to hold in memory: stream it instead.
    }
    const auto decoder = TOggStreamDecoder::Open(path);
    if (decoder == nullptr) {
        return nullptr;
    }
    return std::make_shared<TStreamSound>(path, flags | SOUND_STREAM, decoder->Rate(),
                                          decoder->TotalFrames());
}

TSoundPtr TMixerAudio::CreateSound(TPcm pcm, int flags) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0 || pcm.Frames() == 0) {
        return nullptr;
    }
    return std::make_shared<TMemorySound>(std::move(pcm), flags & ~SOUND_STREAM);
}

int TMixerAudio::CueSound(const TSoundPtr& sound) {
    core->Reap();
    if (sound == nullptr) {
        return 0;
    }
    auto voice = std::make_unique<TCore::TVoice>();
    voice->sound = sound;
    voice->loop = (sound->Flags() & SOUND_LOOP) != 0;
    if (const auto* memory = dynamic_cast<const TMemorySound*>(sound.get())) {
        voice->data = memory->pcm.samples.data();
        voice->frames = memory->pcm.Frames();
        voice->channels = memory->pcm.channels;
        voice->baseStep = double(memory->pcm.rate) / SAMPLE_RATE;
    } else if (const auto* stream = dynamic_cast<const TStreamSound*>(sound.get())) {
        auto decoder = TOggStreamDecoder::Open(stream->path);
        if (decoder == nullptr) {
            return 0;
        }
        voice->channels = decoder->Channels();
        voice->baseStep = double(decoder->Rate()) / SAMPLE_RATE;
        voice->feed = std::make_shared<TStreamFeed>(std::move(decoder), voice->loop);
        voice->feed->Fill(PREFILL_FRAMES);  // before the filler can see it
        {
            std::lock_guard<std::mutex> lock(core->feedsLock);
            core->feeds.push_back(voice->feed);
        }
        StreamAdded();
    } else {
        return 0;  // a sound from another audio back end
    }
    if (core->nextId <= 0) {
        core->nextId = 1;
    }
    const int id = core->nextId++;
    voice->id = id;
    TCore::TVoice* raw = voice.get();
    core->voices.emplace(id, std::move(voice));
    if (!core->Post({TCore::CMD_ADD, id, 0, raw})) {
        if (raw->feed) {
            std::lock_guard<std::mutex> lock(core->feedsLock);
            std::erase(core->feeds, raw->feed);
        }
        core->voices.erase(id);
        return 0;
    }
    return id;
}

void TMixerAudio::StopChannel(int channel) {
    core->Reap();
    TCore::TVoice* voice = core->Find(channel);
    if (voice == nullptr || voice->stopped) {
        return;
    }
    voice->stopped = true;
    core->Post({TCore::CMD_STOP, channel, 0, nullptr});
}

void TMixerAudio::PauseChannel(int channel) {
    core->PostTo(channel, TCore::CMD_PAUSE, 0);
}

void TMixerAudio::ResumeChannel(int channel) {
    core->PostTo(channel, TCore::CMD_RESUME, 0);
}

void TMixerAudio::SetChannelVolume(int channel, float volume) {
    core->PostTo(channel, TCore::CMD_VOLUME, Sane(volume, 0.0f, 1.0f, 0.0f));
}

void TMixerAudio::SetChannelPan(int channel, float pan) {
    core->PostTo(channel, TCore::CMD_PAN, Sane(pan, -1.0f, 1.0f, 0.0f));
}

void TMixerAudio::SetChannelRate(int channel, float rate) {
    core->PostTo(channel, TCore::CMD_RATE, Sane(rate, 0.0f, 16.0f, 1.0f));
}

bool TMixerAudio::ChannelPlaying(int channel) {
    core->Reap();
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr && !voice->stopped && !voice->finished.load(std::memory_order_acquire);
}

TSoundPtr TMixerAudio::ChannelSound(int channel) {
    core->Reap();
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr ? voice->sound : nullptr;
}

float TMixerAudio::ChannelVolume(int channel) {
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr ? voice->volume : 0.0f;
}

float TMixerAudio::ChannelPan(int channel) {
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr ? voice->pan : 0.0f;
}

float TMixerAudio::ChannelRate(int channel) {
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr ? voice->rate : 0.0f;
}

int TMixerAudio::LiveChannels() {
    core->Reap();
    return int(core->voices.size());
}

void TMixerAudio::AdvanceTime(double ms) {
    if (core->threaded || !(ms > 0)) {
        return;
    }
    core->pendingFrames += ms * SAMPLE_RATE / 1000.0;
    const int frames = int(core->pendingFrames);
    core->pendingFrames -= frames;
    core->scratch.resize(size_t(std::min(frames, 4096)) * 2);
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, 4096);
        Pull(core->scratch.data(), count);
        done += count;
    }
    core->Reap();
}

void TMixerAudio::Pull(float* stereo, int frames) {
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, 4096);
        FillStreams();
        Mix(stereo + size_t(done) * 2, count);
        done += count;
    }
}

void TMixerAudio::Pull(int16_t* stereo, int frames) {
    float buffer[2048];
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, 1024);
        Pull(buffer, count);
        for (int i = 0; i < count * 2; ++i) {
            stereo[size_t(done) * 2 + size_t(i)] =
                int16_t(std::lrint(std::clamp(buffer[i], -1.0f, 1.0f) * 32767.0f));
        }
        done += count;
    }
}

void TMixerAudio::Mix(float* stereo, int frames) {
    core->Mix(stereo, frames);
}

void TMixerAudio::FillStreams(bool onlyHalfEmpty) {
    core->FillStreams(onlyHalfEmpty);
}
