// The mix a player hears in a busy moment: a combo with explosions, coins and a blast over
// the in-game music, played by the real board and mixed by the game's own mixer from the
// shipped sound files at the default volumes. Prints the mix report; checks that effects
// stand out over the music and that the limiter never pumps the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "platform/mixer_audio.h"
#include "rules/board_fixture.h"
#include "rules/level_states.h"

namespace {

using S = TLevelStates;
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int FRAME = TMixerAudio::SAMPLE_RATE / 60;  // samples per game frame
// The default profile: music at 80, effects at 100.
constexpr float MUSIC_VOLUME = 0.8f;
constexpr float SFX_VOLUME = 1.0f;

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-9));
}

// Loudest and median RMS of `window`-frame stretches of a stereo mix (both sides together).
void Loudness(const std::vector<float>& mix, int window, double& loudest, double& median) {
    std::vector<double> levels;
    for (size_t at = 0; at + size_t(window) * 2 <= mix.size(); at += size_t(window) * 2) {
        double sum = 0;
        for (size_t i = at; i < at + size_t(window) * 2; ++i) {
            sum += double(mix[i]) * mix[i];
        }
        levels.push_back(std::sqrt(sum / (2.0 * window)));
    }
    std::sort(levels.begin(), levels.end());
    loudest = levels.empty() ? 0 : levels.back();
    median = levels.empty() ? 0 : levels[levels.size() / 2];
}

double PeakOf(const std::vector<float>& mix, size_t from, size_t count) {
    double peak = 0;
    for (size_t i = from; i < std::min(mix.size(), from + count); ++i) {
        peak = std::max(peak, double(std::fabs(mix[i])));
    }
    return peak;
}

class MixTest : public BoardTest {
  protected:
    struct TPass {
        std::vector<float> mix;      // stereo frames
        std::vector<size_t> onsets;  // sample index of each frame in which an effect started
    };

    void SetUp() override {
        BoardTest::SetUp();
        previousDir = std::filesystem::current_path().string();
        std::filesystem::current_path(BILGEWIND_TEST_ROOT);
    }

    void TearDown() override {
        TBilgewindSoundManager::Shutdown();
        TSoundManager::Shutdown();
        TUtilApplication::Reset();
        std::filesystem::current_path(previousDir);
        BoardTest::TearDown();
    }

    // One scripted play from a fresh board, platform and sound manager, at the given
    // volumes; the same seed every time, so every pass hears the same variants.
    TPass Play(float music, float sfx) {
        TearDown();
        SetUp();
        TUtilApplication::Reset();
        TUtilApplication::SetStartAction(TUtilApplication::SYS_SOUNDFX, [] {
            TBilgewindSoundManager::GetInstance().PreloadAllSFX();
        });
        TUtilApplication::Requires(TUtilApplication::SYS_SOUNDFX);
        TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
        sound.globalMusicVolume = music;
        sound.globalSfxVolume = sfx;
        mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
        // Coins under the first slide; a three, a two, a two and a five in a chain; then a
        // piece that runs into dynamite and blasts its whole row.
        std::vector<TPlace> board = {
            {G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}, {G, 0, 3, 2}, {G, 9, 3, 2},
            {G, 0, 5, 4}, {G, 9, 5, 4}, {G, 0, 7, 6}, {G, 5, 7, 6}, {G, 6, 7, 6},
            {G, 7, 7, 6}, {G, 8, 7, 6}, {G, 9, 7, 6}, {G, 0, 9, 1}, {G, 5, 9, TTile::DYNAMITE},
            {G, 6, 9, 3}, {G, 7, 9, 5}, {G, 8, 9, 7}, {G, 9, 9, 2}};
        for (int x = 2; x <= 6; x += 2) {
            board.push_back({C, x, 0, TTile::COIN});
        }
        Build(board);
        TPass pass;
        sound.PlayIngameMusic();
        Frames(sound, pass, 120);  // the music has faded in
        pass.onsets.clear();       // the music's own start
        for (int row : {0, 3, 5, 7, 9}) {
            EXPECT_EQ(level->StartMove(0, row, S::DIR_RIGHT), TLevel::MOVE_STARTED) << row;
            int frames = 0;
            do {
                Frames(sound, pass, 1);
            } while (!level->IsSettled() && ++frames < 2000);
            Frames(sound, pass, 20);  // the player's next grab
        }
        // The last effects sound out; nothing starts here that has no room to be heard.
        const size_t played = pass.onsets.size();
        Frames(sound, pass, 90);
        pass.onsets.resize(played);
        return pass;
    }

    void Frames(TBilgewindSoundManager& sound, TPass& pass, int count) {
        for (int i = 0; i < count; ++i) {
            const int before = mixer->LiveChannels();
            level->Update();
            TGameEventSystem::Process([this](TGameEvent& event) {
                level->HandleActorEvent(event);
                return true;
            });
            level->UpdateScore();
            sound.Update();
            const size_t at = pass.mix.size();
            pass.mix.resize(at + FRAME * 2);
            mixer->Pull(pass.mix.data() + at, FRAME);
            if (mixer->LiveChannels() > before) {
                pass.onsets.push_back(at);
            }
        }
    }

    TMixerAudio* mixer = nullptr;
    std::string previousDir;
};

TEST_F(MixTest, EffectsStandOutOverTheMusicWithoutPumping) {
    const TPass full = Play(MUSIC_VOLUME, SFX_VOLUME);
    const TPass music = Play(MUSIC_VOLUME, 0.0f);
    const TPass effects = Play(0.0f, SFX_VOLUME);
    // The same play far under the limiter, scaled back up: the mix as it would be unlimited.
    const float down = 1.0f / 16;
    TPass open = Play(MUSIC_VOLUME * down, SFX_VOLUME * down);
    for (float& s : open.mix) {
        s /= down;
    }
    ASSERT_EQ(full.mix.size(), open.mix.size());
    ASSERT_GE(effects.onsets.size(), 10u) << "the play set off too few effects";

    double musicLoud = 0, musicMedian = 0;
    Loudness(music.mix, TMixerAudio::SAMPLE_RATE / 20, musicLoud, musicMedian);
    // Each effect at its strongest, measured as the music is: the loudest 50 ms of the
    // effects alone in the 150 ms after it starts.
    std::vector<double> peaks;
    for (const size_t at : effects.onsets) {
        const size_t end = std::min(effects.mix.size(), at + TMixerAudio::SAMPLE_RATE / 20 * 6);
        const std::vector<float> part(effects.mix.begin() + long(at),
                                      effects.mix.begin() + long(end));
        double loudest = 0, unused = 0;
        Loudness(part, TMixerAudio::SAMPLE_RATE / 20, loudest, unused);
        peaks.push_back(Db(loudest));
    }
    std::sort(peaks.begin(), peaks.end());
    const double quietest = peaks.front(), median = peaks[peaks.size() / 2];
    // How far the limiter pulls the mix down, 10 ms at a time.
    double deepest = 0;
    int pulled = 0, windows = 0;
    const size_t window = TMixerAudio::SAMPLE_RATE / 100 * 2;
    for (size_t at = 0; at + window <= full.mix.size(); at += window, ++windows) {
        const double reduction =
            Db(PeakOf(open.mix, at, window)) - Db(PeakOf(full.mix, at, window));
        deepest = std::max(deepest, reduction);
        pulled += reduction > 1.0 ? 1 : 0;
    }
    std::printf(
        "mix report (music %.0f, effects %.0f; %zu effect starts over %.1f s)\n"
        "  music: loudest 50 ms %.1f dBFS, median %.1f dBFS\n"
        "  effects, loudest 50 ms after each start: quietest %.1f, median %.1f, loudest %.1f dBFS\n"
        "  effects over the music's loudest: median %+.1f dB, quietest %+.1f dB\n"
        "  limiter: deepest %.1f dB, more than 1 dB in %d of %d 10-ms windows\n",
        double(MUSIC_VOLUME * 100), double(SFX_VOLUME * 100), effects.onsets.size(),
        double(full.mix.size()) / 2 / TMixerAudio::SAMPLE_RATE, Db(musicLoud), Db(musicMedian),
        quietest, median, peaks.back(), median - Db(musicLoud), quietest - Db(musicLoud), deepest,
        pulled, windows);

    // With the files of before (effects at -11, music at -22, explosions 1.1 to 1.6 s) this
    // play measured: effects +8.2 dB median, the limiter 8 dB deep and over 1 dB for 380 ms.
    // Now: effects +9.6 dB median, the limiter 1.4 dB deep and over 1 dB in 3 windows of 673.
    EXPECT_GE(median - Db(musicLoud), 6.0) << "effects sink under the music";
    EXPECT_GE(quietest - Db(musicMedian), 6.0) << "some effect is lost in the music";
    EXPECT_LE(deepest, 5.0) << "the limiter pumps the music";
    EXPECT_LT(pulled * 100, windows) << "the limiter holds the music down too long";
}

// The loudest RMS over any `window` frames of a stereo mix (both sides together), sliding
// by a tenth of the window.
double LoudestWindow(const std::vector<float>& mix, int window) {
    const size_t frames = mix.size() / 2;
    if (frames < size_t(window)) {
        double sum = 0;
        for (const float s : mix) {
            sum += double(s) * s;
        }
        return std::sqrt(sum / (2.0 * window));  // a short sound heard over the whole window
    }
    const size_t step = size_t(std::max(1, window / 10));
    double loudest = 0;
    for (size_t at = 0; at + size_t(window) <= frames; at += step) {
        double sum = 0;
        for (size_t i = at * 2; i < (at + size_t(window)) * 2; ++i) {
            sum += double(mix[i]) * mix[i];
        }
        loudest = std::max(loudest, std::sqrt(sum / (2.0 * window)));
    }
    return loudest;
}

// Where each sound is heard: the screen's music, as the screen starts it.
enum class TScreen { Menu, Map, Game, Banana, Highscore };

const char* ScreenName(TScreen screen) {
    switch (screen) {
        case TScreen::Menu:
            return "menu";
        case TScreen::Map:
            return "map";
        case TScreen::Game:
            return "in-game";
        case TScreen::Banana:
            return "monkey";
        case TScreen::Highscore:
            return "highscore";
    }
    return "";
}

class ScreenMixTest : public MixTest {
  protected:
    static constexpr int RATE = TMixerAudio::SAMPLE_RATE;
    static constexpr int SHORT = RATE / 20;    // 50 ms: how loud a click or a thud seems
    static constexpr int LONG = RATE * 2 / 5;  // 400 ms: how loud a phrase or a tune seems

    void SetUp() override {
        MixTest::SetUp();
        TUtilApplication::Reset();
        TUtilApplication::SetStartAction(TUtilApplication::SYS_SOUNDFX, [] {
            TBilgewindSoundManager::GetInstance().PreloadAllSFX();
        });
        TUtilApplication::Requires(TUtilApplication::SYS_SOUNDFX);
        sound = &TBilgewindSoundManager::GetInstance();
        mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
    }

    void Pull(std::vector<float>& mix, int frames) {
        for (int done = 0; done < frames; done += FRAME) {
            sound->Update();
            const size_t at = mix.size();
            mix.resize(at + FRAME * 2);
            mixer->Pull(mix.data() + at, FRAME);
        }
    }

    // The median 400 ms level of a screen's music over `seconds`, at the default volume,
    // once it has faded in.
    double MusicMedian(TScreen screen, double seconds) {
        sound->globalMusicVolume = MUSIC_VOLUME;
        sound->globalSfxVolume = 0.0f;
        switch (screen) {
            case TScreen::Menu:
                sound->PlayMainMenuMusic();
                break;
            case TScreen::Map:
                sound->PlayMapMusic();
                break;
            case TScreen::Game:
                sound->PlayIngameMusic();
                break;
            case TScreen::Banana:
                sound->PlayIngameMusic();
                sound->PlayBananaMusic();
                break;
            case TScreen::Highscore:
                sound->PlayHighscoreMusic();
                break;
        }
        std::vector<float> mix;
        Pull(mix, RATE * 2);
        mix.clear();
        Pull(mix, int(seconds * RATE));
        double loudest = 0, median = 0;
        Loudness(mix, LONG, loudest, median);
        sound->StopMusic();
        Pull(mix, RATE * 2);
        return Db(median);
    }

    // An effect played `plays` times through the game's rules (its random variant, volume
    // and place), alone: the quietest of its loudest `window`s.
    double EffectLevel(const std::string& path, int window, int plays = 6) {
        sound->globalMusicVolume = 0.0f;
        sound->UpdateVolume();
        sound->globalSfxVolume = SFX_VOLUME;
        double quietest = 1e9;
        for (int play = 0; play < plays; ++play) {
            const int channel = sound->PlaySfx(path);
            std::vector<float> mix;
            for (int frames = 0; frames < RATE * 4 && mixer->ChannelPlaying(channel);
                 frames += FRAME) {
                Pull(mix, FRAME);
            }
            quietest = std::min(quietest, Db(LoudestWindow(mix, window)));
        }
        return quietest;
    }

    TBilgewindSoundManager* sound = nullptr;
};

// Every effect a player must notice stands clear of the music of the screen it is heard on,
// measured as the player hears them: at the game's own gains (effects at a random 0.4 to
// 0.5, explosions 0.65, voices 1.0) and the default volumes, through the game's mixer.
// An effect's loudness is its loudest 50 ms (a 60 ms click cannot fill a longer window),
// the music's its median 400 ms. The voices sit with the match explosions they cheer.
TEST_F(ScreenMixTest, EffectsStandClearOfEachScreensMusicAndVoicesSitWithThem) {
    struct TRow {
        std::string sound;
        TScreen screen;
        const char* what;
    };
    const std::vector<TRow> rows = {
        {SFX_COLLISION, TScreen::Game, "slide stop"},
        {SFX_EXPLOSION1, TScreen::Game, "match or blast"},
        {SFX_COINS, TScreen::Game, "coin caught"},
        {SFX_COINS2, TScreen::Game, "coin appears"},
        {SFX_BANANA_COLLECT, TScreen::Banana, "banana caught"},
        {SFX_HAMMER, TScreen::Game, "item put down"},
        {SFX_HAMMER_DESTROY, TScreen::Game, "hammer strikes"},
        {SFX_RECOLOUR_BRUSH, TScreen::Game, "brush"},
        {SFX_CLICK1, TScreen::Menu, "click"},
        {SFX_HOVER, TScreen::Menu, "hover"},
        {SFX_CLICK1, TScreen::Map, "click"},
        {SFX_HOVER, TScreen::Map, "hover"},
        {SFX_CLICK1, TScreen::Highscore, "click"},
        {SFX_HOVER, TScreen::Highscore, "hover"},
    };
    std::map<TScreen, double> music;
    for (const TRow& row : rows) {
        if (music.count(row.screen) == 0) {
            music[row.screen] = MusicMedian(row.screen, 24.0);
        }
    }
    std::printf(
        "screen mix (music %.0f, effects %.0f): effect at game gain, loudest 50 ms and "
        "400 ms, over the screen music's median 400 ms\n",
        double(MUSIC_VOLUME * 100), double(SFX_VOLUME * 100));
    for (const TRow& row : rows) {
        const double level = EffectLevel(row.sound, SHORT);
        const double phrase = EffectLevel(row.sound, LONG);
        const double over = level - music[row.screen];
        std::printf("  %-28s %-15s %6.1f dB %6.1f dB over %-9s %6.1f dB: %+5.1f dB\n",
                    row.sound.c_str(), row.what, level, phrase, ScreenName(row.screen),
                    music[row.screen], over);
        EXPECT_GE(over, 6.0) << row.sound << " (" << row.what << ") is lost in the "
                             << ScreenName(row.screen) << " music";
    }

    // Speech is loud for longer than a bang: both are measured over 400 ms.
    const double match = EffectLevel(SFX_EXPLOSION1, LONG, 10);
    std::printf("  voices over 400 ms against the match explosion at %.1f dB:\n", match);
    std::vector<std::string> voices = {SFX_VLANDAHOY, SFX_VPLANK,    SFX_VJOLLY, SFX_VSHIPAHOY,
                                       SFX_VMAP,      SFX_VYOHO,     SFX_VARR,   SFX_VHISCORE,
                                       SFX_VLIFE,     SFX_VTREASURE, SFX_VTITLE, SFX_VREADY};
    for (const std::string& voice : voices) {
        const double level = EffectLevel(voice, LONG, 1);
        std::printf("    %-24s %6.1f dB %+5.1f dB\n", voice.c_str(), level, level - match);
        EXPECT_NEAR(level, match, 2.0) << voice << " does not sit with the effects";
    }
    // Laughter varies between its three takes and its random volume: the quietest of them.
    const double laugh = EffectLevel(SFX_VLAUGHTER, LONG, 8);
    std::printf("    %-24s %6.1f dB %+5.1f dB\n", "laughter (quietest)", laugh, laugh - match);
    EXPECT_NEAR(laugh, match, 2.0) << "the laughter does not sit with the effects";
}

}  // namespace
