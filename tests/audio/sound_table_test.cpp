// The game's effect rules: families of random variants, aliases, volume per family, the
// random place near the centre, and one spoken line at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "audio/sound_fixture.h"

namespace {

class SoundTableTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        sound->PreloadAllSFX();
    }

    // Which loaded effect a channel plays.
    std::string PlayedFile(int channel) {
        const TSoundPtr played = mixer->ChannelSound(channel);
        for (const auto& path : TBilgewindSoundManager::AllSfx()) {
            if (sound->Sfx(path) == played) {
                return path;
            }
        }
        return "";
    }
};

TEST_F(SoundTableTest, PreloadsTheFiftyEffectsButNoAlias) {
    ASSERT_EQ(TBilgewindSoundManager::AllSfx().size(), 50u);
    for (const auto& path : TBilgewindSoundManager::AllSfx()) {
        EXPECT_NE(sound->Sfx(path), nullptr) << path;
    }
    EXPECT_EQ(sound->Sfx(SFX_CLICK1COPY), nullptr);
    EXPECT_EQ(sound->Sfx(SFX_CLICK2COPY), nullptr);
    EXPECT_EQ(std::set<std::string>(TBilgewindSoundManager::AllSfx().begin(),
                                    TBilgewindSoundManager::AllSfx().end())
                  .size(),
              50u);
}

TEST_F(SoundTableTest, FamiliesPlayRandomVariantsAtTheirVolume) {
    struct Case {
        std::string asked;
        std::set<std::string> variants;
        float low, high;  // volume range of the channel for volume 1.0
    };
    const std::vector<Case> cases = {
        {SFX_CLICK2, {SFX_CLICK1, SFX_CLICK2, SFX_CLICK3}, 0.4f, 0.5f},
        {SFX_CLICK1COPY, {SFX_CLICK1}, 0.4f, 0.5f},
        {SFX_CLICK2COPY, {SFX_CLICK2}, 0.4f, 0.5f},
        {SFX_PARROT2, {SFX_PARROT1, SFX_PARROT2}, 0.4f, 0.5f},
        {SFX_ACHIEVEMENT1, {SFX_ACHIEVEMENT1, SFX_ACHIEVEMENT2}, 0.4f, 0.5f},
        {SFX_EXPLOSION3,
         {SFX_EXPLOSION1, SFX_EXPLOSION2, SFX_EXPLOSION3, SFX_EXPLOSION4, SFX_EXPLOSION5},
         0.65f,
         0.65f},
        {SFX_SWOOSH1, {SFX_SWOOSH1, SFX_SWOOSH2, SFX_SWOOSH3}, 0.5f, 0.5f},
        {SFX_VLAUGHTER2, {SFX_VLAUGHTER, SFX_VLAUGHTER2, SFX_VLAUGHTER3}, 0.6f, 0.7f},
        {SFX_VPLANK, {SFX_VPLANK}, 1.0f, 1.0f},
        {SFX_WOODBANG, {SFX_WOODBANG}, 0.8f, 0.8f},
        {SFX_COINS, {SFX_COINS}, 0.4f, 0.5f},
        {SFX_TICK2, {SFX_TICK2}, 0.4f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::set<std::string> heard;
        for (int i = 0; i < 60; ++i) {
            const int channel = sound->PlaySfx(c.asked, 1.0f, 0.0f, 0);
            ASSERT_NE(channel, 0);
            heard.insert(PlayedFile(channel));
            const float volume = mixer->ChannelVolume(channel);
            ASSERT_GE(volume, c.low - 1e-6f);
            ASSERT_LE(volume, c.high + 1e-6f);
            mixer->StopChannel(channel);  // the next start is a sound of its own
        }
        EXPECT_EQ(heard, c.variants);  // every variant turns up, nothing else
    }
}

TEST_F(SoundTableTest, SeededRandomRepeatsTheSameChoices) {
    auto run = [&] {
        platform->SeedRnd(7);
        std::vector<std::string> files;
        for (int i = 0; i < 20; ++i) {
            files.push_back(PlayedFile(sound->PlaySfx(SFX_EXPLOSION1)));
        }
        return files;
    };
    EXPECT_EQ(run(), run());
}

TEST_F(SoundTableTest, PanZeroMeansSomewhereNearTheCentre) {
    std::set<float> pans;
    for (int i = 0; i < 40; ++i) {
        const int channel = sound->PlaySfx(SFX_HOVER);
        const float pan = mixer->ChannelPan(channel);
        mixer->StopChannel(channel);
        ASSERT_GE(pan, -0.3f);
        ASSERT_LE(pan, 0.3f);
        pans.insert(pan);
    }
    EXPECT_GT(pans.size(), 30u);
    EXPECT_EQ(pans.count(0.0f), 0u);
    EXPECT_EQ(mixer->ChannelPan(sound->PlaySfx(SFX_HOVER, 1.0f, -0.75f)), -0.75f);
}

TEST_F(SoundTableTest, EffectsVolumeTimesGlobalVolume) {
    sound->globalSfxVolume = 0.5f;
    EXPECT_FLOAT_EQ(mixer->ChannelVolume(sound->PlaySfx(SFX_VTITLE, 1.0f)), 0.5f);
    EXPECT_FLOAT_EQ(mixer->ChannelVolume(sound->PlaySfx(SFX_WOODBANG, 0.5f)), 0.2f);

    // And heard so: the same line at the centre, with the effects setting at 100 and at 50.
    auto heard = [&](float global) {
        sound->globalSfxVolume = global;
        Frames(30);  // the earlier lines are over
        sound->PlaySfx(SFX_VTITLE, 1.0f, 1e-9f);
        double left = 0, right = 0;
        Frame(left, right);
        return left;
    };
    const double full = heard(1.0f);
    EXPECT_GT(full, 0.2);
    EXPECT_NEAR(heard(0.5f) / full, 0.5, 0.01);
}

TEST_F(SoundTableTest, VoiceLinesCutEachOtherButNotLaughter) {
    const int plank = sound->PlaySfx(SFX_VPLANK);
    const int laugh = sound->PlaySfx(SFX_VLAUGHTER);
    EXPECT_TRUE(mixer->ChannelPlaying(plank));
    EXPECT_TRUE(mixer->ChannelPlaying(laugh));
    EXPECT_EQ(sound->voiceChannel, plank);

    const int ready = sound->PlaySfx(SFX_VREADY);
    EXPECT_FALSE(mixer->ChannelPlaying(plank));
    EXPECT_TRUE(mixer->ChannelPlaying(ready));
    EXPECT_TRUE(mixer->ChannelPlaying(laugh));
    EXPECT_EQ(sound->voiceChannel, ready);

    const int laughAgain = sound->PlaySfx(SFX_VLAUGHTER3);
    EXPECT_TRUE(mixer->ChannelPlaying(ready));
    EXPECT_TRUE(mixer->ChannelPlaying(laughAgain));

    // Other effects overlap freely: two different ones in one frame are two channels.
    const int first = sound->PlaySfx(SFX_WOODBANG);
    const int second = sound->PlaySfx(SFX_COINS);
    EXPECT_NE(first, second);
    EXPECT_TRUE(mixer->ChannelPlaying(first));
    EXPECT_TRUE(mixer->ChannelPlaying(second));
    EXPECT_TRUE(mixer->ChannelPlaying(ready));

    // A line that ended on its own is simply replaced.
    Frames(30);
    EXPECT_FALSE(mixer->ChannelPlaying(ready));
    EXPECT_NE(sound->PlaySfx(SFX_VARR), 0);
}

// A blast that sets off several explosions starts the same file several times in one frame.
// Copies in phase would add up to a peak the limiter has to pull the whole mix down from;
// they are one sound, louder by the power sum of the copies.
TEST_F(SoundTableTest, TheSameEffectStartedTwiceInOneFrameIsOneLouderSound) {
    constexpr int FRAMES = 4096;
    auto mix = [&](int copies) {
        Frames(30);  // earlier starts are over
        platform->AdvanceClock(100);
        int channel = 0;
        for (int i = 0; i < copies; ++i) {
            const int started = sound->PlaySfx(SFX_WOODBANG, 1.0f, 0.25f);
            EXPECT_TRUE(i == 0 || started == channel) << "copy " << i;
            channel = started;
        }
        std::vector<float> out(FRAMES * 2);
        mixer->Pull(out.data(), FRAMES);
        return out;
    };
    const std::vector<float> one = mix(1);
    const std::vector<float> six = mix(6);
    float peakOne = 0, peakSix = 0, lowGain = 1e9f, highGain = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        peakOne = std::max(peakOne, std::fabs(one[i]));
        peakSix = std::max(peakSix, std::fabs(six[i]));
        if (std::fabs(one[i]) > 0.05f) {
            lowGain = std::min(lowGain, six[i] / one[i]);
            highGain = std::max(highGain, six[i] / one[i]);
        }
    }
    // One copy peaks at about 0.28: six in phase would reach 1.7.
    ASSERT_GT(peakOne, 0.2f);
    EXPECT_LT(peakSix, 0.9f) << "the limiter had to step in";
    // The same waveform at one steady gain (a limiter would ride it), louder than one copy
    // and never beyond the full volume of the effect.
    EXPECT_NEAR(lowGain, highGain, 0.01f);
    EXPECT_GT(lowGain, 1.1f);
    EXPECT_LE(highGain, 1.0f / 0.8f + 0.01f);

    // The next frame's start, and another effect in the same frame, are sounds of their own.
    const int first = sound->PlaySfx(SFX_WOODBANG, 1.0f, 0.25f);
    EXPECT_NE(sound->PlaySfx(SFX_COINS, 1.0f, 0.25f), first);
    platform->AdvanceClock(1000.0 / 60);
    EXPECT_NE(sound->PlaySfx(SFX_WOODBANG, 1.0f, 0.25f), first);
}

TEST_F(SoundTableTest, UnknownPathPlaysNothing) {
    const int before = mixer->LiveChannels();
    EXPECT_EQ(sound->TSoundManager::PlaySfx("sfx/fx/nothing.ogg", 1.0f, 0.0f, 7), 7);
    EXPECT_EQ(sound->PlaySfx("sfx/fx/nothing.ogg"), 0);
    EXPECT_EQ(mixer->LiveChannels(), before);
}

}  // namespace
