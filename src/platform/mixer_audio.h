// The game's own software mixer behind TAudio: any number of overlapping channels, each
// with volume, constant-power pan, rate (resampled), pause and looping. Effects are decoded
// into memory once; streamed sounds (music) are decoded a little ahead while they play.
//
// Threads: the game thread only posts commands into a lock-free queue; the consumer (the
// device's audio callback, or whoever pulls samples when there is no device) applies them
// and mixes. Streamed sounds are decoded outside the consumer: by a worker thread when a
// device runs, or right before each pull without one.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/ogg_decoder.h"

class TMixerAudio : public TAudio {
  public:
    static constexpr int SAMPLE_RATE = 44100;
    // Longer sounds are streamed even when loaded without SOUND_STREAM.
    static constexpr int MAX_MEMORY_SECONDS = 60;

    // threaded: another thread calls Mix (a device callback) and FillStreams (a worker).
    // Otherwise the owner pulls samples on its own thread.
    explicit TMixerAudio(bool threaded = false);
    ~TMixerAudio() override;
    TMixerAudio(const TMixerAudio&) = delete;
    TMixerAudio& operator=(const TMixerAudio&) = delete;

    TSoundPtr LoadSound(const std::string& path, int flags = 0) override;
    int CueSound(const TSoundPtr& sound) override;
    void StopChannel(int channel) override;
    void PauseChannel(int channel) override;
    void ResumeChannel(int channel) override;
    void SetChannelVolume(int channel, float volume) override;
    void SetChannelPan(int channel, float pan) override;
    void SetChannelRate(int channel, float rate) override;
    bool ChannelPlaying(int channel) override;
    // Without a device the mixer keeps pace with the virtual clock, so sounds end on time.
    void AdvanceTime(double ms) override;

    // A sound from samples already in memory (SOUND_LOOP honoured, SOUND_STREAM ignored).
    TSoundPtr CreateSound(TPcm pcm, int flags = 0);

    // Mixed stereo frames at SAMPLE_RATE; only for a mixer without a device.
    void Pull(float* stereo, int frames);
    void Pull(int16_t* stereo, int frames);

    // What the game last asked of a live channel (null / 0 when it is gone).
    TSoundPtr ChannelSound(int channel);
    float ChannelVolume(int channel);
    float ChannelPan(int channel);
    float ChannelRate(int channel);
    int LiveChannels();

  protected:
    // The consumer: applies posted commands and writes `frames` mixed stereo frames.
    void Mix(float* stereo, int frames);
    // Tops up the decode-ahead buffers of streamed channels; onlyHalfEmpty: only those at
    // least half empty, so a worker decodes in large chunks.
    void FillStreams(bool onlyHalfEmpty = false);
    // Called on the game thread when a streamed channel was cued and holds only its first
    // moments: a worker should fill it now.
    virtual void StreamAdded() {}

  private:
    struct TCore;
    std::unique_ptr<TCore> core;
};
