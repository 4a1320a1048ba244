/*
 * Prepares each sound test in a temporary game folder that holds a generated Ogg file for every
 * effect and music path in the game's table, and makes that folder the working directory. The
 * encoded bytes are cached in statics, so each distinct sound is encoded once per process and then
 * written many times. Frame runs the manager's update, pulls one frame of samples from the mixer
 * and measures each side. TearDown shuts down both managers and then restores the previous
 * directory.
 */
#include "audio/sound_fixture.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "audio/ogg_writer.h"

namespace {

constexpr int RATE = TMixerAudio::SAMPLE_RATE;

const std::vector<uint8_t>& EffectBytes() {
    static const std::vector<uint8_t> bytes = EncodeOgg(Sine(0.2, 880, 0.5f, 1, RATE), 1, RATE);
    return bytes;
}

// Side -1 zeroes the odd (right) samples so the track is heard on the left; any other side zeroes
// the even (left) ones.
const std::vector<uint8_t>& TrackBytes(int side) {
    static std::map<int, std::vector<uint8_t>> tracks;
    auto& bytes = tracks[side];
    if (bytes.empty()) {
        std::vector<float> samples = Sine(0.5, 440, 0.5f, 2, RATE);
        for (size_t i = side < 0 ? 1 : 0; i < samples.size(); i += 2) {
            samples[i] = 0;
        }
        bytes = EncodeOgg(samples, 2, RATE);
    }
    return bytes;
}

}  // namespace

int SoundTest::TrackSide(const std::string& track) {
    // The title and in-game tracks play on the left and every other track on the right, so two
    // tracks that overlap in a fade can be measured apart.
    return track == MUSIC_TITLE || track == MUSIC_INGAME ? -1 : 1;
}

void SoundTest::SetUp() {
    HeadlessTest::SetUp();
    root = MakeTempDir("sound-root");
    for (const auto& folder : {SFX_FOLDER, ATMO_FOLDER, MUSIC_FOLDER}) {
        std::filesystem::create_directories(root + "/" + folder);
    }
    for (const auto& path : TBilgewindSoundManager::AllSfx()) {
        ASSERT_TRUE(WriteBytes(root + "/" + path, EffectBytes()));
    }
    for (const auto& path : TBilgewindSoundManager::AllMusic()) {
        ASSERT_TRUE(WriteBytes(root + "/" + path, TrackBytes(TrackSide(path))));
    }
    // Table paths are relative to the game root, so the working directory moves there and TearDown
    // restores it.
    previousDir = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    // The tests pull samples from the mixer directly, so the platform's audio must be this mixer
    // type.
    mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
    ASSERT_NE(mixer, nullptr);
    sound = &TBilgewindSoundManager::GetInstance();
    // With both global volumes at 1, measured levels equal the files' own levels times the channel
    // volume.
    sound->globalMusicVolume = 1.0f;
    sound->globalSfxVolume = 1.0f;
}

void SoundTest::TearDown() {
    // Shutting down the singletons keeps any loaded sounds and channels from carrying into the
    // next test.
    TBilgewindSoundManager::Shutdown();
    TSoundManager::Shutdown();
    std::filesystem::current_path(previousDir);
    HeadlessTest::TearDown();
}

void SoundTest::Frame(double& left, double& right) {
    sound->Update();
    std::vector<float> out(735 * 2);
    mixer->Pull(out.data(), 735);
    double l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
        l += double(out[i]) * out[i];
        r += double(out[i + 1]) * out[i + 1];
    }
    // RMS per side: a sine of amplitude 0.5 at full volume gives 0.5/√2 ≈ 0.354.
    left = std::sqrt(l / 735);
    right = std::sqrt(r / 735);
}

void SoundTest::Frames(int count) {
    double l = 0, r = 0;
    // Only advances fades and playback; the measured levels are discarded.
    for (int i = 0; i < count; ++i) {
        Frame(l, r);
    }
}
