// Tunes as note data: a compact note language, Standard MIDI File output and rendering
// through FluidSynth with the General MIDI soundfont.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dsp.h"

namespace soundgen {

inline constexpr std::uint32_t PPQ = 480;
inline constexpr std::uint32_t SIXTEENTH = PPQ / 4;
inline constexpr std::uint32_t EIGHTH = PPQ / 2;
inline constexpr std::uint32_t QUARTER = PPQ;
inline constexpr int DRUMS = 9;  // the percussion channel (10 when counted from 1)

// General MIDI programs the tunes use (0-based).
namespace gm {
inline constexpr int GLOCKENSPIEL = 9, MARIMBA = 12, XYLOPHONE = 13, REED_ORGAN = 20,
                     ACCORDION = 21, HARMONICA = 22, BANDONEON = 23, NYLON_GUITAR = 24,
                     STEEL_GUITAR = 25, ACOUSTIC_BASS = 32, VIOLIN = 40, CELLO = 42, PIZZICATO = 45,
                     HARP = 46, TIMPANI = 47, STRINGS = 48, CHOIR = 52, TRUMPET = 56, TUBA = 58,
                     FRENCH_HORN = 60, BRASS = 61, CLARINET = 71, PICCOLO = 72, FLUTE = 73,
                     RECORDER = 74, WHISTLE = 78, OCARINA = 79, BANJO = 105, FIDDLE = 110,
                     STEEL_DRUM = 114, WOODBLOCK = 115;
}

// General MIDI percussion keys.
namespace perc {
inline constexpr int KICK = 36, SIDE_STICK = 37, SNARE = 38, CLAP = 39, LOW_TOM = 45,
                     CLOSED_HAT = 42, MID_TOM = 47, HIGH_TOM = 50, RIDE = 51, TAMBOURINE = 54,
                     COWBELL = 56, HIGH_BONGO = 60, LOW_BONGO = 61, MUTE_CONGA = 62,
                     OPEN_CONGA = 63, LOW_CONGA = 64, HIGH_TIMBALE = 65, CABASA = 69, MARACAS = 70,
                     CLAVES = 75, HIGH_WOODBLOCK = 76, LOW_WOODBLOCK = 77, SHAKER = 82, JINGLE = 83;
}

struct TNote {
    std::uint32_t tick;
    std::uint32_t length;
    int key;
    int velocity;
};

struct TTrack {
    int channel = 0;
    int program = 0;
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    int reverb = 40;   // controller 91
    int chorus = 0;    // controller 93
    std::vector<TNote> notes;
};

class TSong {
  public:
    TSong(double bpm, int beatsPerBar, int beatUnit, std::uint64_t seed);

    TTrack& AddTrack(int channel, int program, int volume, int pan);

    // Writes a phrase in the note language from `start`; returns the tick after it.
    // Tokens: "c4" (a pitch, with '#' or 'b' before the octave), ":N" after a token sets
    // the length in units (kept for the tokens that follow), "r" a rest, "c4+e4+g4" a
    // chord, a trailing "." a short note, "!" an accent, "_" held for its whole length;
    // "|" marks a bar and is checked against the bar length when `checkBars` is on.
    std::uint32_t Phrase(TTrack& track, std::uint32_t start, std::string_view text, int velocity,
                         std::uint32_t unit = SIXTEENTH, bool checkBars = true);

    // A drum line: one character per unit, '.' silence, 'X' loud, 'x' normal, 'o' soft.
    std::uint32_t Drums(TTrack& track, std::uint32_t start, int key, std::string_view pattern,
                        std::uint32_t unit = SIXTEENTH);

    void Note(TTrack& track, std::uint32_t tick, std::uint32_t length, int key, int velocity);

    // Shifts the pitches of the phrases written after it (not drums, not direct notes).
    void SetTranspose(int semitones) { transpose = semitones; }

    std::uint32_t Bar() const { return barTicks; }
    double Bpm() const { return bpm; }
    double Seconds(std::uint32_t ticks) const { return ticks * 60.0 / (bpm * PPQ); }

    // Renders a seamless loop of `loopTicks`: the tune is played twice and a bit, the
    // second pass is kept and its overrun cross-faded into its head.
    TWave RenderLoop(const std::string& soundfont, const std::string& scratch,
                     std::uint32_t loopTicks, float gain) const;
    // Renders the song once, from its first tick to its last note's release.
    TWave RenderOnce(const std::string& soundfont, const std::string& scratch, double tailSeconds,
                     float gain) const;

  private:
    void WriteSmf(const std::string& path, const std::vector<TTrack>& tracks,
                  std::uint32_t endTick) const;
    TWave Render(const std::string& soundfont, const std::string& scratch,
                 const std::vector<TTrack>& tracks, std::uint32_t endTick, float gain) const;

    double bpm;
    int beatsPerBar;
    int beatUnit;
    std::uint32_t barTicks;
    TRandom random;
    int transpose = 0;
    std::deque<TTrack> tracks;  // stable references for AddTrack
};

// Parses a pitch such as "f#4" or "bb3" into a MIDI key (c4 = 60); -1 if it is none.
int ParsePitch(std::string_view text);

}  // namespace soundgen
