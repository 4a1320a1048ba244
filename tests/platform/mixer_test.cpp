// The software mixer: decoding real Ogg files, pan law, volume, rate, pause, loops, streams
// and a mix of many loud channels that must not clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/ogg_writer.h"
#include "platform/mixer_audio.h"
#include "platform/sdl_platform.h"
#include "test_support.h"

namespace {

// Output rate of the mixer; the helpers build sounds at this rate unless told otherwise.
constexpr int RATE = TMixerAudio::SAMPLE_RATE;

// A mono sound whose sample value tells its own position: frame i holds i / frames * top.
TPcm PositionRamp(int frames, float top, int rate = RATE) {
    TPcm pcm;
    pcm.channels = 1;
    pcm.rate = rate;
    pcm.samples.resize(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        // Frame 500 of 1000 with top 0.9 holds 0.45; frame 0 is exactly 0 and the last frame stays
        // just under top.
        pcm.samples[size_t(i)] = top * float(i) / float(frames);
    }
    return pcm;
}

TPcm Constant(int frames, float value, int channels = 1) {
    TPcm pcm;
    pcm.channels = channels;
    pcm.rate = RATE;
    // Interleaved: frames times channels equal values, so 100 stereo frames are 200 floats.
    pcm.samples.assign(size_t(frames) * size_t(channels), value);
    return pcm;
}

// Pull writes interleaved stereo, two floats per frame: left at even indices, right at odd ones.
std::vector<float> PullFrames(TMixerAudio& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    mixer.Pull(out.data(), frames);
    return out;
}

// Takes every step-th sample from first, so step 2 with first 0 measures the left side and first 1
// the right; an empty selection gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& samples, size_t first = 0, size_t step = 1) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i < samples.size(); i += step) {
        sum += double(samples[i]) * samples[i];
        ++n;
    }
    return n > 0 ? std::sqrt(sum / double(n)) : 0;
}

class MixerTest : public ::testing::Test {
  protected:
    // Writing the same name again replaces the file, which the loops below use for each case.
    std::string WriteOgg(const std::string& name, const std::vector<float>& samples, int channels,
                         int rate) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteBytes(path, EncodeOgg(samples, channels, rate)));
        return path;
    }

    std::string dir = MakeTempDir("mixer");
    TMixerAudio mixer;
};

TEST_F(MixerTest, DecodesOggIntoMemoryAndPlaysItOnce) {
    struct Case {
        int channels;
        int rate;
        bool stream;
    };
    // Mono and stereo, the mixer's own rate and half of it, each decoded into memory and streamed.
    for (const Case c : {Case{1, 44100, false}, Case{2, 44100, false}, Case{1, 22050, false},
                         Case{2, 44100, true}, Case{1, 22050, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.channels << " ch " << c.rate << " Hz" << (c.stream ? " streamed" : ""));
        const std::string path =
            WriteOgg("tone.ogg", Sine(0.5, 440, 0.5f, c.channels, c.rate), c.channels, c.rate);
        // SOUND_STREAM asks for a streamed sound; 0 lets the mixer decode it whole.
        const TSoundPtr sound = mixer.LoadSound(path, c.stream ? SOUND_STREAM : 0);
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(sound->DurationSeconds(), 0.5, 0.01);
        EXPECT_EQ((sound->Flags() & SOUND_STREAM) != 0, c.stream);

        const int channel = mixer.PlaySound(sound);
        ASSERT_NE(channel, 0);
        // A quarter second is halfway through the half-second tone, so the channel must still be
        // playing afterwards.
        const auto heard = PullFrames(mixer, RATE / 4);
        // A sine of amplitude 0.5 at the centre: RMS 0.5 / sqrt(2) on both sides.
        EXPECT_NEAR(Rms(heard, 0, 2), 0.354, 0.03);
        EXPECT_NEAR(Rms(heard, 1, 2), 0.354, 0.03);
        EXPECT_TRUE(mixer.ChannelPlaying(channel));
        // A further quarter second plus 2048 frames of slack carries it past the end.
        PullFrames(mixer, RATE / 4 + 2048);
        EXPECT_FALSE(mixer.ChannelPlaying(channel));
        EXPECT_EQ(Rms(PullFrames(mixer, 1024)), 0.0);
        EXPECT_EQ(mixer.LiveChannels(), 0);
    }
}

TEST_F(MixerTest, SoundsTooLongForMemoryAreStreamed) {
    const int rate = 8000;
    const std::string path = dir + "/long.ogg";
    // One second longer than MAX_MEMORY_SECONDS, so LoadSound without SOUND_STREAM must still hand
    // back a streamed sound.
    ASSERT_TRUE(WriteBytes(
        path,
        EncodeOgg(Sine(TMixerAudio::MAX_MEMORY_SECONDS + 1, 200, 0.3f, 1, rate), 1, rate, 0.0f)));
    const TSoundPtr sound = mixer.LoadSound(path);
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->Flags() & SOUND_STREAM, 0);
    EXPECT_NEAR(sound->DurationSeconds(), TMixerAudio::MAX_MEMORY_SECONDS + 1, 0.01);
    mixer.PlaySound(sound);
    // A sine of amplitude 0.3 has RMS 0.3 / sqrt(2), about 0.212, on both sides at the centre.
    EXPECT_NEAR(Rms(PullFrames(mixer, 4410)), 0.3 / std::sqrt(2.0), 0.03);
}

TEST_F(MixerTest, RefusesMissingAndDamagedFiles) {
    // The damaged cases are cut from this valid encoding; it must be longer than 200 bytes for the
    // 60-byte prefix and the 40 flipped bytes in its middle to fit.
    const std::vector<uint8_t> good = EncodeOgg(Sine(0.3, 440, 0.5f, 1, RATE), 1, RATE);
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> flipped = good;
    // The flipped bytes lie in the middle of the stream, not at its start.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 40; ++i) {
        flipped[i] ^= 0x5a;
    }
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i) {
        // A repeatable byte pattern of 4000 bytes that is not an Ogg stream.
        garbage[i] = uint8_t(i * 7919 % 251);
    }
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"garbage", garbage},
        {"first bytes only", {good.begin(), good.begin() + 60}},
        {"cut in half", {good.begin(), good.begin() + long(good.size() / 2)}},
        {"last byte missing", {good.begin(), good.end() - 1}},
        {"damaged inside", flipped},
    };
    // Every case must be refused both when decoded into memory and as a looping stream.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/bad.ogg";
        ASSERT_TRUE(WriteBytes(path, bytes));
        EXPECT_EQ(mixer.LoadSound(path), nullptr);
        EXPECT_EQ(mixer.LoadSound(path, SOUND_STREAM | SOUND_LOOP), nullptr) << name;
    }
    // A missing path and a folder are refused too.
    EXPECT_EQ(mixer.LoadSound(dir + "/missing.ogg"), nullptr);
    EXPECT_EQ(mixer.LoadSound(dir), nullptr);
    // The channel calls stay harmless without a sound or with unknown channels.
    EXPECT_EQ(mixer.CueSound(nullptr), 0);
    // Channel 77 was never handed out, so these calls must change nothing.
    mixer.StopChannel(77);
    mixer.SetChannelVolume(77, 0.5f);
    EXPECT_FALSE(mixer.ChannelPlaying(77));
}

TEST_F(MixerTest, PanIsConstantPowerAndVolumeScales) {
    // A looping second of constant 0.5, so every pulled frame carries the same gains.
    const TSoundPtr sound = mixer.CreateSound(Constant(RATE, 0.5f), SOUND_LOOP);
    struct Case {
        float pan, volume, left, right;
    };
    // Fully to one side the whole power sits on one channel: 0.5 * sqrt(2), about 0.707, squared
    // gives 0.5, the same as two centred channels of 0.5 squared.
    const float c = 0.5f * float(M_SQRT2);
    // Pan -0.5 lies pi/8 from fully left, giving c*cos and c*sin; pan -3 must sound like -1.
    for (const Case k :
         {Case{0.0f, 1.0f, 0.5f, 0.5f}, Case{-1.0f, 1.0f, c, 0.0f}, Case{1.0f, 1.0f, 0.0f, c},
          Case{1.0f, 0.5f, 0.0f, c / 2},
          Case{-0.5f, 1.0f, c * std::cos(float(M_PI) / 8), c * std::sin(float(M_PI) / 8)},
          Case{0.0f, 0.25f, 0.125f, 0.125f}, Case{-3.0f, 1.0f, c, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "pan " << k.pan << " volume " << k.volume);
        // Pan and volume are set while the channel is cued, before ResumeChannel lets it sound.
        const int channel = mixer.CueSound(sound);
        mixer.SetChannelPan(channel, k.pan);
        mixer.SetChannelVolume(channel, k.volume);
        mixer.ResumeChannel(channel);
        const auto out = PullFrames(mixer, 2048);
        // Frame 2000 (indices 4000 and 4001) is read rather than the first frame of the block.
        EXPECT_NEAR(out[4000], k.left, 1e-4);
        EXPECT_NEAR(out[4001], k.right, 1e-4);
        // Same power wherever the sound sits, scaled by the volume squared.
        EXPECT_NEAR(out[4000] * out[4000] + out[4001] * out[4001], 0.5 * k.volume * k.volume, 1e-4);
        mixer.StopChannel(channel);
        // Pulling after the stop lets the channel end before the next case cues another.
        PullFrames(mixer, 1024);
    }
}

TEST_F(MixerTest, VolumeChangesGlideInsteadOfJumping) {
    // Starts at 0.5, then asks for silence: the next 1024 frames must fall to 0 in left-side steps
    // under 0.01 and end at exactly 0.
    const int channel = mixer.PlaySound(mixer.CreateSound(Constant(RATE, 0.5f), SOUND_LOOP));
    PullFrames(mixer, 1024);
    mixer.SetChannelVolume(channel, 0.0f);
    const auto out = PullFrames(mixer, 1024);
    float largestStep = 0;
    // Each left sample is compared with the left sample two floats back.
    for (size_t i = 2; i < out.size(); i += 2) {
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 2]));
    }
    EXPECT_LT(largestStep, 0.01f);
    EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(MixerTest, PausedChannelResumesWhereItStopped) {
    const int frames = RATE;
    // The ramp tells the position: frame n sounds as 0.9 * n / RATE.
    const int channel = mixer.PlaySound(mixer.CreateSound(PositionRamp(frames, 0.9f)));
    const auto before = PullFrames(mixer, 1000);
    EXPECT_NEAR(before[2 * 999], 0.9f * 999 / frames, 1e-5);
    mixer.PauseChannel(channel);
    EXPECT_EQ(Rms(PullFrames(mixer, 5000)), 0.0);
    EXPECT_TRUE(mixer.ChannelPlaying(channel));  // paused counts as playing
    mixer.ResumeChannel(channel);
    const auto after = PullFrames(mixer, 10);
    // The first frame after resuming is frame 1000, right after the last one heard, so the 5000
    // paused frames did not move the position.
    EXPECT_NEAR(after[0], 0.9f * 1000 / frames, 1e-5);
}

TEST_F(MixerTest, RateResamples) {
    struct Case {
        int sourceRate;
        float rate;
        double speed;  // source frames per output frame
    };
    // speed is the channel rate times sourceRate / RATE: a 22050 Hz source at rate 2.0 moves one
    // source frame per output frame.
    for (const Case c : {Case{RATE, 2.0f, 2.0}, Case{RATE, 0.5f, 0.5}, Case{22050, 1.0f, 0.5},
                         Case{22050, 2.0f, 1.0}}) {
        SCOPED_TRACE(::testing::Message() << c.sourceRate << " Hz at rate " << c.rate);
        const int frames = 40000;
        const int channel =
            mixer.CueSound(mixer.CreateSound(PositionRamp(frames, 0.9f, c.sourceRate)));
        mixer.SetChannelRate(channel, c.rate);
        mixer.ResumeChannel(channel);
        EXPECT_FLOAT_EQ(mixer.ChannelRate(channel), c.rate);
        const auto out = PullFrames(mixer, 8000);
        // Output frame 7999 reads source position 7999 * speed; at speed 2.0 the ramp there is 0.9
        // * 15998 / 40000, about 0.36.
        EXPECT_NEAR(out[2 * 7999], 0.9 * 7999 * c.speed / frames, 1e-4);
        mixer.StopChannel(channel);
        PullFrames(mixer, 1024);
    }
}

// A looped ramp resampled at a step that never lands on whole frames: every output frame,
// across several wraps of the loop, is the linear blend of its two source frames.
TEST_F(MixerTest, ResampledLoopFollowsThePositionExactly) {
    const int frames = 1000;
    const TPcm ramp = PositionRamp(frames, 0.9f);
    for (const float rate : {0.7f, 1.37f, 3.01f}) {
        SCOPED_TRACE(::testing::Message() << "rate " << rate);
        // TPcm(ramp) hands over a copy, so the same ramp serves every rate.
        const int channel = mixer.PlaySound(mixer.CreateSound(TPcm(ramp), SOUND_LOOP));
        mixer.SetChannelRate(channel, rate);
        const auto out = PullFrames(mixer, 6000);
        int wrong = 0;
        for (int i = 0; i < 6000; ++i) {
            // At rate 1.37, output frame 3 sits at 4.11: frames 4 and 5 blended with weight 0.11.
            const double p = double(i) * double(rate);
            const int64_t at = int64_t(p);
            const double f = p - double(at);
            const double a = ramp.samples[size_t(at % frames)];
            // The frame after the last wraps to frame 0, so the blend across the seam mixes the
            // ramp's top with its start.
            const double b = ramp.samples[size_t((at + 1) % frames)];
            wrong += std::fabs(out[2 * size_t(i)] - (a + (b - a) * f)) > 1e-4 ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        mixer.StopChannel(channel);
        PullFrames(mixer, 1024);
    }
}

TEST_F(MixerTest, LoopsUntilStopped) {
    // A loop of 1000 frames pulled for 10000 frames goes round ten times and still sounds at the
    // end.
    const int channel = mixer.PlaySound(mixer.CreateSound(Constant(1000, 0.5f), SOUND_LOOP));
    const auto out = PullFrames(mixer, 10000);
    EXPECT_NEAR(out[2 * 9999], 0.5f, 1e-5);
    EXPECT_TRUE(mixer.ChannelPlaying(channel));
    mixer.StopChannel(channel);
    EXPECT_FALSE(mixer.ChannelPlaying(channel));  // at once, for the caller
    PullFrames(mixer, 1024);                      // a short glide out
    EXPECT_EQ(Rms(PullFrames(mixer, 1024)), 0.0);
    EXPECT_EQ(mixer.LiveChannels(), 0);
}

TEST_F(MixerTest, StreamedLoopPlaysWithoutGapsAndLoopsAround) {
    const std::string path = WriteOgg("loop.ogg", Sine(0.25, 330, 0.5f, 2, RATE), 2, RATE);
    const int channel = mixer.PlaySound(mixer.LoadSound(path, SOUND_STREAM | SOUND_LOOP));
    const auto out = PullFrames(mixer, 2 * RATE);  // eight passes of the loop
    // Each block of 441 frames must stay above 0.25 RMS; the sine gives about 0.354, so a gap
    // anywhere in the block pulls it below.
    for (int window = 0; window < 2 * RATE; window += 441) {
        const std::vector<float> part(out.begin() + 2 * window, out.begin() + 2 * (window + 441));
        ASSERT_GT(Rms(part), 0.25) << "gap at frame " << window;
    }
    EXPECT_TRUE(mixer.ChannelPlaying(channel));

    // Sample for sample the file over and over: nothing dropped or doubled at the seam.
    const std::vector<uint8_t> bytes = EncodeOgg(Sine(0.25, 330, 0.5f, 2, RATE), 2, RATE);
    TPcm whole;
    // The same sine is encoded again and decoded in memory as the reference for the streamed
    // output.
    ASSERT_EQ(DecodeOggMemory(bytes.data(), bytes.size(), whole, 1.0), OGG_OK);
    const size_t frames = size_t(whole.Frames());
    int mismatches = 0;
    for (size_t i = 0; i < size_t(2 * RATE); ++i) {
        // Output frame i must match file frame i modulo the file's length, on the left side, to
        // within 1e-6.
        mismatches += std::fabs(out[2 * i] - whole.samples[2 * (i % frames)]) > 1e-6f ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(MixerTest, ManyLoudChannelsDoNotClip) {
    // Sixty-four full-scale sines panned over five positions from -1 to 1: summed, far more than
    // 16-bit output can hold.
    const TSoundPtr sound = mixer.CreateSound(TPcm{1, RATE, Sine(1.0, 220, 1.0f, 1, RATE)});
    for (int i = 0; i < 64; ++i) {
        const int channel = mixer.CueSound(sound);
        mixer.SetChannelPan(channel, float(i % 5) / 2 - 1);
        mixer.ResumeChannel(channel);
    }
    // Pulling into int16_t asks for 16-bit samples; half a second of stereo is RATE / 2 frames of
    // two values each.
    std::vector<int16_t> out(size_t(RATE) / 2 * 2);
    mixer.Pull(out.data(), RATE / 2);
    int16_t peak = 0;
    int atRail = 0;
    double sum = 0;
    for (const int16_t s : out) {
        peak = std::max<int16_t>(peak, int16_t(std::abs(s)));
        atRail += std::abs(s) >= 32767 ? 1 : 0;
        sum += double(s) * s;
    }
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(atRail, 0);
    EXPECT_GT(std::sqrt(sum / double(out.size())), 10000);  // still loud, just limited
}

TEST(HeadlessAudio, KeepsPaceWithTheVirtualClock) {
    // true builds the headless platform, whose Flip drives the mixer by its virtual clock.
    TSdlPlatform platform(true);
    auto& mixer = dynamic_cast<TMixerAudio&>(platform.Audio());
    // 0.1 s is 4410 frames: gone after six frames of 735.
    const int channel = mixer.PlaySound(mixer.CreateSound(Constant(4410, 0.5f)));
    // Five flips are 3675 frames, fewer than the sound's 4410, so it still plays; the two flips
    // after pass its end.
    for (int frame = 0; frame < 5; ++frame) {
        platform.Flip(false);
    }
    EXPECT_TRUE(mixer.ChannelPlaying(channel));
    platform.Flip(false);
    platform.Flip(false);
    EXPECT_FALSE(mixer.ChannelPlaying(channel));
}

}  // namespace

namespace {

// The device's side of the mixer, driven from a thread of the test.
class ThreadedMixer : public TMixerAudio {
  public:
    // FillStreams and Mix are made public so the test's own thread can play the device's part.
    ThreadedMixer() : TMixerAudio(true) {}
    using TMixerAudio::FillStreams;
    using TMixerAudio::Mix;
};

TEST(ThreadedMixer, GameThreadPostsWhileAnotherThreadMixes) {
    const std::string dir = MakeTempDir("threaded-mixer");
    const std::string music = dir + "/music.ogg";
    ASSERT_TRUE(WriteBytes(music, EncodeOgg(Sine(0.3, 220, 0.3f, 2, RATE), 2, RATE)));
    ThreadedMixer mixer;
    std::atomic<bool> quit{false};
    std::atomic<int64_t> mixed{0};
    // Fills the streams, then mixes 512 frames at a time until quit, counting every frame mixed.
    std::thread device([&] {
        std::vector<float> out(512 * 2);
        while (!quit) {
            mixer.FillStreams();
            mixer.Mix(out.data(), 512);
            mixed += 512;
        }
    });
    // The 200-frame click ends by itself; every hundredth play is the looping streamed track
    // instead.
    const TSoundPtr click = mixer.CreateSound(Constant(200, 0.2f));
    const TSoundPtr track = mixer.LoadSound(music, SOUND_STREAM | SOUND_LOOP);
    ASSERT_NE(track, nullptr);
    std::vector<int> channels;
    for (int i = 0; i < 3000; ++i) {
        const int channel = mixer.PlaySound(i % 100 == 0 ? track : click);
        mixer.SetChannelVolume(channel, 0.5f);
        mixer.SetChannelPan(channel, -0.5f);
        // Every third click is stopped at once and the rest end by themselves; only the tracks are
        // kept, to check and stop later.
        if (i % 3 == 0 && i % 100 != 0) {
            mixer.StopChannel(channel);
        }
        if (i % 100 == 0) {
            channels.push_back(channel);
        }
    }
    for (const int channel : channels) {
        EXPECT_TRUE(mixer.ChannelPlaying(channel));  // looping tracks go on
        mixer.StopChannel(channel);
    }
    // Everything drains once the device has mixed on.
    for (int wait = 0; wait < 2000 && mixer.LiveChannels() > 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The device thread is stopped only after the wait of up to about two seconds, so the final
    // checks read a mixer no longer being mixed.
    quit = true;
    device.join();
    EXPECT_EQ(mixer.LiveChannels(), 0);
    // Shows that the device thread mixed at all while the channels drained.
    EXPECT_GT(mixed.load(), 0);
}

}  // namespace
