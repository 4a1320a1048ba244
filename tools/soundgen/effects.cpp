// The game's effects, synthesized from noise, decaying partials and sweeps; the two
// achievement fanfares are played by a General MIDI brass band.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "generators.h"
#include "song.h"

namespace soundgen {
namespace {

using TSig = std::vector<float>;

TSig Blank(double seconds) {
    // A silent buffer that the effect's parts are added into.
    return TSig(Frames(seconds), 0.0f);
}

std::size_t At(double seconds) {
    return Frames(seconds);
}

// One exponentially decaying sine, as struck bars, bells and plates are made of.
void Partial(TSig& s, double at, float freq, float amp, float decay, float attack = 0.0008f) {
    const std::size_t from = At(at);
    // Clamped to the frames left after at (0 if at lies past the end) and to seven decay times,
    // where e^-7 is about -61 dB.
    const std::size_t n =
        std::min(s.size() - std::min(s.size(), from), Frames(decay * 7.0 + attack));
    const float step = 2.0f * PI * freq / SAMPLE_RATE;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // A linear attack, then an exponential fall with time constant decay.
        float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        s[from + i] += amp * env * std::sin(step * static_cast<float>(i));
    }
}

struct TMode {
    float ratio;
    float amp;
    float decay;
};

void Modal(TSig& s, double at, float base, std::initializer_list<TMode> modes) {
    for (const TMode& m : modes) {
        // Each mode rings at base × ratio, so one list of ratios can be pitched anywhere.
        Partial(s, at, base * m.ratio, m.amp, m.decay);
    }
}

// A filtered noise burst with a sharp attack and exponential decay.
void NoiseHit(TSig& s, double at, TRandom& random, TBiquad filter, float amp, float decay,
              float attack = 0.0005f) {
    const std::size_t from = At(at);
    // Same clamp as Partial. The filter is taken by value, so each hit starts with fresh filter
    // state, while random is shared and advances from call to call.
    const std::size_t n =
        std::min(s.size() - std::min(s.size(), from), Frames(decay * 7.0 + attack));
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        s[from + i] += amp * env * filter.Process(random.Noise());
    }
}

// Noise through a band-pass whose centre follows `centre(x)` and loudness `level(x)`,
// x running 0..1 over the sound: swooshes, brushes, whooshes.
void Sweep(TSig& s, double at, double seconds, TRandom& random, float q,
           const std::function<float(float)>& centre, const std::function<float(float)>& level) {
    const std::size_t from = At(at);
    // Clamped to the frames left in s, so a sweep that runs past the end is cut short there.
    const std::size_t n = std::min(s.size() - std::min(s.size(), from), Frames(seconds));
    TBiquad band;
    TPinkNoise pink;
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        // Coefficients are recomputed every 16 frames to save work. Frame 0 sets them before the
        // first sample is filtered.
        if (i % 16 == 0) {
            band.SetBandPass(centre(x), q);
        }
        // The source is half-level white noise plus pink noise.
        s[from + i] += level(x) * band.Process(0.5f * random.Noise() + pink.Next(random));
    }
}

// A tone whose pitch and level follow functions of time in seconds. It fades out over
// its last few milliseconds: a tone cut off while still sounding clicks.
void Glide(TSig& s, double at, double seconds, const std::function<float(float)>& freq,
           const std::function<float(float)>& level, float brightness = 0.0f) {
    const std::size_t from = At(at);
    const std::size_t n = std::min(s.size() - std::min(s.size(), from), Frames(seconds));
    // 0.008 s is 353 frames, or the whole tone if it is shorter.
    const std::size_t fade = std::min(n, Frames(0.008));
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // Phase is accumulated in cycles, so a changing frequency never makes the waveform jump.
        phase += freq(t) / SAMPLE_RATE;
        float p = static_cast<float>(phase - std::floor(phase));
        float sine = std::sin(2.0f * PI * p);
        // The triangle is built from the same phase, and brightness blends it in: 0 is a pure
        // sine, 1 a pure triangle.
        float triangle = 4.0f * std::fabs(p - 0.5f) - 1.0f;
        float tail = n - i <= fade ? static_cast<float>(n - i) / static_cast<float>(fade) : 1.0f;
        // The tail ramp falls linearly to 1/fade on the last sample.
        s[from + i] += tail * level(t) * ((1.0f - brightness) * sine + brightness * triangle);
    }
}

float Decay(float t, float attack, float decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// Every effect ends here: clean edges, no DC, the common loudness (minus a trim for
// the few that repeat many times a second), and never a peak above the ceiling. A sound
// that many copies of start in one frame gets its peaks rounded off to `crestDb` over its
// loudness, so their sum stays under full scale.
TWave Finish(TSig s, float trimDb = 0.0f, float crestDb = 0.0f) {
    // A 35 Hz high-pass removes DC and subsonic drift before the level is measured.
    TBiquad dc = TBiquad::HighPass(35.0f, 0.7f);
    dc.Run(s);
    // Trims below -54 dB of the peak, keeping 20 ms, then applies 0.5 ms and 4 ms edge fades.
    TrimTail(s, -54.0f, Frames(0.02));
    Fade(s, Frames(0.0005), Frames(0.004));
    TWave wave;
    wave.left = std::move(s);
    const float target = EFFECT_LOUDNESS_DB + trimDb;
    // The ceiling becomes target + crestDb, never above PEAK_CEILING_DB, with up to 12 dB of
    // limiting. For Explosion (trim -2, crest 4) the peaks sit at most 6 dB above the common
    // loudness.
    if (crestDb > 0) {
        NormaliseLoudness(wave, target, std::min(PEAK_CEILING_DB, target + crestDb), 12.0f);
    } else {
        NormaliseLoudness(wave, target, PEAK_CEILING_DB, EFFECT_LIMIT_DB);
    }
    return wave;
}

// ---------------------------------------------------------------------------------------

TWave Click(int variant) {
    // Each effect and variant uses its own seed range, so no two effects draw the same noise.
    TRandom random(1000 + static_cast<std::uint64_t>(variant));
    TSig s = Blank(0.13);
    // Variants 1–3 are pitched at 1800, 2100 and 2400 Hz.
    const float base = 1500.0f + 300.0f * static_cast<float>(variant);
    Modal(s, 0, base, {{1.0f, 0.7f, 0.012f}, {1.71f, 0.4f, 0.008f}, {2.63f, 0.25f, 0.005f}});
    NoiseHit(s, 0, random, TBiquad::HighPass(3000, 0.7f), 0.5f, 0.002f);
    Partial(s, 0, base * 0.33f, 0.45f, 0.02f);  // some body under the snap, so it carries
    return Finish(std::move(s), -1.0f);
}

TWave Tick(int variant) {
    TRandom random(1100 + static_cast<std::uint64_t>(variant));
    TSig s = Blank(0.06);
    // Variant 1 is the dry tick; every other variant gets the blip.
    if (variant == 1) {
        // The score counter: a dry clock tick.
        Partial(s, 0, 3400, 0.6f, 0.006f);
        Partial(s, 0, 5200, 0.3f, 0.004f);
        NoiseHit(s, 0, random, TBiquad::BandPass(6000, 1.0f), 0.4f, 0.0015f);
    } else {
        // The statistics counter: a softer, rounder blip.
        Glide(
            s, 0, 0.05, [](float t) { return 1900.0f - 3000.0f * t; },
            [](float t) { return Decay(t, 0.001f, 0.012f); }, 0.3f);
    }
    return Finish(std::move(s), -4.0f);
}

// A coin strike: a few bright, inharmonic partials.
void CoinStrike(TSig& s, double at, float base, float amp) {
    Modal(s, at, base,
          {{1.0f, 0.5f * amp, 0.25f},
           {1.52f, 0.35f * amp, 0.18f},
           {2.23f, 0.3f * amp, 0.12f},
           {2.91f, 0.2f * amp, 0.08f},
           {3.6f, 0.12f * amp, 0.05f}});
}

TWave Coins() {
    TRandom random(1200);
    TSig s = Blank(0.7);
    // Two strikes 75 ms apart, the second higher and slightly quieter, each with its own high
    // noise click.
    NoiseHit(s, 0, random, TBiquad::HighPass(4000, 0.7f), 0.3f, 0.003f);
    CoinStrike(s, 0, 2350, 1.0f);
    NoiseHit(s, 0.075, random, TBiquad::HighPass(4000, 0.7f), 0.25f, 0.003f);
    CoinStrike(s, 0.075, 3150, 0.9f);
    AddRoom(s, 0.12f, 0.6f, 1201);
    return Finish(std::move(s));
}

TWave CoinAppear() {
    TSig s = Blank(0.6);
    const float notes[] = {1568.0f, 1976.0f, 2349.0f, 3136.0f};  // g6 b6 d7 g7
    for (int i = 0; i < 4; ++i) {
        // The four notes enter 40 ms apart, rising.
        double at = 0.04 * i;
        Partial(s, at, notes[i], 0.4f, 0.12f, 0.002f);
        Partial(s, at, notes[i] * 2.01f, 0.12f, 0.06f, 0.002f);
        // The 0.3% detune beats against the note at about 4.7 Hz for the first note (1568 ×
        // 0.003).
        Partial(s, at, notes[i] * 1.003f, 0.2f, 0.12f, 0.002f);  // a slow shimmer
    }
    AddRoom(s, 0.15f, 0.5f, 1301);
    return Finish(std::move(s));
}

TWave Hover() {
    TSig s = Blank(0.06);
    // Rises 4000 Hz per second: 950 Hz to 1150 Hz over 50 ms.
    Glide(
        s, 0, 0.05, [](float t) { return 950.0f + 4000.0f * t; },
        [](float t) { return Decay(t, 0.004f, 0.012f); }, 0.15f);
    return Finish(std::move(s), -2.0f);
}

TWave Requester(bool open) {
    TRandom random(open ? 1400 : 1401);
    TSig s = Blank(0.45);
    const double length = open ? 0.26 : 0.2;
    Sweep(
        s, 0, length, random, 4.0f,
        [open](float x) {
            // Opening sweeps up from 450 to 2700 Hz (450 × 6); closing mirrors it from 2700 down
            // to 450 Hz.
            return open ? 450.0f * std::pow(6.0f, x) : 2700.0f * std::pow(6.0f, -x);
        },
        [](float x) { return std::sin(x * PI) * (0.6f + 0.4f * x); });
    // The panel settles with a soft wooden knock.
    Modal(s, length - 0.01, open ? 640.0f : 420.0f, {{1.0f, 0.4f, 0.03f}, {2.4f, 0.18f, 0.015f}});
    // The knock and its noise land 10 ms before the sweep ends.
    NoiseHit(s, length - 0.01, random, TBiquad::LowPass(2500, 0.7f), 0.25f, 0.006f);
    AddRoom(s, 0.08f, 0.4f, 1402);
    return Finish(std::move(s), -3.0f);
}

TWave HintChime() {
    TSig s = Blank(1.0);
    const float notes[] = {1318.5f, 1661.2f, 1975.5f, 2637.0f};  // e6 g#6 b6 e7
    for (int i = 0; i < 4; ++i) {
        double at = 0.07 * i;
        // The last, highest note is played a little louder.
        float amp = i == 3 ? 0.45f : 0.35f;
        Partial(s, at, notes[i], amp, 0.3f, 0.003f);
        Partial(s, at, notes[i] * 1.004f, amp * 0.5f, 0.3f, 0.003f);
        // The third harmonic is faint and dies quickly, adding only a glint at each strike.
        Partial(s, at, notes[i] * 3.0f, amp * 0.08f, 0.08f, 0.003f);
    }
    AddRoom(s, 0.25f, 0.8f, 1501);
    return Finish(std::move(s), -1.0f);
}

TWave IceBreak() {
    TRandom random(1600);
    TSig s = Blank(0.75);
    // The crack, then a shower of brittle shards, then the crunch settling.
    NoiseHit(s, 0, random, TBiquad::HighPass(1500, 0.7f), 0.9f, 0.006f);
    Partial(s, 0, 160, 0.35f, 0.05f);
    // Squaring x bunches the 34 shard onsets near the start (between 5 and 305 ms), and later
    // shards are quieter.
    for (int i = 0; i < 34; ++i) {
        float x = random.Uniform();
        double at = 0.005 + 0.3 * x * x;
        float freq = random.Range(2200.0f, 7500.0f);
        Partial(s, at, freq, random.Range(0.08f, 0.22f) * (1.0f - 0.6f * x),
                random.Range(0.01f, 0.05f));
    }
    std::size_t n = Frames(0.35);
    TBiquad grit = TBiquad::BandPass(4200, 0.9f);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // About 2% of frames carry an impulse, and each one rings briefly through the band-pass;
        // the whole layer falls with a 90 ms time constant.
        float granule = random.Uniform() < 0.02f ? random.Range(0.5f, 1.0f) : 0.0f;
        s[i] += grit.Process(granule) * 2.2f * std::exp(-t / 0.09f);
    }
    AddRoom(s, 0.1f, 0.5f, 1601);
    return Finish(std::move(s));
}

TWave BananaCollect() {
    // Long enough for the chime to ring out: cut at 0.35 s it clicked.
    TSig s = Blank(0.5);
    Glide(
        s, 0, 0.12,
        [](float t) {
            // Doubles every 60 ms, from 420 Hz to 1680 Hz over 0.12 s, with a 2% wobble.
            return 420.0f * std::pow(2.0f, t / 0.06f) * (1.0f + 0.02f * std::sin(t * 220.0f));
        },
        [](float t) { return Decay(t, 0.005f, 0.06f); }, 0.35f);
    // The chime enters at 90 ms, while the glide is already fading.
    Partial(s, 0.09, 1396.9f, 0.35f, 0.07f, 0.002f);  // f6
    Partial(s, 0.09, 2793.8f, 0.08f, 0.04f, 0.002f);
    return Finish(std::move(s));
}

TWave RotateArrow() {
    TRandom random(1800);
    TSig s = Blank(0.25);
    for (int i = 0; i < 4; ++i) {
        double at = 0.035 * i;
        // Four ticks 35 ms apart, each 120 Hz higher than the last.
        Modal(s, at, 2400.0f + 120.0f * static_cast<float>(i),
              {{1.0f, 0.3f, 0.004f}, {1.63f, 0.2f, 0.003f}});
        NoiseHit(s, at, random, TBiquad::BandPass(3500, 1.5f), 0.35f, 0.002f);
    }
    Sweep(
        s, 0, 0.16, random, 3.0f, [](float x) { return 700.0f + 500.0f * x; },
        [](float x) { return 0.15f * std::sin(x * PI); });
    return Finish(std::move(s), -2.0f);
}

TWave Beamer() {
    TSig s = Blank(1.0);
    const std::size_t n = Frames(0.9);
    double carrier = 0;
    double modulator = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        float x = t / 0.9f;
        // The pitch rises sevenfold, from 260 to 1820 Hz over 0.9 s. The modulator runs at 1.5 ×
        // f, and the FM index falls from 3.5 to 0.5, so the tone grows purer as it climbs.
        float f = 260.0f * std::pow(7.0f, x);
        modulator += f * 1.5f / SAMPLE_RATE;
        float index = 3.0f * (1.0f - x) + 0.5f;
        // The carrier's phase follows the modulated instantaneous frequency f + f × index ×
        // sin(modulator).
        carrier +=
            (f + f * index * std::sin(2.0f * PI * static_cast<float>(modulator))) / SAMPLE_RATE;
        float tremolo = 0.65f + 0.35f * std::sin(2.0f * PI * 17.0f * t);
        // A 50 ms fade-in and a (1 − x)^1.5 fall that reaches zero at 0.9 s.
        float env = std::min(1.0f, t / 0.05f) * std::pow(1.0f - x, 1.5f);
        s[i] += 0.4f * env * tremolo *
                std::sin(2.0f * PI * static_cast<float>(carrier - std::floor(carrier)));
    }
    // A sparkle riding on top.
    for (int k = 0; k < 3; ++k) {
        // Three sparkles at 2400, 3100 and 3800 Hz enter 80 ms apart; each rises by 48% over its
        // 0.6 s.
        float f0 = 2400.0f + 700.0f * static_cast<float>(k);
        Glide(
            s, 0.1 + 0.08 * k, 0.6, [f0](float t) { return f0 * (1.0f + 0.8f * t); },
            [](float t) { return 0.08f * std::sin(std::min(1.0f, t / 0.6f) * PI); });
    }
    AddRoom(s, 0.15f, 0.7f, 1901);
    return Finish(std::move(s));
}

TWave Swoosh(int variant) {
    TRandom random(2000 + static_cast<std::uint64_t>(variant));
    // Variants 1–3 last 0.25, 0.3 and 0.35 s and sweep 650–2300, 800–2700 and 950–3100 Hz.
    const double length = 0.2 + 0.05 * variant;
    const float low = 500.0f + 150.0f * static_cast<float>(variant);
    const float high = 1900.0f + 400.0f * static_cast<float>(variant);
    TSig s = Blank(length + 0.08);
    Sweep(
        s, 0, length, random, 3.0f,
        [low, high](float x) {
            // The centre reaches high at x ≈ 0.71 (1/1.4) and holds there.
            return low + (high - low) * std::sin(std::min(1.0f, x * 1.4f) * PI * 0.5f);
        },
        [](float x) { return std::pow(std::sin(x * PI), 1.5f) * (x < 0.35f ? x / 0.35f : 1.0f); });
    return Finish(std::move(s), -2.0f);
}

TWave Checkbox() {
    TRandom random(2100);
    TSig s = Blank(0.08);
    Modal(s, 0, 2600, {{1.0f, 0.5f, 0.006f}, {1.8f, 0.25f, 0.004f}});
    NoiseHit(s, 0, random, TBiquad::HighPass(3500, 0.7f), 0.3f, 0.0015f);
    // A second, lower click 22 ms after the first.
    Modal(s, 0.022, 1700, {{1.0f, 0.45f, 0.01f}, {2.1f, 0.2f, 0.005f}});
    return Finish(std::move(s), -3.0f);
}

// A struck wooden block: strongly damped, inharmonic partials and a puff of low noise.
void WoodKnock(TSig& s, double at, float base, float amp, TRandom& random) {
    Modal(s, at, base,
          {{1.0f, 0.6f * amp, 0.05f},
           {2.76f, 0.35f * amp, 0.025f},
           {5.4f, 0.2f * amp, 0.012f},
           {8.9f, 0.08f * amp, 0.006f}});
    // A short puff of low-passed noise gives the knock its contact.
    NoiseHit(s, at, random, TBiquad::LowPass(3000, 0.8f), 0.5f * amp, 0.004f);
}

TWave Collision() {
    TRandom random(2200);
    TSig s = Blank(0.25);
    WoodKnock(s, 0, 210, 1.0f, random);
    Glide(
        s, 0, 0.12, [](float t) { return 110.0f - 200.0f * t; },
        [](float t) { return Decay(t, 0.002f, 0.03f) * 0.5f; });
    return Finish(std::move(s));
}

TWave Hammer() {
    TRandom random(2300);
    TSig s = Blank(0.5);
    // The metal ring of the head over a band-passed strike, with a wooden knock and a low thump
    // under it.
    NoiseHit(s, 0, random, TBiquad::BandPass(3000, 0.8f), 0.7f, 0.003f);
    Modal(
        s, 0, 880,
        {{1.0f, 0.35f, 0.12f}, {2.41f, 0.28f, 0.09f}, {3.93f, 0.18f, 0.06f}, {5.3f, 0.1f, 0.04f}});
    WoodKnock(s, 0, 170, 0.9f, random);
    Glide(
        s, 0, 0.15, [](float t) { return 95.0f - 150.0f * t; },
        [](float t) { return Decay(t, 0.002f, 0.04f) * 0.6f; });
    AddRoom(s, 0.1f, 0.5f, 2301);
    return Finish(std::move(s));
}

TWave HammerDestroy() {
    TRandom random(2400);
    TSig s = Blank(0.8);
    Glide(
        s, 0, 0.3, [](float t) { return 90.0f - 120.0f * t; },
        [](float t) { return Decay(t, 0.002f, 0.08f) * 0.8f; });
    NoiseHit(s, 0, random, TBiquad::LowPass(5000, 0.7f), 0.8f, 0.01f);
    WoodKnock(s, 0, 150, 1.0f, random);
    // Splinters and debris falling apart.
    std::size_t n = Frames(0.35);
    // The crunch layer is written from 10 ms onward. It ends at 0.36 s, well inside the 0.8 s
    // buffer.
    TBiquad crunch = TBiquad::LowPass(3200, 0.9f);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // About 4% of frames carry a random-signed impulse.
        float granule = random.Uniform() < 0.04f ? random.Noise() : 0.0f;
        s[Frames(0.01) + i] += crunch.Process(granule) * 3.0f * std::exp(-t / 0.1f);
    }
    for (int i = 0; i < 9; ++i) {
        // Nine small knocks from 60 to 510 ms, pitched and scaled at random.
        double at = 0.06 + random.Range(0.0f, 0.45f);
        WoodKnock(s, at, random.Range(380.0f, 1200.0f), random.Range(0.1f, 0.3f), random);
    }
    AddRoom(s, 0.1f, 0.5f, 2401);
    return Finish(std::move(s));
}

TWave Brush() {
    TRandom random(2500);
    TSig s = Blank(0.45);
    // Bristles: noise broken up by a fast, irregular flutter.
    const std::size_t n = Frames(0.4);
    TBiquad band;
    float flutter = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        if (i % 16 == 0) {
            // The band's centre rises from 2200 to 4600 Hz over the stroke.
            band.SetBandPass(2200.0f + 2400.0f * x, 1.2f);
        }
        if (i % 400 == 0) {
            // The flutter level is redrawn every 400 frames, about every 9 ms.
            flutter = random.Range(0.3f, 1.0f);
        }
        float level = std::pow(std::sin(x * PI), 0.8f) * flutter;
        s[i] += level * band.Process(random.Noise());
    }
    return Finish(std::move(s));
}

TWave PaintSplash() {
    TRandom random(2600);
    TSig s = Blank(0.55);
    // A low, slow noise splat with a 2 ms attack and 50 ms decay.
    NoiseHit(s, 0, random, TBiquad::LowPass(1800, 1.0f), 0.9f, 0.05f, 0.002f);
    // Droplets: little pitch drops, like bubbles bursting.
    for (int i = 0; i < 10; ++i) {
        double at = random.Range(0.0f, 0.22f);
        float f0 = random.Range(700.0f, 1500.0f);
        float amp = random.Range(0.12f, 0.3f);
        Glide(
            s, at, 0.05, [f0](float t) { return f0 * std::exp(-t / 0.02f) + 250.0f; },
            [amp](float t) { return Decay(t, 0.001f, 0.015f) * amp; });
    }
    Sweep(
        s, 0.02, 0.3, random, 2.0f, [](float x) { return 350.0f + 700.0f * x; },
        [](float x) { return 0.5f * std::exp(-x * 4.0f); });
    return Finish(std::move(s));
}

TWave Flash() {
    TRandom random(2700);
    TSig s = Blank(0.7);
    // The first two partials beat at 70 Hz for a metallic shimmer.
    for (float f : {3100.0f, 3170.0f, 4650.0f, 6200.0f}) {
        Partial(s, 0, f, 0.2f, 0.18f, 0.004f);
    }
    Glide(
        s, 0, 0.25, [](float t) { return 1200.0f + 9000.0f * t; },
        [](float t) { return Decay(t, 0.003f, 0.06f) * 0.35f; }, 0.5f);
    NoiseHit(s, 0, random, TBiquad::HighPass(6000, 0.7f), 0.35f, 0.09f, 0.003f);
    AddRoom(s, 0.2f, 0.7f, 2701);
    return Finish(std::move(s));
}

TWave WoodBang() {
    TRandom random(2800);
    TSig s = Blank(0.45);
    WoodKnock(s, 0, 165, 1.0f, random);
    // A second knock 4 ms later, an octave higher and quieter.
    WoodKnock(s, 0.004, 330, 0.4f, random);
    Glide(
        s, 0, 0.14, [](float t) { return 85.0f - 120.0f * t; },
        [](float t) { return Decay(t, 0.002f, 0.045f) * 0.6f; });
    AddRoom(s, 0.12f, 0.6f, 2801);
    return Finish(std::move(s));
}

struct TExplosionShape {
    double length;
    float decay;       // seconds of the rumble's fall
    float brightness;  // start of the low-pass sweep
    float crackle;     // crackles per second
    bool doubleBoom;
};

TWave Explosion(int variant) {
    // Short: a combo sets off several at once, and long tails would pile up into a roar
    // that drowns the music.
    static const TExplosionShape shapes[5] = {{0.65, 0.17f, 5000.0f, 90.0f, false},
                                              {0.75, 0.2f, 3500.0f, 140.0f, false},
                                              {0.55, 0.14f, 6500.0f, 60.0f, false},
                                              {0.75, 0.18f, 4200.0f, 100.0f, true},
                                              {0.8, 0.22f, 3000.0f, 200.0f, false}};
    // variant must be 1 to 5; MakeEffect only passes that range.
    const TExplosionShape& shape = shapes[variant - 1];
    TRandom random(3000 + static_cast<std::uint64_t>(variant));
    TSig s = Blank(shape.length);
    const std::size_t n = s.size();
    TPinkNoise pink;
    TBiquad rumble;
    float brown = 0;
    // With doubleBoom, a second boom starts 90 ms later at 0.8 level. It reuses the same filter,
    // pink and brown noise states, so their output runs on without a reset.
    for (int boom = 0; boom < (shape.doubleBoom ? 2 : 1); ++boom) {
        const std::size_t from = boom == 0 ? 0 : Frames(0.09);
        const float level = boom == 0 ? 1.0f : 0.8f;
        for (std::size_t i = from; i < n; ++i) {
            float t = static_cast<float>(i - from) / SAMPLE_RATE;
            if ((i - from) % 16 == 0) {
                // The cutoff starts at 150 + brightness and settles toward 150 Hz with a time
                // constant of 0.4 × decay. Variant 1 falls from 5150 Hz with about 68 ms.
                rumble.SetLowPass(150.0f + shape.brightness * std::exp(-t / (shape.decay * 0.4f)),
                                  0.9f);
            }
            // A leaky integration of white noise gives the brown component its weight in the lows.
            brown = 0.985f * brown + 0.15f * random.Noise();
            float body = rumble.Process(pink.Next(random) * 2.0f + brown);
            float env = Decay(t, 0.004f, shape.decay);
            s[i] += level * env * body;
        }
        Glide(
            s, static_cast<double>(from) / SAMPLE_RATE, 0.5,
            [](float t) { return 75.0f * std::exp(-t / 0.25f) + 32.0f; },
            [level](float t) { return Decay(t, 0.003f, 0.14f) * 0.9f * level; });
        NoiseHit(s, static_cast<double>(from) / SAMPLE_RATE, random, TBiquad::HighPass(800, 0.7f),
                 0.6f * level, 0.012f);
    }
    // Burning bits crackling away: each crack a tiny, ringing burst of noise.
    double crackleAt = 0.03;
    while (true) {
        // Exponentially distributed gaps with mean 1/crackle, stretched by exp(t/0.3) so crackles
        // thin out over time. Variant 1 starts near 12 ms apart. The 0.999 keeps the log's
        // argument above zero.
        crackleAt +=
            -std::log(1.0f - random.Uniform() * 0.999f) / shape.crackle * std::exp(crackleAt / 0.3);
        // Crackling stops 0.1 s before the end.
        if (crackleAt > shape.length - 0.1) {
            break;
        }
        float level = random.Range(0.15f, 0.5f) * std::exp(static_cast<float>(-crackleAt) / 0.3f);
        NoiseHit(s, crackleAt, random, TBiquad::BandPass(random.Range(1200.0f, 4500.0f), 2.0f),
                 level, random.Range(0.002f, 0.006f));
    }
    SoftClip(s, 1.6f);
    AddRoom(s, 0.12f, 0.7f, 3100 + static_cast<std::uint64_t>(variant));
    // AddRoom lengthened the buffer; cutting back to the shape's length and fading the last 0.2 s
    // discards the extra tail.
    s.resize(Frames(shape.length));
    Fade(s, 0, Frames(0.2));
    // Under the other effects, and with soft peaks: a match of five sets off five at once.
    return Finish(std::move(s), -2.0f, 4.0f);
}

// A parrot: a harsh, buzzing formant voice with a fast pitch bend and a rough edge.
void Squawk(TSig& s, double at, double seconds, float pitch, float bend, TRandom& random) {
    const std::size_t from = At(at);
    // Not clamped to s; MixInto grows s if the squawk runs past its end.
    const std::size_t n = Frames(seconds);
    std::vector<float> source(n, 0.0f);
    double phase = 0;
    float jitter = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        // Slowly wandering noise adds a random pitch wobble.
        jitter = 0.97f * jitter + 0.03f * random.Noise();
        float f =
            pitch * (1.0f + bend * std::sin(x * PI * 0.9f)) * (1.0f + 0.5f * jitter) *
            (1.0f + 0.06f * std::sin(2.0f * PI * 55.0f * static_cast<float>(i) / SAMPLE_RATE));
        phase += f / SAMPLE_RATE;
        // A raw sawtooth from the phase's fractional part, roughened below with noise.
        float saw = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
        float env = std::min(1.0f, x / 0.06f) * std::pow(1.0f - x, 0.7f);
        source[i] = env * (saw + 0.25f * random.Noise());
    }
    TSig voice(n, 0.0f);
    // Three band-pass formants in parallel, summed with falling gains, shape the buzz into a
    // voice.
    for (auto [formant, q, gain] :
         {std::tuple{1250.0f, 5.0f, 1.0f}, std::tuple{2700.0f, 7.0f, 0.8f},
          std::tuple{3900.0f, 9.0f, 0.45f}}) {
        TBiquad band = TBiquad::BandPass(formant, q);
        for (std::size_t i = 0; i < n; ++i) {
            voice[i] += gain * band.Process(source[i]);
        }
    }
    // Heavy clipping with drive 3 gives the rough edge before the voice is mixed in at half level.
    SoftClip(voice, 3.0f);
    MixInto(s, voice, from, 0.5f);
}

TWave Parrot(int variant) {
    TRandom random(3200 + static_cast<std::uint64_t>(variant));
    TSig s = Blank(0.8);
    if (variant == 1) {
        // Variant 1 is one long squawk; any other variant is two shorter ones 0.22 s apart.
        Squawk(s, 0, 0.42, 620.0f, 0.5f, random);
    } else {
        Squawk(s, 0, 0.18, 700.0f, 0.35f, random);
        Squawk(s, 0.22, 0.3, 560.0f, 0.6f, random);
    }
    AddRoom(s, 0.08f, 0.4f, 3300 + static_cast<std::uint64_t>(variant));
    return Finish(std::move(s));
}

// ---------------------------------------------------------------------------------------
// The achievement fanfares: a little brass band with timpani and glockenspiel.

TWave Fanfare(int variant, const TGenContext& context) {
    TSong song(132.0, 4, 4, 3400 + static_cast<std::uint64_t>(variant));
    TTrack& trumpet = song.AddTrack(0, gm::TRUMPET, 110, 56);
    TTrack& brass = song.AddTrack(1, gm::BRASS, 90, 72);
    TTrack& horn = song.AddTrack(2, gm::FRENCH_HORN, 84, 64);
    TTrack& timpani = song.AddTrack(3, gm::TIMPANI, 100, 64);
    TTrack& glock = song.AddTrack(4, gm::GLOCKENSPIEL, 70, 80);
    TTrack& drums = song.AddTrack(DRUMS, 0, 80, 64);
    if (variant == 1) {
        song.Phrase(trumpet, 0, "g4:1 c5:1 e5:1 g5:3 e5:1 g5:9_", 100, SIXTEENTH, false);
        // In each variant the brass chord, glockenspiel and cymbal enter at a later offset than
        // trumpet, horn and timpani: six sixteenths in the first, eight or twelve in the second.
        song.Phrase(brass, 6 * SIXTEENTH, "r:1 e4+g4+c5:9_", 90, SIXTEENTH, false);
        song.Phrase(horn, 0, "c4:3 e4:3 g3+c4:10_", 80, SIXTEENTH, false);
        song.Phrase(timpani, 0, "c3:1 c3:1 c3:1 g2:3 c3:10_", 96, SIXTEENTH, false);
        song.Phrase(glock, 6 * SIXTEENTH, "r:1 c6:2 e6:2 g6:2 c7:4", 84, SIXTEENTH, false);
        song.Drums(drums, 6 * SIXTEENTH, 49, "X");  // crash cymbal
    } else {
        song.Phrase(trumpet, 0, "c5:2 c5:1 c5:1 f5:4 a5:2 g5:1 a5:1 c6:6_", 100, SIXTEENTH, false);
        song.Phrase(brass, 8 * SIXTEENTH, "f4+a4+c5:3 r:1 f4+a4+c5:6_", 90, SIXTEENTH, false);
        song.Phrase(horn, 0, "f3:4 c4:4 f3+c4:10_", 80, SIXTEENTH, false);
        song.Phrase(timpani, 0, "f2:2 f2:1 f2:1 c3:4 r:2 f2:1 f2:1 f2:6_", 96, SIXTEENTH, false);
        song.Phrase(glock, 12 * SIXTEENTH, "a6:1 c7:1 f7:4", 80, SIXTEENTH, false);
        song.Drums(drums, 12 * SIXTEENTH, 57, "X");  // the other crash
    }
    TWave stereo = song.RenderOnce(context.soundfont, context.scratch, 0.7, 0.6f);
    TSig mono(stereo.Frames());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // The channels are averaged to mono, because effects are made mono.
        mono[i] = 0.5f * (stereo.left[i] + stereo.right[i]);
    }
    // The band rings out quickly: the requester is already waiting.
    Fade(mono, 0, Frames(0.5));
    // Trimmed 1 dB above the common effect loudness.
    return Finish(std::move(mono), 1.0f);
}

}  // namespace

TWave MakeEffect(std::string_view name, const TGenContext& context) {
    // The name must equal stem + number + ".ogg", so "explosion3.ogg" gives 3. It returns 0 when
    // nothing matches, which the if below treats as false; "explosion6.ogg" matches nothing here.
    auto numbered = [&](std::string_view stem, int count) {
        for (int i = 1; i <= count; ++i) {
            if (name == std::string(stem) + std::to_string(i) + ".ogg") {
                return i;
            }
        }
        return 0;
    };
    if (int i = numbered("click", 3)) {
        return Click(i);
    }
    if (int i = numbered("tick", 2)) {
        return Tick(i);
    }
    if (int i = numbered("explosion", 5)) {
        return Explosion(i);
    }
    if (int i = numbered("swoosh", 3)) {
        return Swoosh(i);
    }
    if (int i = numbered("parrot", 2)) {
        return Parrot(i);
    }
    if (int i = numbered("achievement", 2)) {
        return Fanfare(i, context);
    }
    // The lambdas capture nothing, so they convert to plain function pointers alongside the named
    // functions.
    static const std::pair<std::string_view, TWave (*)()> plain[] = {
        {"coins.ogg", Coins},
        {"coins2.ogg", CoinAppear},
        {"hover.ogg", Hover},
        {"requester_open.ogg", [] { return Requester(true); }},
        {"requester_close.ogg", [] { return Requester(false); }},
        {"open_hintwindow.ogg", HintChime},
        {"icebreak.ogg", IceBreak},
        {"banana_collect.ogg", BananaCollect},
        {"rotate_arrow.ogg", RotateArrow},
        {"beamer.ogg", Beamer},
        {"checkbox.ogg", Checkbox},
        {"collision.ogg", Collision},
        {"hammer.ogg", Hammer},
        {"hammer_destroy.ogg", HammerDestroy},
        {"recolour_brush.ogg", Brush},
        {"recolour_hit.ogg", PaintSplash},
        {"flash.ogg", Flash},
        {"woodbang.ogg", WoodBang},
    };
    for (const auto& [file, make] : plain) {
        if (name == file) {
            return make();
        }
    }
    // Any name not matched above throws, including out-of-range numbers such as "click4.ogg".
    throw std::runtime_error("no effect is made for " + std::string(name));
}

}  // namespace soundgen
