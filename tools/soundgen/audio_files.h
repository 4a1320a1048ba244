// Reading the WAV files of the renderers, writing and measuring the game's Ogg Vorbis files.
#pragma once

#include <string>

#include "dsp.h"

namespace soundgen {

// 16-bit or float PCM, one or two channels; the wave keeps the file's rate in `rate`.
TWave ReadWav(const std::string& path, int& rate);

// Writes atomically (temporary file, then rename) so a failed run leaves no half file
// that a build would take as up to date.
void WriteOgg(const std::string& path, const TWave& wave, float quality);

// The decoded file as the game will hear it.
TWave ReadOgg(const std::string& path, int& rate);

}  // namespace soundgen
