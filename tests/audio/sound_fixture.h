// A headless platform working in a fresh game folder that holds every sound file of the
// game as a small real Ogg file: effects are short mono tones, each music track a stereo
// loop heard only on the side given by TrackSide().
#pragma once

#include <string>

#include "audio/bilgewind_sound_manager.h"
#include "platform/mixer_audio.h"
#include "test_support.h"

class SoundTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // -1: the track is heard only on the left, 1: only on the right.
    static int TrackSide(const std::string& track);
    // One frame of the game: the manager's update and a frame's worth of mixed samples;
    // gives the RMS of the left and right side.
    void Frame(double& left, double& right);
    void Frames(int count);

    TMixerAudio* mixer = nullptr;
    TBilgewindSoundManager* sound = nullptr;
    std::string root;

  private:
    std::string previousDir;
};
