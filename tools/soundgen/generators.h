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
// The game plays effects at 0.4 to 0.5 of their level over music at full level, so the
// files are levelled hot and the music well under them.
inline constexpr float EFFECT_LOUDNESS_DB = -11.0f;
inline constexpr float EFFECT_LIMIT_DB = 5.0f;
// Voices, by their loudest 400 ms: about where the match explosions sit at the game's gain.
inline constexpr float VOICE_LOUDNESS_DB = -21.5f;
inline constexpr float PEAK_CEILING_DB = -2.0f;  // Vorbis overshoots sharp edges by up to a dB

// Vorbis quality of the atmosphere loop (noise codes well at a low rate).
inline constexpr float ATMOSPHERE_QUALITY = 0.3f;

}  // namespace soundgen
