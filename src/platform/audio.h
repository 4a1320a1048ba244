// Sound of the platform layer: sounds are loaded once, played on channels. A channel is a
// small integer handle (0 = none); every channel operation on an unknown or finished channel
// is harmless.
#pragma once

#include <memory>
#include <string>

enum TSoundFlags {
    SOUND_LOOP = 1,    // the sound repeats until stopped
    SOUND_STREAM = 2,  // decoded while playing (music), not into memory at load
};

class TSound {
  public:
    virtual ~TSound() = default;
    virtual double DurationSeconds() const = 0;
    virtual int Flags() const = 0;
};
using TSoundPtr = std::shared_ptr<TSound>;

class TAudio {
  public:
    virtual ~TAudio() = default;
    // Null when the file is missing or cannot be decoded.
    virtual TSoundPtr LoadSound(const std::string& path, int flags = 0) = 0;
    // A new channel holding the sound, paused; Resume starts it.
    virtual int CueSound(const TSoundPtr& sound) = 0;
    int PlaySound(const TSoundPtr& sound) {
        const int channel = CueSound(sound);
        ResumeChannel(channel);
        return channel;
    }
    virtual void StopChannel(int channel) = 0;
    virtual void PauseChannel(int channel) = 0;
    virtual void ResumeChannel(int channel) = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;  // 0..1
    virtual void SetChannelPan(int channel, float pan) = 0;        // -1 left .. 1 right
    virtual void SetChannelRate(int channel, float rate) = 0;      // 1 = as recorded
    virtual bool ChannelPlaying(
        int channel) = 0;  // false once stopped or finished; paused counts as playing
    // The headless platform's virtual clock moved; audio without a device keeps pace.
    virtual void AdvanceTime(double ms) { (void)ms; }
};

// Plays nothing. Loading checks that the file exists, so missing sounds are still noticed.
class TSilentAudio : public TAudio {
  public:
    TSoundPtr LoadSound(const std::string& path, int flags = 0) override;
    int CueSound(const TSoundPtr& sound) override;
    void StopChannel(int) override {}
    void PauseChannel(int) override {}
    void ResumeChannel(int) override {}
    void SetChannelVolume(int, float) override {}
    void SetChannelPan(int, float) override {}
    void SetChannelRate(int, float) override {}
    bool ChannelPlaying(int) override { return false; }

  private:
    int nextChannel = 1;
};
