// Small Ogg Vorbis files made on the spot, so the audio tests run the real decoder on
// sounds whose content they know.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved float samples -> Ogg Vorbis bytes (libvorbisenc).
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate,
                               float quality = 0.4f);
// A sine of the given length, the same on every channel.
std::vector<float> Sine(double seconds, double hz, float amplitude, int channels, int rate);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
