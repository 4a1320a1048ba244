// The small signal kit soundgen builds its effects, voices and atmosphere from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr float PI = 3.14159265358979f;

// Mono when right is empty; samples are floats with full scale at 1.0.
struct TWave {
    std::vector<float> left;
    std::vector<float> right;

    bool IsStereo() const { return !right.empty(); }
    std::size_t Frames() const { return left.size(); }
};

std::size_t Frames(double seconds);

// Deterministic everywhere: every sound draws from its own seeded source.
class TRandom {
  public:
    explicit TRandom(std::uint64_t seed);
    std::uint32_t Next();
    float Uniform();                  // [0, 1)
    float Range(float lo, float hi);  // [lo, hi)
    float Noise() { return Range(-1.0f, 1.0f); }

  private:
    std::uint64_t state;
};

class TBiquad {
  public:
    static TBiquad LowPass(float freq, float q);
    static TBiquad HighPass(float freq, float q);
    static TBiquad BandPass(float freq, float q);  // 0 dB at the centre
    static TBiquad Peaking(float freq, float q, float gainDb);
    void SetLowPass(float freq, float q);
    void SetBandPass(float freq, float q);
    float Process(float x);
    void Run(std::vector<float>& signal);

  private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
};

// Pink-ish noise: white noise through three leaky integrators, cheap and close enough.
class TPinkNoise {
  public:
    float Next(TRandom& random);

  private:
    float b0 = 0, b1 = 0, b2 = 0;
};

float Peak(const std::vector<float>& signal);
float Rms(const std::vector<float>& signal);
// Loudest RMS over any window of `seconds` (50 ms: how loud an effect seems at its
// strongest; 400 ms: how loud a spoken phrase seems).
float ShortTermLoudness(const std::vector<float>& signal, double seconds = 0.05);
float Db(float amplitude);
float FromDb(float db);

void Scale(TWave& wave, float gain);
void Fade(std::vector<float>& signal, std::size_t fadeIn, std::size_t fadeOut);
void SoftClip(std::vector<float>& signal, float drive);
void MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain);
// Cuts trailing near-silence so effects end when they are heard to end.
void TrimTail(std::vector<float>& signal, float thresholdDb, std::size_t keepAfter);
// A small room so synthetic sounds do not sit dry in a vacuum.
void AddRoom(std::vector<float>& signal, float wet, float size, std::uint64_t seed);

// Scales to the common loudness of all effects without letting a peak pass the ceiling.
// Where the peaks would hold a sound back, up to `limitDb` of them are rounded off by a
// soft-knee limiter, so a sharp click is not left much quieter than a long rumble.
// Loudness is measured over `windowSeconds`.
void NormaliseLoudness(TWave& wave, float targetDb, float ceilingDb, float limitDb = 0.0f,
                       double windowSeconds = 0.05);

// Band-limited resampling (windowed sinc); ratio = output rate / input rate.
std::vector<float> Resample(const std::vector<float>& signal, double ratio);

// Turns a rendering that runs `fade` frames past the loop end into a seamless loop of
// `length` frames: the overrun is cross-faded into the head.
void MakeLoop(TWave& wave, std::size_t length, std::size_t fade, bool equalPower);

}  // namespace soundgen
