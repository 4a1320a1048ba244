// Every sound file the game loads is in the built game root, decodes, has a length that
// fits its use, never clips, and (for loops) wraps around without a click.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "../../tools/soundgen/seam.h"
#include "../../tools/soundgen/sound_table.h"

namespace soundgen {

void PrintTo(const TSoundFile& file, std::ostream* out) {
    *out << file.folder << file.name;
}

}  // namespace soundgen

namespace {

using soundgen::TSoundFile;

struct TDecoded {
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> samples;  // one vector per channel
};

// Decodes the whole file through vorbisfile, as the game's loader does.
bool Decode(const std::string& path, TDecoded& out, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        error = "cannot open as Ogg Vorbis";
        return false;
    }
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    out.samples.assign(static_cast<std::size_t>(out.channels), {});
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            error = "damaged stream";
            ov_clear(&vf);
            return false;
        }
        for (int c = 0; c < out.channels; ++c) {
            out.samples[static_cast<std::size_t>(c)].insert(
                out.samples[static_cast<std::size_t>(c)].end(), pcm[c], pcm[c] + n);
        }
    }
    ov_clear(&vf);
    return true;
}

// Decodes a file of the table from the assembled game root.
void DecodeShipped(const TSoundFile& file, TDecoded& sound) {
    const std::string path =
        std::string(BILGEWIND_TEST_ROOT) + "/" + std::string(file.folder) + std::string(file.name);
    std::string error;
    ASSERT_TRUE(Decode(path, sound, error)) << path << ": " << error;
}

class SoundFileTest : public ::testing::TestWithParam<TSoundFile> {};

TEST_P(SoundFileTest, DecodesWithFittingLengthAndLevel) {
    const TSoundFile& file = GetParam();
    TDecoded sound;
    ASSERT_NO_FATAL_FAILURE(DecodeShipped(file, sound));
    ASSERT_EQ(sound.rate, 44100);
    ASSERT_FALSE(sound.samples[0].empty());
    if (soundgen::IsLoop(file.kind)) {
        EXPECT_EQ(sound.channels, 2) << "music is stereo";
    }

    const double seconds =
        static_cast<double>(sound.samples[0].size()) / static_cast<double>(sound.rate);
    const soundgen::TDurationRange range = soundgen::ExpectedDuration(file.kind);
    EXPECT_GE(seconds, range.min);
    EXPECT_LE(seconds, range.max);

    float peak = 0;
    for (const auto& channel : sound.samples) {
        for (float s : channel) {
            peak = std::max(peak, std::fabs(s));
        }
    }
    EXPECT_LT(peak, 0.98f) << "clips at full scale";
    EXPECT_GT(peak, 0.05f) << "nearly silent";
    if (!soundgen::IsLoop(file.kind)) {
        for (const auto& channel : sound.samples) {
            EXPECT_LE(soundgen::TailDb(channel, sound.rate), soundgen::MAX_TAIL_DB)
                << "still sounding at its end: clicks";
        }
    }
}

// The end measure: a tone faded out ends quietly, the same tone cut off does not.
TEST(TailDb, TellsAFadedEndFromACutOne) {
    std::vector<float> tone(8820);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f * static_cast<float>(
                             std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    }
    EXPECT_GT(soundgen::TailDb(tone, 44100), -3.0);
    std::vector<float> faded = tone;
    for (std::size_t i = 0; i < 882; ++i) {
        faded[faded.size() - 1 - i] *= static_cast<float>(i) / 882.0f * 0.001f;
    }
    EXPECT_LE(soundgen::TailDb(faded, 44100), soundgen::MAX_TAIL_DB);
    // A chime cut off while it still rings 43 dB down: faint, but a click over quiet music.
    std::vector<float> ring = tone;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        ring[i] *= static_cast<float>(std::exp(-4.95 * static_cast<double>(i) / 8820.0));
    }
    EXPECT_GT(soundgen::TailDb(ring, 44100), soundgen::MAX_TAIL_DB);
    EXPECT_EQ(soundgen::TailDb(std::vector<float>(100, 0.0f), 44100), 0.0);
}

class LoopFileTest : public ::testing::TestWithParam<TSoundFile> {};

// A click at the wrap is a burst of high frequencies its neighbourhood does not have.
// Clean joins measure about 1 or less after encoding; a join cut 12 ms short measures
// 10 to 160 in quiet loops, and a noisy bed that changes at the wrap about 1.4.
TEST_P(LoopFileTest, JoinsWithoutAClick) {
    const TSoundFile& file = GetParam();
    TDecoded sound;
    ASSERT_NO_FATAL_FAILURE(DecodeShipped(file, sound));
    for (const auto& channel : sound.samples) {
        EXPECT_LE(soundgen::SeamClickRatio(channel), soundgen::MAX_SEAM_RATIO);
    }
}

// The seam measure itself: a sine with whole periods in the loop wraps cleanly, the same
// sine cut in mid-period clicks, even under a bed of noise.
TEST(SeamClickRatio, TellsACleanWrapFromAClick) {
    auto loop = [](double periods, float noise) {
        std::vector<float> s(44100);
        unsigned seed = 7;
        for (std::size_t i = 0; i < s.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            float n = static_cast<float>((seed >> 16) & 0x7FFF) / 32768.0f - 0.5f;
            s[i] =
                0.5f * static_cast<float>(std::sin(2.0 * M_PI * periods * static_cast<double>(i) /
                                                   static_cast<double>(s.size()))) +
                noise * n;
        }
        return s;
    };
    EXPECT_LT(soundgen::SeamClickRatio(loop(220.0, 0.0f)), 1.5);
    EXPECT_GT(soundgen::SeamClickRatio(loop(220.37, 0.0f)), 4.0);
    EXPECT_GT(soundgen::SeamClickRatio(loop(220.37, 0.002f)), 4.0);
}

// Loudest RMS over any 50 ms window.
double Loudest(const std::vector<float>& s, long rate) {
    const auto window = static_cast<std::size_t>(rate / 20);
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) {
            sum -= static_cast<double>(s[i - window]) * s[i - window];
        }
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window));
}

// Two passes of a 2nd-order high-pass (Q 0.7).
std::vector<float> HighPassed(const std::vector<float>& samples, long rate, double cutoff) {
    std::vector<float> high = samples;
    const double w = 2 * M_PI * cutoff / static_cast<double>(rate);
    const double alpha = std::sin(w) / (2 * 0.7), cosw = std::cos(w), a0 = 1 + alpha;
    const double b0 = (1 + cosw) / 2 / a0, b1 = -(1 + cosw) / a0, a1 = -2 * cosw / a0,
                 a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& v : high) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = static_cast<float>(y);
        }
    }
    return high;
}

// The loudest 50 ms above `cutoff` against the loudest 50 ms of the whole sound, in dB.
double HighBandDb(const std::vector<float>& samples, long rate, double cutoff) {
    return 20 *
           std::log10(Loudest(HighPassed(samples, rate, cutoff), rate) / Loudest(samples, rate));
}

// The captain's s and sh sounds must cut through, on a laptop's small speaker too: a voice
// filtered too dark or chopped by its growl turns "scores" into "cores". Above 4.5 kHz a
// 4 kHz low-pass left -25 dB here; above 10.5 kHz the lines slowed to 0.86 and cut at 7 kHz
// left -37 to -42 dB.
TEST(SoundFiles, VoiceLinesKeepTheirSibilantsAndTheirAir) {
    for (const char* name : {"vhiscore.ogg", "vready.ogg", "vtreasure.ogg"}) {
        TDecoded sound;
        ASSERT_NO_FATAL_FAILURE(
            DecodeShipped({soundgen::FX_DIR, name, soundgen::TSoundKind::Voice}, sound));
        EXPECT_GT(HighBandDb(sound.samples[0], sound.rate, 4500.0), -22.0)
            << name << ": the s sounds are dulled";
        EXPECT_GT(HighBandDb(sound.samples[0], sound.rate, 10500.0), -34.0)
            << name << ": muffled, nothing near 11 kHz";
    }
}

// The menu can stay open for minutes: its tune is long, and every round begins with the
// full band, tambourine and all, rather than falling back to a thin opening at the wrap.
// Measured as the highs (above 6 kHz) of the first 4 s against the loop's median 4 s; the
// old 34 s loop opened 18 dB under.
TEST(SoundFiles, TheTitleLoopIsLongAndWrapsIntoTheFullBand) {
    TDecoded sound;
    ASSERT_NO_FATAL_FAILURE(
        DecodeShipped({soundgen::MUSIC_DIR, "title.ogg", soundgen::TSoundKind::Music}, sound));
    const std::size_t frames = sound.samples[0].size();
    EXPECT_GE(static_cast<double>(frames) / static_cast<double>(sound.rate), 90.0);
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        mono[i] = 0.5f * (sound.samples[0][i] + sound.samples[1][i]);
    }
    const std::vector<float> high = HighPassed(mono, sound.rate, 6000.0);
    const auto window = static_cast<std::size_t>(sound.rate * 4);
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= frames; at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            sum += static_cast<double>(high[i]) * high[i];
        }
        levels.push_back(10 * std::log10(sum / static_cast<double>(window) + 1e-20));
    }
    ASSERT_GE(levels.size(), 3u);
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    EXPECT_GT(levels.front(), median - 6.0) << "the round opens thin";
    EXPECT_GT(levels.back(), median - 6.0) << "the round ends thin";
}

std::string TestName(const ::testing::TestParamInfo<TSoundFile>& info) {
    std::string name(info.param.name);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

std::vector<TSoundFile> Loops() {
    std::vector<TSoundFile> loops;
    std::copy_if(soundgen::SOUND_FILES.begin(), soundgen::SOUND_FILES.end(),
                 std::back_inserter(loops),
                 [](const TSoundFile& f) { return soundgen::IsLoop(f.kind); });
    return loops;
}

INSTANTIATE_TEST_SUITE_P(GameRoot, SoundFileTest, ::testing::ValuesIn(soundgen::SOUND_FILES),
                         TestName);
INSTANTIATE_TEST_SUITE_P(GameRoot, LoopFileTest, ::testing::ValuesIn(Loops()), TestName);

}  // namespace
