/*
 * Implements the game-thread side of the mixer on top of TCore. Each cued sound becomes a voice
 * owned by core->voices under its channel id. The consumer gets a raw pointer to it through a
 * CMD_ADD command, mixes it, and hands it back through the released queue when it ends; Reap then
 * deletes it. Memory sounds share their decoded samples with every voice playing them, while each
 * cue of a streamed sound opens its own decoder and registers a feed that FillStreams keeps topped
 * up.
 */
#include "platform/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/mixer_core.h"
#include "platform/stream.h"

namespace {

constexpr size_t PREFILL_FRAMES = 4096;  // decoded on the game thread when a stream is cued
// A file larger than 64 MiB is never decoded whole into memory.
constexpr int64_t MAX_FILE_BYTES = 64 << 20;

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

float Sane(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

TMixerAudio::TMixerAudio(bool threaded) : core(std::make_unique<TCore>(threaded)) {}

TMixerAudio::~TMixerAudio() = default;

TSoundPtr TMixerAudio::LoadSound(const std::string& path, int flags) {
    if (FileType(path) != FILETYPE_FILE) {
        return nullptr;
    }
    // A sound that decodes in full within MAX_MEMORY_SECONDS stays in memory, and a damaged file
    // gives null. Any other result falls through, and the file is streamed.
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
    // This decoder only supplies the rate and the length, and it is dropped on return; each
    // CueSound opens a fresh one.
    const auto decoder = TOggStreamDecoder::Open(path);
    if (decoder == nullptr) {
        return nullptr;
    }
    return std::make_shared<TStreamSound>(path, flags | SOUND_STREAM, decoder->Rate(),
                                          decoder->TotalFrames());
}

TSoundPtr TMixerAudio::CreateSound(TPcm pcm, int flags) {
    // Only mono or stereo sound with a positive rate and at least one frame is accepted.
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
    // voice->sound keeps the sound alive until Reap erases the voice, and with it the samples that
    // voice->data points into.
    auto voice = std::make_unique<TCore::TVoice>();
    voice->sound = sound;
    voice->loop = (sound->Flags() & SOUND_LOOP) != 0;
    if (const auto* memory = dynamic_cast<const TMemorySound*>(sound.get())) {
        voice->data = memory->pcm.samples.data();
        voice->frames = memory->pcm.Frames();
        voice->channels = memory->pcm.channels;
        // This is source frames per output frame: a 22050 Hz sound gives 0.5.
        voice->baseStep = double(memory->pcm.rate) / SAMPLE_RATE;
    } else if (const auto* stream = dynamic_cast<const TStreamSound*>(sound.get())) {
        // A decoder for each cue lets two plays of one stream keep separate positions.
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
    // Ids restart at 1 once the counter is no longer positive, because 0 is the failure result.
    if (core->nextId <= 0) {
        core->nextId = 1;
    }
    const int id = core->nextId++;
    voice->id = id;
    TCore::TVoice* raw = voice.get();
    core->voices.emplace(id, std::move(voice));
    // If the command queue stays full, the consumer never saw the voice, so removing its feed and
    // the voice here undoes the cue completely.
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
    // The voice is marked on the game side at once, so ChannelPlaying turns false now and repeated
    // stops post nothing.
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
    // Sane turns a NaN or infinite volume into 0 and clamps the rest to 0..1. Pan falls back to
    // the centre and rate falls back to 1.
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
    // The consumer sets finished when it releases the voice, and that can happen before Reap has
    // collected it.
    return voice != nullptr && !voice->stopped && !voice->finished.load(std::memory_order_acquire);
}

TSoundPtr TMixerAudio::ChannelSound(int channel) {
    core->Reap();
    const TCore::TVoice* voice = core->Find(channel);
    return voice != nullptr ? voice->sound : nullptr;
}

float TMixerAudio::ChannelVolume(int channel) {
    // There is no Reap here, so a voice that has ended but is not yet collected still reports the
    // last value asked for.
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
    // The count includes stopped voices that are still gliding out, as long as they are not yet
    // reaped.
    return int(core->voices.size());
}

void TMixerAudio::AdvanceTime(double ms) {
    if (core->threaded || !(ms > 0)) {
        return;
    }
    // Fractional frames carry over between calls. 1 ms is 44.1 frames, so 44 are mixed and the 0.1
    // waits for the next call.
    core->pendingFrames += ms * SAMPLE_RATE / 1000.0;
    const int frames = int(core->pendingFrames);
    core->pendingFrames -= frames;
    // The mixed samples are thrown away; mixing here only moves the voices forward so they end on
    // time.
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
        // Streams are topped up before each chunk of up to 4096 frames, so without a worker the
        // decode-ahead keeps pace with the mix.
        FillStreams();
        Mix(stereo + size_t(done) * 2, count);
        done += count;
    }
}

void TMixerAudio::Pull(int16_t* stereo, int frames) {
    // 2048 floats hold 1024 stereo frames, the chunk size used below.
    float buffer[2048];
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, 1024);
        Pull(buffer, count);
        for (int i = 0; i < count * 2; ++i) {
            // Each sample is clamped to -1..1, scaled by 32767 and rounded, so 0.5 becomes 16384.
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
