// Ogg Vorbis decoding for the mixer: whole sounds from memory (effects) and a pull decoder
// over a file (music). Both accept only files that end with a complete page and decode
// without errors, and both stop at fixed limits, so a damaged file is refused instead of
// crashing, hanging or eating memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Decoded sound: interleaved float frames, one or two channels.
struct TPcm {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

enum TOggResult {
    OGG_OK = 0,
    OGG_DAMAGED = 1,   // not Ogg Vorbis, truncated or broken inside
    OGG_TOO_LONG = 2,  // longer than the limit given
};

// Decodes a whole Ogg Vorbis file held in memory, at most maxSeconds of it.
TOggResult DecodeOggMemory(const uint8_t* data, size_t size, TPcm& out, double maxSeconds);

// True when the bytes end exactly with a complete Ogg page (a cut file does not).
bool EndsWithCompleteOggPage(const uint8_t* data, size_t size);

// Streams one Ogg Vorbis file: frames are decoded on demand, never the whole file.
class TOggStreamDecoder {
  public:
    // Null when the file is missing, not Ogg Vorbis or cut short.
    static std::unique_ptr<TOggStreamDecoder> Open(const std::string& path);
    ~TOggStreamDecoder();
    TOggStreamDecoder(const TOggStreamDecoder&) = delete;
    TOggStreamDecoder& operator=(const TOggStreamDecoder&) = delete;

    int Channels() const { return channels; }  // 1 or 2 (more are folded to front left/right)
    int Rate() const { return rate; }
    int64_t TotalFrames() const { return totalFrames; }  // -1 when unknown
    // Decodes up to `frames` interleaved frames into out; 0 at the end, -1 on damage.
    int Read(float* out, int frames);
    bool Rewind();

  private:
    TOggStreamDecoder() = default;
    struct TState;
    std::unique_ptr<TState> state;
    int channels = 0;
    int rate = 0;
    int64_t totalFrames = -1;
};
