/*
 * Implements the signal kit: a seeded PCG32 random source, biquad filters, cheap pink noise, level
 * measurement, gain, fades, clipping, mixing, tail trimming, a Schroeder room, loudness
 * normalisation with an optional soft limiter, windowed-sinc resampling and loop cross-fading.
 * Signals are plain float vectors at SAMPLE_RATE, and most functions change them in place,
 * applying the same operation to each channel of a TWave. TBiquad and TPinkNoise carry state from
 * sample to sample, so one instance must run through one signal in order. TRandom's output depends
 * only on its seed and how many values have been drawn.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Rounds to the nearest frame: 0.05 s gives 2205 frames.
std::size_t Frames(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * SAMPLE_RATE));
}

// The multiply-add spreads neighbouring seeds far apart, and the first Next moves past the raw
// seeded state.
TRandom::TRandom(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    Next();
}

std::uint32_t TRandom::Next() {
    // PCG32: small, fast and the same on every machine.
    std::uint64_t old = state;
    // The state advances first, and the output is computed from the old state.
    state = old * 6364136223846793005ull + 1442695040888963407ull;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // "& 31" keeps the left shift below 32 when rot is 0, where a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float TRandom::Uniform() {
    // The top 24 bits divided by 2^24 are exact in a float, so the largest result is (2^24 −
    // 1)/2^24, just below 1.
    return static_cast<float>(Next() >> 8) / 16777216.0f;
}

float TRandom::Range(float lo, float hi) {
    return lo + (hi - lo) * Uniform();
}

TBiquad TBiquad::LowPass(float freq, float q) {
    TBiquad f;
    f.SetLowPass(freq, q);
    return f;
}

TBiquad TBiquad::HighPass(float freq, float q) {
    TBiquad f;
    // The frequency is clamped to 10–20000 Hz and turned into radians per sample; alpha sets the
    // bandwidth from q.
    double w = 2.0 * M_PI * std::clamp(freq, 10.0f, 20000.0f) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

TBiquad TBiquad::BandPass(float freq, float q) {
    TBiquad f;
    f.SetBandPass(freq, q);
    return f;
}

TBiquad TBiquad::Peaking(float freq, float q, float gainDb) {
    TBiquad f;
    // A is the square root of the linear gain: +6 dB gives A ≈ 1.41 and about twice the amplitude
    // at the centre.
    double a = std::pow(10.0, gainDb / 40.0);
    double w = 2.0 * M_PI * std::clamp(freq, 10.0f, 20000.0f) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    f.Set(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
    return f;
}

void TBiquad::SetLowPass(float freq, float q) {
    double w = 2.0 * M_PI * std::clamp(freq, 10.0f, 20000.0f) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void TBiquad::SetBandPass(float freq, float q) {
    double w = 2.0 * M_PI * std::clamp(freq, 10.0f, 20000.0f) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double c = std::cos(w);
    // A zero numerator middle term and ±alpha give a band-pass whose centre gain is 1 (0 dB).
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

// Divides everything by a0 so Process never needs it. a1 and a2 keep the denominator's signs and
// are subtracted in Process.
void TBiquad::Set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
    b0 = static_cast<float>(nb0 / a0);
    b1 = static_cast<float>(nb1 / a0);
    b2 = static_cast<float>(nb2 / a0);
    a1 = static_cast<float>(na1 / a0);
    a2 = static_cast<float>(na2 / a0);
}

float TBiquad::Process(float x) {
    // Transposed direct form II keeps the state small and stable under coefficient sweeps.
    float y = b0 * x + z1;
    // z1 and z2 persist between calls. A default TBiquad (b0 = 1, the rest 0) passes its input
    // through unchanged.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

void TBiquad::Run(std::vector<float>& signal) {
    for (float& s : signal) {
        s = Process(s);
    }
}

float TPinkNoise::Next(TRandom& random) {
    float white = random.Noise();
    // Three one-pole low-passes with different corners, summed with some white noise, approximate
    // a falling 1/f slope; the 0.25 keeps the sum near unit scale.
    b0 = 0.99765f * b0 + white * 0.0990460f;
    b1 = 0.96300f * b1 + white * 0.2965164f;
    b2 = 0.57000f * b2 + white * 1.0526913f;
    return (b0 + b1 + b2 + white * 0.1848f) * 0.25f;
}

float Peak(const std::vector<float>& signal) {
    // An empty signal gives 0.
    float peak = 0;
    for (float s : signal) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

float Rms(const std::vector<float>& signal) {
    // Returns 0 for an empty signal rather than dividing by zero.
    if (signal.empty()) {
        return 0;
    }
    double sum = 0;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(signal.size())));
}

float ShortTermLoudness(const std::vector<float>& signal, double seconds) {
    const std::size_t window = Frames(seconds);
    // A signal no longer than the window is measured as a whole.
    if (signal.size() <= window) {
        return Rms(signal);
    }
    double sum = 0;
    for (std::size_t i = 0; i < window; ++i) {
        sum += static_cast<double>(signal[i]) * signal[i];
    }
    double best = sum;
    // A running sum of squares: each step adds the entering sample and subtracts the leaving one,
    // so a 2205-frame window costs one addition per frame rather than 2205.
    for (std::size_t i = window; i < signal.size(); ++i) {
        sum += static_cast<double>(signal[i]) * signal[i] -
               static_cast<double>(signal[i - window]) * signal[i - window];
        best = std::max(best, sum);
    }
    // Rounding in the running subtraction can take the sum slightly below zero; clamping keeps
    // sqrt defined.
    return static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(window)));
}

float Db(float amplitude) {
    // The 1e-9 floor gives silence -180 dB rather than minus infinity.
    return 20.0f * std::log10(std::max(amplitude, 1e-9f));
}

float FromDb(float db) {
    return std::pow(10.0f, db / 20.0f);
}

void Scale(TWave& wave, float gain) {
    for (float& s : wave.left) {
        s *= gain;
    }
    for (float& s : wave.right) {
        s *= gain;
    }
}

void Fade(std::vector<float>& signal, std::size_t fadeIn, std::size_t fadeOut) {
    // Both lengths are clamped to the signal. If they add up to more than its length, the two
    // ramps overlap and multiply.
    fadeIn = std::min(fadeIn, signal.size());
    fadeOut = std::min(fadeOut, signal.size());
    for (std::size_t i = 0; i < fadeIn; ++i) {
        // Linear ramp from 0: the first sample is silenced, and sample fadeIn − 1 keeps (fadeIn −
        // 1)/fadeIn of its value.
        signal[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        // Counted from the end, so the last sample is multiplied by 0.
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    }
}

void SoftClip(std::vector<float>& signal, float drive) {
    // Dividing by tanh(drive) keeps an input of 1.0 at 1.0. With drive 1.6, tanh(1.6) ≈ 0.92, so
    // 0.5 becomes tanh(0.8)/0.92 ≈ 0.72.
    const float norm = std::tanh(drive);
    for (float& s : signal) {
        s = std::tanh(s * drive) / norm;
    }
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain) {
    // dst grows with zeros when src would run past its end, so mixing never drops samples.
    if (dst.size() < at + src.size()) {
        dst.resize(at + src.size(), 0.0f);
    }
    for (std::size_t i = 0; i < src.size(); ++i) {
        dst[at + i] += src[i] * gain;
    }
}

void TrimTail(std::vector<float>& signal, float thresholdDb, std::size_t keepAfter) {
    // The threshold is relative to the peak: -54 dB of a peak of 0.8 is about 0.0016. A silent
    // signal has threshold 0, last stays 0 and at most keepAfter frames remain.
    const float threshold = FromDb(thresholdDb) * Peak(signal);
    std::size_t last = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (std::fabs(signal[i]) > threshold) {
            last = i;
        }
    }
    // Keeps keepAfter frames after the last sample above the threshold, then fades those frames
    // out to zero.
    std::size_t end = std::min(signal.size(), last + keepAfter);
    signal.resize(end);
    Fade(signal, 0, std::min(keepAfter, end));
}

void AddRoom(std::vector<float>& signal, float wet, float size, std::uint64_t seed) {
    // Schroeder: four combs in parallel, two all-passes in series.
    TRandom random(seed);
    // Each comb delay is scaled by size and jittered by ±5% from the seeded source, so different
    // seeds give slightly different rooms.
    const float combTimes[4] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
    const std::size_t tail = Frames(0.6 * size);
    // The output runs 0.6 × size seconds past the input so the reverb can ring out; the signal
    // grows to match.
    std::vector<float> out(signal.size() + tail, 0.0f);
    for (float t : combTimes) {
        std::size_t delay = std::max<std::size_t>(1, Frames(t * size * random.Range(0.95f, 1.05f)));
        std::vector<float> line(delay, 0.0f);
        std::size_t pos = 0;
        const float feedback = 0.72f;
        float damp = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            float in = i < signal.size() ? signal[i] : 0.0f;
            float y = line[pos];
            // A one-pole low-pass inside the feedback loop dulls the high end a little more on
            // each round trip.
            damp = damp * 0.3f + y * 0.7f;
            line[pos] = in + damp * feedback;
            pos = (pos + 1) % delay;
            // Four combs each add a quarter, so their sum stays near the level of one comb.
            out[i] += y * 0.25f;
        }
    }
    // Two all-passes with gain 0.5 thicken the echo density without colouring the spectrum.
    for (float t : {0.005f, 0.0017f}) {
        std::size_t delay = std::max<std::size_t>(1, Frames(t));
        std::vector<float> line(delay, 0.0f);
        std::size_t pos = 0;
        for (float& s : out) {
            float d = line[pos];
            float v = s + d * 0.5f;
            line[pos] = v;
            s = d - v * 0.5f;
            pos = (pos + 1) % delay;
        }
    }
    // The dry signal is extended with zeros and the reverb is added at wet, so the result is dry +
    // wet × reverb.
    signal.resize(out.size(), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        signal[i] += out[i] * wet;
    }
}

namespace {

// Linear below the knee, then bending smoothly towards the ceiling without reaching it.
void SoftLimit(std::vector<float>& signal, float ceiling) {
    // Below 70% of the ceiling nothing changes. Above it, tanh squeezes the excess into the
    // remaining 30%: with a ceiling of 1, an input of 1.0 becomes 0.7 + 0.3 × tanh(1) ≈ 0.93.
    const float knee = 0.7f * ceiling;
    const float room = ceiling - knee;
    for (float& s : signal) {
        float a = std::fabs(s);
        if (a > knee) {
            s = std::copysign(knee + room * std::tanh((a - knee) / room), s);
        }
    }
}

}  // namespace

void NormaliseLoudness(TWave& wave, float targetDb, float ceilingDb, float limitDb,
                       double windowSeconds) {
    // For stereo, the louder channel's loudness and the higher peak decide one gain for both
    // channels.
    float loudness = ShortTermLoudness(wave.left, windowSeconds);
    float peak = Peak(wave.left);
    if (wave.IsStereo()) {
        loudness = std::max(loudness, ShortTermLoudness(wave.right, windowSeconds));
        peak = std::max(peak, Peak(wave.right));
    }
    // A silent wave is left as it is, which also avoids dividing by a zero peak.
    if (peak <= 0) {
        return;
    }
    const float ceiling = FromDb(ceilingDb);
    const float wanted = FromDb(targetDb) / loudness;
    const float safe = ceiling / peak;
    // If the gain that reaches the target keeps the peak under the ceiling, or no limiting is
    // allowed, a plain gain is used, capped at what the peak permits.
    if (wanted <= safe || limitDb <= 0) {
        Scale(wave, std::min(wanted, safe));
        return;
    }
    // Otherwise the gain may exceed the peak-safe gain by up to limitDb, and the limiter rounds
    // off what goes over. With safe = 2, wanted = 4 and limitDb = 12 (about ×3.98), the gain is 4
    // and the peaks are squeezed back under the ceiling.
    Scale(wave, std::min(wanted, safe * FromDb(limitDb)));
    SoftLimit(wave.left, ceiling);
    SoftLimit(wave.right, ceiling);
}

std::vector<float> Resample(const std::vector<float>& signal, double ratio) {
    const int halfTaps = 24;
    // When downsampling, the cutoff drops with the ratio so content above the new Nyquist is
    // removed; the 0.95 leaves a margin below it.
    const double cutoff = std::min(1.0, ratio) * 0.95;
    // The output length is truncated: 1000 samples at ratio 0.5 give 500.
    const auto outSize = static_cast<std::size_t>(static_cast<double>(signal.size()) * ratio);
    std::vector<float> out(outSize, 0.0f);
    for (std::size_t n = 0; n < outSize; ++n) {
        double pos = static_cast<double>(n) / ratio;
        auto centre = static_cast<long>(std::floor(pos));
        double sum = 0;
        // Uses 48 input samples around the source position, skipping any that fall outside the
        // signal.
        for (long k = centre - halfTaps + 1; k <= centre + halfTaps; ++k) {
            if (k < 0 || k >= static_cast<long>(signal.size())) {
                continue;
            }
            double x = pos - static_cast<double>(k);
            double sinc =
                std::fabs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x * cutoff) / (M_PI * x * cutoff);
            // A Blackman window over ±halfTaps, which reaches 0 at |x| = 24.
            double w = 0.42 + 0.5 * std::cos(M_PI * x / halfTaps) +
                       0.08 * std::cos(2 * M_PI * x / halfTaps);
            // Scaling by cutoff keeps the gain at DC near 1 when the cutoff is lowered.
            sum += signal[static_cast<std::size_t>(k)] * sinc * w * cutoff;
        }
        out[n] = static_cast<float>(sum);
    }
    return out;
}

namespace {

void LoopChannel(std::vector<float>& signal, std::size_t length, std::size_t fade,
                 bool equalPower) {
    // The signal must hold at least length + fade frames. The half-frame offset keeps both gains
    // strictly between 0 and 1.
    for (std::size_t i = 0; i < fade; ++i) {
        float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        // The sine and cosine curves hold power constant for uncorrelated material; the linear
        // curves hold amplitude constant for correlated material.
        float in = equalPower ? std::sin(t * PI / 2) : t;
        float out = equalPower ? std::cos(t * PI / 2) : 1.0f - t;
        // At i = 0 the head is almost entirely the overrun sample at length, which follows sample
        // length − 1, so the loop point joins without a jump.
        signal[i] = signal[i] * in + signal[length + i] * out;
    }
    signal.resize(length);
}

}  // namespace

void MakeLoop(TWave& wave, std::size_t length, std::size_t fade, bool equalPower) {
    // Both channels are cut to the same length with the same cross-fade.
    LoopChannel(wave.left, length, fade, equalPower);
    if (wave.IsStereo()) {
        LoopChannel(wave.right, length, fade, equalPower);
    }
}

}  // namespace soundgen
