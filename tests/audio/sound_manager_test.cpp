// Music channels and their fades, frame by frame, heard through the headless mixer; the
// manager's effects, volumes and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/ogg_writer.h"
#include "audio/sound_fixture.h"

namespace {

using MusicTest = SoundTest;

// The fade starts at 0 and rises by 0.01 on each Frame, and the mixer's channel volume follows
// every step.
TEST_F(MusicTest, FadesInOneHundredthPerFrame) {
    TMusicChannel& music = sound->LoadAndPlayMusic(MUSIC_TITLE, 1.0f);
    EXPECT_EQ(music.state, TMusicChannel::FADE_IN);
    EXPECT_EQ(music.volume, 0.0f);
    double left = 0, right = 0, previous = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        Frame(left, right);
        ASSERT_NEAR(music.volume, 0.01f * float(frame), 1e-5) << frame;
        ASSERT_FLOAT_EQ(mixer->ChannelVolume(music.channel), music.volume);
        // The 0.01 slack allows for the RMS of a partial sine period varying from window to
        // window.
        ASSERT_GE(left, previous - 0.01) << "heard getting louder, frame " << frame;
        previous = left;
    }
    // Single-precision steps of 0.01 land just under 1.0 on frame 100; the next one clamps.
    EXPECT_EQ(music.state, TMusicChannel::FADE_IN);
    // Frame 101 clamps the volume at 1.0 and ends the fade.
    Frame(left, right);
    EXPECT_EQ(music.volume, 1.0f);
    EXPECT_EQ(music.state, TMusicChannel::CH_PLAYING);
    // The title track plays on the left only, so the right side stays near silence.
    EXPECT_NEAR(left, 0.354, 0.03);  // the track's own level at full volume
    EXPECT_LT(right, 0.01);
}

TEST_F(MusicTest, StopDuringFadeInTurnsBackFromWhereItWas) {
    TMusicChannel& music = sound->LoadAndPlayMusic(MUSIC_MAP, 1.0f);
    Frames(30);
    sound->StopMusic();
    EXPECT_EQ(music.state, TMusicChannel::FADE_OUT);
    Frames(10);
    EXPECT_NEAR(music.volume, 0.20f, 1e-5);
    Frames(20);
    EXPECT_EQ(music.volume, 0.0f);
    // A fade-out that reaches zero stops the channel rather than pausing it.
    EXPECT_FALSE(mixer->ChannelPlaying(music.channel));  // stopped, not paused
    double left = 0, right = 0;
    Frames(2);
    Frame(left, right);
    // The map track plays on the right; once its channel is stopped it adds exactly nothing.
    EXPECT_EQ(right, 0.0);
}

TEST_F(MusicTest, FadeSpeedOneJumpsToFullVolume) {
    // The title at start-up: full volume at once, later fades at the usual speed.
    TMusicChannel& title =
        sound->LoadAndPlayMusic(MUSIC_TITLE, 1.0f).SetFadespeed(1.0f).ResetFadespeed();
    EXPECT_EQ(title.state, TMusicChannel::CH_PLAYING);
    EXPECT_EQ(title.volume, 1.0f);
    EXPECT_EQ(title.fadespeed, TMusicChannel::DEFAULT_FADESPEED);
    double left = 0, right = 0;
    Frame(left, right);
    EXPECT_NEAR(left, 0.354, 0.03);

    // The same in the middle of a fade-in.
    TMusicChannel& map = sound->LoadAndPlayMusic(MUSIC_MAP, 0.8f);
    // After 20 frames the map is at 0.20; fade speed 1 ends the fade at once at its maximum of
    // 0.8.
    Frames(20);
    map.SetFadespeed(1.0f);
    EXPECT_EQ(map.volume, 0.8f);
    EXPECT_EQ(map.state, TMusicChannel::CH_PLAYING);
    EXPECT_FLOAT_EQ(mixer->ChannelVolume(map.channel), 0.8f);
}

// The title drops by 0.01 and the map rises by 0.01 each frame, so frame 0 measures 0.99 against
// 0.01 and frame 49 about 0.5 on each side.
TEST_F(MusicTest, CrossFadeWhenTheMapMusicStarts) {
    sound->LoadAndPlayMusic(MUSIC_TITLE, 1.0f).SetFadespeed(1.0f).ResetFadespeed();
    Frames(5);
    sound->PlayMapMusic();
    // The title is heard on the left only, the map music on the right only.
    std::vector<double> title, map;
    for (int frame = 0; frame < 110; ++frame) {
        double left = 0, right = 0;
        Frame(left, right);
        title.push_back(left);
        map.push_back(right);
    }
    EXPECT_NEAR(title[0], 0.354 * 0.99, 0.03);
    EXPECT_NEAR(map[0], 0.354 * 0.01, 0.01);
    EXPECT_NEAR(title[49], map[49], 0.03);  // halfway both play at half volume
    EXPECT_NEAR(title[49], 0.354 * 0.5, 0.03);
    // Both levels must move monotonically over each ten-frame step of the fade.
    for (int frame = 10; frame < 100; frame += 10) {
        EXPECT_LT(title[size_t(frame)], title[size_t(frame - 10)]) << frame;
        EXPECT_GT(map[size_t(frame)], map[size_t(frame - 10)]) << frame;
    }
    // Exactly zero: after 100 frames the title's volume is 0.
    EXPECT_EQ(title.back(), 0.0);
    EXPECT_NEAR(map.back(), 0.354, 0.03);
    // Paused, not stopped: the title goes on from here when the menu comes back.
    EXPECT_TRUE(mixer->ChannelPlaying(sound->MusicChannel(MUSIC_TITLE)->channel));
}

// A screen's tune goes on where it was when the screen comes back, whatever played between;
// only the monkey's beat starts afresh for the next monkey.
TEST_F(MusicTest, EveryScreenResumesItsOwnTune) {
    // Each step calls one screen's music function; tunes lists what must be at full volume
    // afterwards, and fresh says whether its first tune must be on a new channel.
    struct Step {
        std::function<void()> play;
        std::vector<std::string> tunes;  // heard at full volume afterwards, all others silent
        bool fresh;                      // its first tune starts from its head on a new channel
    };
    const std::vector<Step> steps = {
        {[&] { sound->PlayMainMenuMusic(); }, {MUSIC_TITLE, ATMO_ONTHESHIP}, true},
        {[&] { sound->PlayMapMusic(); }, {MUSIC_MAP}, true},
        {[&] { sound->PlayIngameMusic(); }, {MUSIC_INGAME}, true},
        {[&] { sound->PlayBananaMusic(); }, {MUSIC_MONKEYBEAT}, true},
        {[&] { sound->PlayIngameMusic(); }, {MUSIC_INGAME}, false},
        {[&] { sound->PlayMapMusic(); }, {MUSIC_MAP}, false},
        {[&] { sound->PlayIngameMusic(); }, {MUSIC_INGAME}, false},
        {[&] { sound->PlayBananaMusic(); }, {MUSIC_MONKEYBEAT}, true},
        {[&] { sound->PlayIngameMusic(); }, {MUSIC_INGAME}, false},
        {[&] { sound->PlayMainMenuMusic(); }, {MUSIC_TITLE, ATMO_ONTHESHIP}, false},
        {[&] { sound->PlayHighscoreMusic(); }, {ATMO_ONTHESHIP}, false},
        {[&] { sound->PlayMainMenuMusic(); }, {MUSIC_TITLE, ATMO_ONTHESHIP}, false},
        {[&] { sound->PlayIngameMusic(); }, {MUSIC_INGAME}, false},
    };
    // Records the first channel seen for each path, so that a later return can be checked against
    // it.
    std::map<std::string, int> firstChannel;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const Step& step = steps[i];
        const TMusicChannel* before = sound->MusicChannel(step.tunes.front());
        // If the tune had no channel yet the value is 0, so a fresh start must produce a
        // different, nonzero channel.
        const int channelBefore = before != nullptr ? before->channel : 0;
        step.play();
        // 102 frames let every 100-step fade finish, including the clamp on frame 101.
        Frames(102);
        for (const std::string& path : TBilgewindSoundManager::AllMusic()) {
            const TMusicChannel* music = sound->MusicChannel(path);
            if (music == nullptr) {
                continue;
            }
            const bool heard =
                std::find(step.tunes.begin(), step.tunes.end(), path) != step.tunes.end();
            // Heard tunes sit at their own maxVol, while every other loaded tune has faded to 0.
            EXPECT_EQ(music->volume, heard ? music->maxVol : 0.0f) << path;
            if (heard && firstChannel.count(path) != 0 && path != MUSIC_MONKEYBEAT) {
                EXPECT_EQ(music->channel, firstChannel[path]) << path << " started again";
            }
            // emplace keeps the first entry, so the recorded channel is always the one from the
            // first start.
            firstChannel.emplace(path, music->channel);
            // The beat is stopped when the monkey leaves; every tune waits paused.
            EXPECT_EQ(mixer->ChannelPlaying(music->channel), heard || path != MUSIC_MONKEYBEAT)
                << path;
        }
        if (step.fresh) {
            EXPECT_NE(sound->MusicChannel(step.tunes.front())->channel, channelBefore);
        }
    }
}

TEST_F(MusicTest, PausedTrackResumesWhereItWas) {
    sound->PlayIngameMusic();
    // After 120 frames the in-game track, which plays on the left, is at full volume.
    Frames(120);
    TMusicChannel& ingame = *sound->MusicChannel(MUSIC_INGAME);
    const int channel = ingame.channel;

    sound->PlayBananaMusic();
    Frames(101);
    EXPECT_EQ(ingame.volume, 0.0f);
    EXPECT_TRUE(mixer->ChannelPlaying(channel));  // paused, not stopped
    double left = 0, right = 0;
    Frame(left, right);
    // A paused channel contributes exactly nothing to the mix.
    EXPECT_EQ(left, 0.0);   // the in-game track is silent...
    // The monkey beat plays on the right.
    EXPECT_GT(right, 0.3);  // ...while the monkey drums

    sound->PlayIngameMusic();
    Frames(101);
    EXPECT_EQ(ingame.channel, channel);  // the same channel, un-paused where it stopped
    EXPECT_EQ(ingame.volume, 1.0f);
    const TMusicChannel& beat = *sound->MusicChannel(MUSIC_MONKEYBEAT);
    // Leaving the banana screen stops the beat instead of pausing it, which is why it restarts on
    // a new channel next time.
    EXPECT_FALSE(mixer->ChannelPlaying(beat.channel));  // stopped this time
    Frame(left, right);
    EXPECT_NEAR(left, 0.354, 0.03);
    EXPECT_EQ(right, 0.0);
}

// A second request for the same path returns the same channel record and ignores the new maximum
// of 1.0.
TEST_F(MusicTest, SamePathSharesOneChannelAndKeepsItsFirstVolume) {
    TMusicChannel& first = sound->LoadAndPlayMusic(ATMO_ONTHESHIP, 0.5f);
    Frames(60);
    TMusicChannel& second = sound->LoadAndPlayMusic(ATMO_ONTHESHIP, 1.0f);
    EXPECT_EQ(&first, &second);
    Frames(60);
    EXPECT_EQ(second.maxVol, 0.5f);
    EXPECT_EQ(second.volume, 0.5f);
    // No second mixer channel is opened for the same path.
    EXPECT_EQ(mixer->LiveChannels(), 1);
}

// With the global volume at 0, the output is silent while the fade still advances: 50 × 0.01 =
// 0.5.
TEST_F(MusicTest, GlobalMusicVolumeScalesAndSilences) {
    sound->globalMusicVolume = 0.0f;
    TMusicChannel& music = sound->LoadAndPlayMusic(MUSIC_TITLE, 1.0f);
    double left = 0, right = 0;
    for (int frame = 0; frame < 50; ++frame) {
        Frame(left, right);
        ASSERT_EQ(left, 0.0);
    }
    EXPECT_NEAR(music.volume, 0.5f, 1e-5);  // the fade runs on
    sound->globalMusicVolume = 0.5f;
    sound->UpdateVolume();
    // The channel volume is the fade volume times the global volume, 0.5 × 0.5 = 0.25;
    // UpdateVolume applies it without running a frame.
    EXPECT_NEAR(mixer->ChannelVolume(music.channel), 0.25f, 1e-5);
}

// Freeing drops the channel records and stops their playback.
TEST_F(MusicTest, FreeingStopsTheTracks) {
    const int channel = sound->LoadAndPlayMusic(MUSIC_MAP, 1.0f).channel;
    sound->FreeMusic();
    EXPECT_EQ(sound->MusicChannel(MUSIC_MAP), nullptr);
    EXPECT_FALSE(mixer->ChannelPlaying(channel));
}

// Breaks the folder in several ways: files removed, a file cut 100 bytes short, a track cut to its
// first 300 bytes, a named pipe and a folder in place of files. Each case must throw runtime_error
// with its exact message.
TEST_F(MusicTest, MissingOrDamagedFilesStopWithTheirMessages) {
    std::filesystem::remove(root + "/" + MUSIC_MAP);
    std::filesystem::remove(root + "/" + SFX_HOVER);
    const std::vector<uint8_t> cut = EncodeOgg(Sine(0.2, 440, 0.5f, 1, 44100), 1, 44100);
    ASSERT_TRUE(WriteBytes(root + "/" + SFX_BEAMER, {cut.begin(), cut.end() - 100}));
    ASSERT_TRUE(WriteBytes(root + "/" + MUSIC_INGAME, {cut.begin(), cut.begin() + 300}));
    std::filesystem::remove(root + "/" + SFX_SWOOSH1);
    // A plain open of a FIFO for reading waits for a writer; the case expects the "not a file"
    // message instead.
    ASSERT_EQ(mkfifo((root + "/" + SFX_SWOOSH1).c_str(), 0600), 0);
    std::filesystem::remove(root + "/" + SFX_SWOOSH2);
    std::filesystem::create_directory(root + "/" + SFX_SWOOSH2);

    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { sound->LoadSfx(SFX_HOVER); },
         "sfx file not found: sfx/fx/hover.ogg (the file is missing)"},
        {[&] { sound->LoadSfx(SFX_BEAMER); },
         "sfx file damaged: sfx/fx/beamer.ogg (the file is there but damaged: it cannot be "
         "played as Ogg Vorbis)"},
        {[&] { sound->LoadSfx(SFX_SWOOSH1); },
         "sfx file cannot be read: " + std::string(SFX_SWOOSH1) +
             " (something that is not a file is in its place)"},
        {[&] { sound->LoadSfx(SFX_SWOOSH2); },
         "sfx file cannot be read: " + std::string(SFX_SWOOSH2) + " (a folder is in its place)"},
        {[&] { sound->PreloadAllSFX(); },
         "sfx file not found: sfx/fx/hover.ogg (the file is missing)"},
        {[&] { sound->PlayMapMusic(); },
         "Music sfx/music/map.ogg could not be loaded! (the file is missing)"},
        {[&] { sound->PlayIngameMusic(); },
         "Music sfx/music/ingame.ogg could not be loaded! (the file is there but damaged: it "
         "cannot be played as Ogg Vorbis)"},
    };
    // Any exception other than runtime_error escapes the loop and fails the test.
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The preload got as far as the missing file, in table order.
    EXPECT_NE(sound->Sfx(SFX_COINS2), nullptr);
    EXPECT_EQ(sound->Sfx(SFX_REQUESTER_OPEN), nullptr);
}

}  // namespace
