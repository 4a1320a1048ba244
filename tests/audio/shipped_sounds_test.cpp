// Every sound of the game's table is in the game root and decodes with a sensible length:
// effects into memory, tracks as streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/bilgewind_sound_manager.h"
#include "platform/mixer_audio.h"

namespace {

// Loads every effect and music file from the game root and checks its length; each track is also
// played briefly to check that it is not silent at its start.
TEST(ShippedSounds, EveryFileOfTheTableDecodes) {
    TMixerAudio mixer;
    const std::string root = std::string(BILGEWIND_TEST_ROOT) + "/";
    for (const std::string& path : TBilgewindSoundManager::AllSfx()) {
        const TSoundPtr sound = mixer.LoadSound(root + path);
        ASSERT_NE(sound, nullptr) << path;
        // Effects must be decoded into memory, so the stream flag must be clear.
        EXPECT_EQ(sound->Flags() & SOUND_STREAM, 0) << path;
        EXPECT_GE(sound->DurationSeconds(), 0.03) << path;
        EXPECT_LE(sound->DurationSeconds(), 5.0) << path;
    }
    std::vector<float> out(4410 * 2);
    for (const std::string& path : TBilgewindSoundManager::AllMusic()) {
        const TSoundPtr track = mixer.LoadSound(root + path, SOUND_STREAM | SOUND_LOOP);
        ASSERT_NE(track, nullptr) << path;
        EXPECT_GE(track->DurationSeconds(), 5.0) << path;
        EXPECT_LE(track->DurationSeconds(), 600.0) << path;
        const int channel = mixer.PlaySound(track);
        // Mixes 4410 frames of the playing track; the loudest sample must be audible.
        mixer.Pull(out.data(), 4410);
        float peak = 0;
        for (const float s : out) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.01f) << path << " is silent at its start";
        // The extra pull mixes past the stopped channel before the next track is checked.
        mixer.StopChannel(channel);
        mixer.Pull(out.data(), 1024);
    }
}

}  // namespace
