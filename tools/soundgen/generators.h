// The makers of the game's sounds, one family per file.
#pragma once

#include <string>
#include <string_view>

#include "dsp.h"

namespace soundgen {

struct TGenContext {
    std::string soundfont;
    std::string scratch;  // a path prefix private to this job, for the renderers' files
};

// Each returns the finished sound, levelled and ready to encode; an unknown name throws.
TWave MakeMusic(std::string_view name, const TGenContext& context);
TWave MakeEffect(std::string_view name, const TGenContext& context);
TWave MakeVoice(std::string_view name, const TGenContext& context);

// Loudness every effect and voice is levelled to (loudest 50 ms), and the peak ceiling.
inline constexpr float EFFECT_LOUDNESS_DB = -14.0f;
inline constexpr float PEAK_CEILING_DB = -1.0f;

}  // namespace soundgen
