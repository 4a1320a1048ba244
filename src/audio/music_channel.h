// One looping music track on its own platform channel, faded in and out frame by frame.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

class TMusicChannel {
  public:
    enum TState { FADE_IN = 0, FADE_OUT = 1, CH_PLAYING = 2 };
    static constexpr float DEFAULT_FADESPEED = 0.01f;  // 100 frames from silence to 1.0

    // Null when the track cannot be loaded.
    static std::unique_ptr<TMusicChannel> Load(const std::string& path, float maxVolume);
    TMusicChannel() = default;
    // A dropped track must not go on looping with nobody holding its channel.
    ~TMusicChannel();
    TMusicChannel(const TMusicChannel&) = delete;
    TMusicChannel& operator=(const TMusicChannel&) = delete;

    void Play(bool fadeIn);
    void Restart(bool fadeIn);
    void Update();
    void SetVolume(float v);
    void UpdateVolume();
    void FadeOut(bool pauseAtEnd);
    TMusicChannel& SetFadespeed(float speed);
    TMusicChannel& ResetFadespeed();

    float fadespeed = DEFAULT_FADESPEED;
    int channel = 0;
    float volume = 0;
    float maxVol = 0;
    TSoundPtr snd;
    TState state = FADE_IN;
    std::string file;
    bool pause = false;
    float volumeFactor = 0;

  private:
    bool Playing() const;
    void DropChannel();

    bool halted = false;  // the fade-out has paused or stopped the channel
};
