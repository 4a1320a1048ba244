// The five loops: three tunes, the monkey's drums and the creaking ship.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_files.h"
#include "generators.h"
#include "seam.h"
#include "song.h"

namespace soundgen {
namespace {

// ---------------------------------------------------------------------------------------
// Harmony: chord symbols over time, and the common accompaniment figures built on them.

struct TChordSpan {
    std::uint32_t tick;
    std::uint32_t length;
    int root;  // pitch class
    std::vector<int> intervals;
};

std::vector<TChordSpan> Harmony(std::uint32_t start, std::string_view text, std::uint32_t unit,
                                int transpose = 0) {
    std::vector<TChordSpan> spans;
    std::uint32_t tick = start;
    std::uint32_t length = 16;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        std::string token(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (token.empty() || token == "|") {
            continue;
        }
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            length = static_cast<std::uint32_t>(std::stoul(token.substr(colon + 1)));
            token.resize(colon);
        }
        std::string name = token;
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        std::size_t rootLength =
            name.size() > 1 && (name[1] == '#' || (name[1] == 'b' && name.size() > 2)) ? 2 : 1;
        int root = ParsePitch(name.substr(0, rootLength) + "4");
        if (root < 0) {
            throw std::runtime_error("bad chord " + token);
        }
        std::string quality = token.substr(rootLength);
        std::vector<int> intervals = {0, 4, 7};
        if (quality == "m") {
            intervals = {0, 3, 7};
        } else if (quality == "7") {
            intervals = {0, 4, 7, 10};
        } else if (quality == "m7") {
            intervals = {0, 3, 7, 10};
        } else if (!quality.empty()) {
            throw std::runtime_error("bad chord " + token);
        }
        spans.push_back({tick, length * unit, (root + transpose + 120) % 12, intervals});
        tick += length * unit;
    }
    return spans;
}

// The chord's tones placed in the octave from `low`.
std::vector<int> Voicing(const TChordSpan& chord, int low) {
    std::vector<int> keys;
    for (int interval : chord.intervals) {
        int key = chord.root + interval;
        while (key < low) {
            key += 12;
        }
        while (key >= low + 12) {
            key -= 12;
        }
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

int BassKey(const TChordSpan& chord, int interval, int low) {
    int key = chord.root + interval;
    while (key < low) {
        key += 12;
    }
    while (key >= low + 12) {
        key -= 12;
    }
    return key;
}

// Chord hits at the given unit offsets inside every span (pattern repeats every `cycle`).
void Comp(TSong& song, TTrack& track, const std::vector<TChordSpan>& harmony,
          const std::vector<int>& offsets, std::uint32_t cycle, std::uint32_t hitLength, int low,
          int velocity) {
    for (const TChordSpan& chord : harmony) {
        for (std::uint32_t at = 0; at < chord.length; at += cycle) {
            for (int offset : offsets) {
                std::uint32_t t = at + static_cast<std::uint32_t>(offset);
                if (t < chord.length) {
                    for (int key : Voicing(chord, low)) {
                        song.Note(track, chord.tick + t, hitLength, key, velocity);
                    }
                }
            }
        }
    }
}

// A bass line: (offset, interval from the root) pairs repeating every `cycle`.
void Bass(TSong& song, TTrack& track, const std::vector<TChordSpan>& harmony,
          const std::vector<std::pair<int, int>>& steps, std::uint32_t cycle,
          std::uint32_t noteLength, int low, int velocity) {
    for (const TChordSpan& chord : harmony) {
        for (std::uint32_t at = 0; at < chord.length; at += cycle) {
            for (auto [offset, interval] : steps) {
                std::uint32_t t = at + static_cast<std::uint32_t>(offset);
                if (t < chord.length) {
                    song.Note(track, chord.tick + t, noteLength, BassKey(chord, interval, low),
                              velocity + (offset == 0 ? 8 : 0));
                }
            }
        }
    }
}

// Held chords, one per span.
void Pad(TSong& song, TTrack& track, const std::vector<TChordSpan>& harmony, int low,
         int velocity) {
    for (const TChordSpan& chord : harmony) {
        for (int key : Voicing(chord, low)) {
            song.Note(track, chord.tick, chord.length - 20, key, velocity);
        }
    }
}

// Rolling chord tones, up and down, one per `step`.
void Arpeggio(TSong& song, TTrack& track, const std::vector<TChordSpan>& harmony,
              std::uint32_t step, int low, int velocity) {
    for (const TChordSpan& chord : harmony) {
        std::vector<int> keys = Voicing(chord, low);
        keys.push_back(keys.front() + 12);
        std::vector<int> order = {0, 1, 2, 3, 2, 1};
        int i = 0;
        for (std::uint32_t t = 0; t < chord.length; t += step, ++i) {
            int k =
                keys[static_cast<std::size_t>(order[static_cast<std::size_t>(i) % order.size()]) %
                     keys.size()];
            song.Note(track, chord.tick + t, step * 3, k, velocity);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Title: a jaunty shanty in 6/8, D major, with a turn to B minor and a bright strain on the
// subdominant. Counted in eighths. The menu can stay open for minutes, so the round is long
// (eleven strains of eight bars), and it opens and closes with the full band: the wrap
// goes from the band into the band, never back to a thin lead-in.

TWave Title(const TGenContext& context) {
    TSong song(168.0, 6, 8, 101);
    const std::uint32_t bar = song.Bar();
    TTrack& whistle = song.AddTrack(0, gm::RECORDER, 96, 70);
    TTrack& fiddle = song.AddTrack(1, gm::FIDDLE, 92, 50);
    TTrack& accordion = song.AddTrack(2, gm::ACCORDION, 70, 78);
    TTrack& bass = song.AddTrack(3, gm::ACOUSTIC_BASS, 100, 64);
    TTrack& piccolo = song.AddTrack(4, gm::PICCOLO, 64, 84);
    TTrack& banjo = song.AddTrack(5, gm::BANJO, 62, 40);
    TTrack& crew = song.AddTrack(6, gm::CHOIR, 56, 64);
    TTrack& drums = song.AddTrack(DRUMS, 0, 88, 64);

    const char* tuneA1 =
        "d5:2 a4:1 f#4:2 a4:1 | d5:1 e5:1 f#5:1 e5:2 d5:1 | b4:2 g4:1 b4:1 c#5:1 d5:1 | e5:3 a4:3 |"
        " d5:2 a4:1 f#4:2 a4:1 | d5:1 e5:1 f#5:1 g5:2 f#5:1 | e5:1 f#5:1 e5:1 c#5:2 a4:1 | d5:3_ "
        "r:3 |";
    const char* tuneA2 =
        "d5:2 a4:1 f#4:2 a4:1 | d5:1 e5:1 f#5:1 e5:2 d5:1 | b4:2 g4:1 b4:1 c#5:1 d5:1 | e5:3 a4:3 |"
        " d5:2 a4:1 f#4:2 a4:1 | d5:1 e5:1 f#5:1 g5:2 f#5:1 | e5:1 c#5:1 a4:1 b4:1 c#5:1 e5:1 | "
        "d5:3 d4:3 |";
    const char* tuneB =
        "g5:2 f#5:1 e5:2 d5:1 | f#5:2 e5:1 d5:2 a4:1 | e5:2 f#5:1 g5:1 f#5:1 e5:1 | f#5:3 d5:3 |"
        " g5:2 b5:1 a5:2 g5:1 | f#5:1 g5:1 a5:1 d5:2 f#5:1 | e5:2 g5:1 c#5:2 e5:1 | d5:3_ r:3 |";
    // The last strain of the round climbs back into the opening note.
    const char* tuneBHome =
        "g5:2 f#5:1 e5:2 d5:1 | f#5:2 e5:1 d5:2 a4:1 | e5:2 f#5:1 g5:1 f#5:1 e5:1 | f#5:3 d5:3 |"
        " g5:2 b5:1 a5:2 g5:1 | f#5:1 g5:1 a5:1 d5:2 f#5:1 | e5:2 g5:1 c#5:2 e5:1 | d5:3 a4:1 "
        "b4:1 c#5:1 |";
    // B minor: the same sailors, further out.
    const char* tuneC =
        "f#5:2 e5:1 d5:2 c#5:1 | e5:3 a4:3 | b4:2 c#5:1 d5:2 e5:1 | c#5:3 a#4:3 |"
        " b4:1 c#5:1 d5:1 f#5:2 e5:1 | e5:2 c#5:1 a4:3 | g4:1 b4:1 e5:1 f#5:1 e5:1 c#5:1 | b4:6 |";
    const char* tuneC2 =
        "d5:1 e5:1 f#5:1 b5:2 a5:1 | a5:2 g5:1 e5:3 | g5:2 f#5:1 e5:2 d5:1 | c#5:2 d5:1 e5:3 |"
        " f#5:2 d5:1 b4:2 d5:1 | g5:3 e5:3 | e5:1 f#5:1 g5:1 e5:2 c#5:1 | a4:3 a4:1 b4:1 c#5:1 |";
    // On G: the bright strain, high and skipping.
    const char* tuneD =
        "b5:2 a5:1 g5:2 d5:1 | f#5:2 e5:1 d5:3 | e5:1 f#5:1 g5:1 b5:2 g5:1 | a5:3 e5:3 |"
        " d5:1 g5:1 b5:1 d6:2 b5:1 | a5:2 f#5:1 d5:3 | e5:1 g5:1 b5:1 a5:2 c#5:1 | d5:6 |";
    const char* chordsA = "D:12 G:6 A:6 D:12 A:6 D:6";
    const char* chordsB = "G:6 D:6 A:6 D:6 G:6 D:6 Em:3 A:3 D:6";
    const char* chordsC = "Bm:6 A:6 G:6 F#:6 Bm:6 A:6 Em:3 F#:3 Bm:6";
    const char* chordsC2 = "Bm:6 A:6 G:6 F#:6 Bm:6 G:6 Em:3 A:3 A:6";
    const char* chordsD = "G:6 D:6 Em:6 A:6 G:6 D:6 Em:3 A:3 D:6";

    struct TStrain {
        const char* chords;
        bool full;  // banjo and tambourine
        bool crew;  // the crew sings along
        bool comp;  // the accordion's chords
    };
    // Full band, full band, B, B with the crew, the minor turn (quiet, then filling), the
    // opening tune on the whistle alone, back up, the bright strain, B twice with the crew.
    const TStrain strains[] = {
        {chordsA, true, false, true},   {chordsA, true, false, true},
        {chordsB, true, false, true},   {chordsB, true, true, true},
        {chordsC, false, false, true},  {chordsC2, true, false, true},
        {chordsA, false, false, false}, {chordsA, true, false, true},
        {chordsD, true, false, true},   {chordsB, true, true, true},
        {chordsB, true, true, true},
    };
    const std::uint32_t strain = 8 * bar;
    const auto end = static_cast<std::uint32_t>(std::size(strains)) * strain;
    auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(i) * strain; };

    struct TPart {
        TTrack* track;
        std::size_t strain;
        const char* tune;
        int velocity;
    };
    const TPart parts[] = {
        {&whistle, 0, tuneA1, 92}, {&fiddle, 0, tuneA1, 62},      {&whistle, 1, tuneA2, 96},
        {&fiddle, 1, tuneA2, 70},  {&fiddle, 2, tuneB, 96},       {&whistle, 3, tuneB, 98},
        {&fiddle, 3, tuneB, 80},   {&fiddle, 4, tuneC, 88},       {&whistle, 5, tuneC2, 94},
        {&fiddle, 5, tuneC2, 66},  {&whistle, 6, tuneA1, 90},     {&whistle, 7, tuneA2, 96},
        {&fiddle, 7, tuneA2, 74},  {&piccolo, 8, tuneD, 74},      {&whistle, 8, tuneD, 84},
        {&fiddle, 9, tuneB, 94},   {&whistle, 10, tuneBHome, 98}, {&fiddle, 10, tuneBHome, 80},
    };
    for (const TPart& part : parts) {
        song.Phrase(*part.track, at(part.strain), part.tune, part.velocity, EIGHTH);
    }
    // A piccolo answer in the gaps of the B tune when the fiddle leads it.
    for (std::size_t i : {2, 9}) {
        song.Phrase(piccolo, at(i) + 3 * bar, "r:3 a5:1 b5:1 c#6:1 |", 70, EIGHTH);
        song.Phrase(piccolo, at(i) + 7 * bar, "r:3 a5:1 g5:1 e5:1 |", 70, EIGHTH);
    }

    std::vector<TChordSpan> harmony, comp, banjoPart, crewPart;
    for (std::size_t i = 0; i < std::size(strains); ++i) {
        const auto h = Harmony(at(i), strains[i].chords, EIGHTH);
        harmony.insert(harmony.end(), h.begin(), h.end());
        if (strains[i].comp) {
            comp.insert(comp.end(), h.begin(), h.end());
        }
        if (strains[i].full) {
            banjoPart.insert(banjoPart.end(), h.begin(), h.end());
        }
        if (strains[i].crew) {
            crewPart.insert(crewPart.end(), h.begin(), h.end());
        }
    }
    const int E = static_cast<int>(EIGHTH);
    Bass(song, bass, harmony, {{0, 0}, {3 * E, 7}}, bar / 2 * 2, EIGHTH * 2, 38, 92);
    Comp(song, accordion, comp, {2 * E, 5 * E}, bar, EIGHTH / 2 + 20, 62, 84);
    Arpeggio(song, banjo, banjoPart, EIGHTH, 62, 60);
    Pad(song, crew, crewPart, 55, 62);

    // Bodhran-like drum: low tom on the pulses, rim and tambourine on the offbeats.
    for (std::uint32_t b = 0; b < end; b += bar) {
        const bool lastOfPhrase = (b / bar) % 8 == 7;
        song.Drums(drums, b, perc::LOW_TOM, lastOfPhrase ? "X.xx.x" : "X..x..", EIGHTH);
        song.Drums(drums, b, perc::SIDE_STICK, "..o..o", EIGHTH);
        if (strains[b / strain].full) {
            song.Drums(drums, b, perc::TAMBOURINE, "o.xo.x", EIGHTH);
        }
    }
    return song.RenderLoop(context.soundfont, context.scratch, end, 0.55f);
}

// ---------------------------------------------------------------------------------------
// Map: a calm waltz in G for studying the chart. Counted in eighths, 3/4.

TWave Map(const TGenContext& context) {
    TSong song(88.0, 3, 4, 202);
    const std::uint32_t bar = song.Bar();
    TTrack& fiddle = song.AddTrack(0, gm::VIOLIN, 84, 56);
    TTrack& flute = song.AddTrack(1, gm::RECORDER, 86, 74);
    TTrack& harp = song.AddTrack(2, gm::NYLON_GUITAR, 82, 44);
    TTrack& bass = song.AddTrack(3, gm::ACOUSTIC_BASS, 92, 64);
    TTrack& concertina = song.AddTrack(4, gm::BANDONEON, 50, 84);
    TTrack& cello = song.AddTrack(5, gm::CELLO, 58, 60);
    TTrack& drums = song.AddTrack(DRUMS, 0, 50, 64);

    const char* tuneA =
        "b4:4 d5:2 | e5:4 d5:2 | c5:2 e5:2 g5:2 | f#5:6 | g5:4 f#5:1 e5:1 | d5:2 b4:2 g4:2 |"
        " a4:2 c5:2 f#4:2 | g4:6 |";
    const char* tuneB =
        "e5:4 g5:2 | d5:4 b4:2 | c5:2 e5:2 a5:2 | f#5:4 a4:2 | b4:2 e5:2 g5:2 | g5:3 f#5:1 e5:2 |"
        " e5:2 d5:2 c5:2 | b4:4 a4:2 |";
    const char* chordsA = "G:6 Em:6 C:6 D:6 G:6 Em:6 Am:4 D:2 G:6";
    const char* chordsB = "C:6 G:6 Am:6 D:6 Em:6 C:6 Am:4 D:2 G:6";

    const std::uint32_t intro = 2 * bar;
    const std::uint32_t s1 = intro, s2 = s1 + 8 * bar, s3 = s2 + 8 * bar, s4 = s3 + 8 * bar,
                        end = s4 + 8 * bar;
    song.Phrase(fiddle, s1, tuneA, 80, EIGHTH);
    song.Phrase(fiddle, s2, tuneB, 82, EIGHTH);
    song.Phrase(flute, s3, tuneA, 84, EIGHTH);
    song.Phrase(concertina, s4, tuneB, 78, EIGHTH);
    song.Phrase(flute, s4, tuneB, 56, EIGHTH);
    // The cello sings a slow counter line under the recorder.
    song.Phrase(cello, s3, "g3:6 | e3:6 | c3:6 | d3:6 | b2:6 | e3:6 | a2:4 d3:2 | g2:6 |", 70,
                EIGHTH);

    std::vector<TChordSpan> harmony = Harmony(0, "G:6 D:6", EIGHTH);
    const std::pair<std::uint32_t, const char*> sections[] = {
        {s1, chordsA}, {s2, chordsB}, {s3, chordsA}, {s4, chordsB}};
    for (auto [at, chords] : sections) {
        auto h = Harmony(at, chords, EIGHTH);
        harmony.insert(harmony.end(), h.begin(), h.end());
    }
    Bass(song, bass, harmony, {{0, 0}}, bar, bar - 40, 36, 84);
    Arpeggio(song, harp, harmony, EIGHTH, 55, 62);
    std::vector<TChordSpan> padPart;
    for (const TChordSpan& c : harmony) {
        if (c.tick >= s2 && c.tick < s4) {
            padPart.push_back(c);
        }
    }
    Pad(song, concertina, padPart, 57, 44);
    // Only a soft brush on the downbeats to keep time.
    for (std::uint32_t b = s2; b < end; b += bar) {
        song.Drums(drums, b, perc::CABASA, "x.o.o.", EIGHTH);
    }
    return song.RenderLoop(context.soundfont, context.scratch, end, 0.6f);
}

// ---------------------------------------------------------------------------------------
// In game: sixteen sections, each with its own lead, so that twenty minutes of puzzling
// do not hear the same bar too often. Counted in sixteenths, 4/4, A minor, then D minor.

TWave Ingame(const TGenContext& context) {
    TSong song(94.0, 4, 4, 303);
    const std::uint32_t bar = song.Bar();
    TTrack& marimba = song.AddTrack(0, gm::MARIMBA, 84, 52);
    TTrack& accordion = song.AddTrack(1, gm::ACCORDION, 66, 76);
    TTrack& whistle = song.AddTrack(2, gm::RECORDER, 72, 70);
    TTrack& fiddle = song.AddTrack(3, gm::FIDDLE, 74, 48);
    TTrack& guitar = song.AddTrack(4, gm::NYLON_GUITAR, 70, 34);
    TTrack& bass = song.AddTrack(5, gm::ACOUSTIC_BASS, 96, 64);
    TTrack& pizz = song.AddTrack(6, gm::PIZZICATO, 66, 90);
    TTrack& reed = song.AddTrack(7, gm::REED_ORGAN, 60, 64);
    TTrack& banjo = song.AddTrack(8, gm::BANJO, 58, 30);
    TTrack& drums = song.AddTrack(DRUMS, 0, 64, 64);

    const char* p1 = "Am:16 G:16 F:16 E:16 Am:16 G:16 F:16 E:16";
    const char* p2 = "C:16 G:16 Am:16 Em:16 F:16 C:16 Dm:16 E:16";
    const char* p3 = "F:16 C:16 G:16 Am:16 F:16 C:16 Dm:16 E:16";
    const char* tuneA =
        "a4:4 c5:2 e5:2 a5:4 g5:2 e5:2 | g5:6 d5:2 b4:4 d5:4 | c5:4 a4:2 c5:2 f5:4 e5:2 c5:2 |"
        " b4:8 g#4:4 e4:4 | a4:2 b4:2 c5:2 e5:2 a5:6 g5:2 | f5:2 e5:2 d5:2 b4:2 g4:8 |"
        " a4:4 c5:4 f5:4 a5:4 | g#5:8 e5:8 |";
    const char* tuneA2 =
        "e5:2 a5:2 e5:2 c5:2 a4:4 c5:4 | d5:2 g5:2 d5:2 b4:2 g4:8 | a4:2 c5:2 f5:2 a5:2 g5:4 f5:4 |"
        " e5:12 r:4 | c5:4 e5:4 a5:4 c6:4 | b5:4 g5:4 d5:8 | c5:2 d5:2 e5:2 f5:2 a5:4 c6:4 |"
        " b5:8 g#5:8 |";
    const char* tuneB =
        "e5:6 d5:2 c5:4 g4:4 | d5:6 c5:2 b4:8 | c5:4 e5:4 a5:4 e5:4 | g5:8 r:8 | a5:6 g5:2 f5:4 "
        "c5:4 |"
        " e5:6 d5:2 c5:8 | d5:4 f5:4 a5:4 f5:4 | e5:4 g#5:4 b5:4 g#5:4 |";
    const char* tuneD =
        "c5:8 a4:4 c5:4 | e5:8 g5:8 | d5:4 b4:4 g4:4 b4:4 | c5:12 r:4 | f5:8 e5:4 c5:4 | g5:8 e5:8 "
        "|"
        " f5:4 e5:4 d5:4 a4:4 | b4:8 g#4:8 |";
    const char* longTones = "a4:16 | b4:16 | c5:16 | b4:8 g#4:8 | e5:16 | d5:16 | c5:16 | b4:16 |";
    // The tune the first level opens with; later levels go on where the last one left it.
    const char* tuneIntro =
        "e5:2 a4:2 c5:2 e5:2 a5:3 g5:1 e5:4 | d5:2 g4:2 b4:2 d5:2 g5:6 r:2 |"
        " c5:2 f5:2 a5:2 f5:2 e5:2 d5:2 c5:4 | b4:4 g#4:2 b4:2 e5:8 |"
        " a5:2 g5:2 e5:2 c5:2 a4:3 c5:1 e5:4 | g5:2 f5:2 d5:2 b4:2 g4:4 b4:2 d5:2 |"
        " f5:3 e5:1 d5:2 c5:2 a4:4 c5:2 d5:2 | e5:4 d5:2 b4:2 g#4:8 |";

    // Sixteen sections of eight bars: sections 8 to 15 retell 0 to 7 in D minor with the
    // leads handed round and a clave under it. They are heard in `order`, so that the first
    // levels soon reach the livelier ones: two leads at once, the D minor half, and the calm
    // sections saved for the end. Each section ends on the dominant, and the next one starts
    // on a chord that follows it well.
    const int order[16] = {0, 1, 9, 5, 11, 2, 13, 7, 10, 3, 15, 14, 6, 4, 12, 8};
    const std::uint32_t length = 8 * bar;
    std::uint32_t s[16];
    int sectionAt[16];
    for (int slot = 0; slot < 16; ++slot) {
        s[order[slot]] = static_cast<std::uint32_t>(slot) * length;
        sectionAt[slot] = order[slot];
    }
    const std::uint32_t end = 16 * length;
    const char* chords[8] = {p1, p1, p2, p1, p1, p2, p3, p1};
    const int down = -7;  // A minor to D minor, a fifth lower for the leads
    std::vector<TChordSpan> harmony;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 8; ++i) {
            auto h = Harmony(s[half * 8 + i], chords[i], SIXTEENTH, half == 0 ? 0 : down);
            harmony.insert(harmony.end(), h.begin(), h.end());
        }
    }
    auto section = [&](int from, int to) {
        std::vector<TChordSpan> part;
        for (const TChordSpan& c : harmony) {
            const int at = sectionAt[c.tick / length];
            if (at >= from && at < to) {
                part.push_back(c);
            }
        }
        return part;
    };

    // Leads, one new voice per section.
    song.Phrase(whistle, s[0], tuneIntro, 80);
    song.Phrase(marimba, s[1], tuneA, 84);
    song.Phrase(accordion, s[2], tuneB, 80);
    song.Phrase(whistle, s[3], tuneA2, 76);
    song.Phrase(fiddle, s[4], longTones, 72);
    song.Phrase(fiddle, s[5], tuneB, 74);
    song.Phrase(marimba, s[5], tuneB, 60);
    song.Phrase(reed, s[6], tuneD, 80);
    song.Phrase(pizz, s[7], tuneA, 76);
    song.Phrase(marimba, s[7], tuneA2, 56);
    song.SetTranspose(down);
    song.Phrase(fiddle, s[8], tuneIntro, 72);
    song.Phrase(accordion, s[9], tuneA, 80);
    song.Phrase(fiddle, s[10], tuneB, 76);
    song.Phrase(marimba, s[11], tuneA2, 86);
    song.Phrase(accordion, s[13], tuneB, 74);
    song.Phrase(marimba, s[14], tuneD, 84);
    song.Phrase(fiddle, s[15], tuneA, 74);
    song.SetTranspose(down + 12);
    song.Phrase(whistle, s[12], longTones, 70);
    song.Phrase(whistle, s[13], tuneB, 62);
    song.Phrase(marimba, s[15], tuneA2, 54);
    song.SetTranspose(0);

    // The band under it, thinned out in the calm sections.
    const int S = static_cast<int>(SIXTEENTH);
    for (auto [from, to] : {std::pair{0, 4}, std::pair{5, 12}, std::pair{13, 16}}) {
        Comp(song, from >= 8 ? banjo : guitar, section(from, to), {2 * S, 6 * S, 10 * S, 14 * S},
             bar, SIXTEENTH + 30, 57, from >= 8 ? 58 : 66);
    }
    Bass(song, bass, section(0, 16), {{0, 0}, {6 * S, 7}, {8 * S, 7}, {14 * S, 12}}, bar,
         2 * SIXTEENTH, 33, 84);
    Pad(song, accordion, section(4, 5), 57, 50);
    Pad(song, reed, section(12, 13), 57, 48);
    Arpeggio(song, pizz, section(6, 7), 2 * SIXTEENTH, 60, 54);
    Arpeggio(song, pizz, section(14, 15), 2 * SIXTEENTH, 60, 50);

    for (std::uint32_t b = 0; b < end; b += bar) {
        const int bars = static_cast<int>(b / bar);
        const int at = sectionAt[b / length];
        const bool calm = at == 4 || at == 12;
        const bool fill = bars % 8 == 7;
        song.Drums(drums, b, perc::SHAKER, calm ? "o...o...o...o..." : "x.o.x.o.x.o.x.oo");
        if (!calm) {
            song.Drums(drums, b, perc::LOW_CONGA, "x.....x...x.....");
            song.Drums(drums, b, perc::MUTE_CONGA, fill ? "....o.o.o.xx.ooX" : "....x.......x...");
        }
        if (at >= 2 && !calm) {
            song.Drums(drums, b, perc::KICK, "o.......o.......");
        }
        if (at >= 9 && !calm) {
            song.Drums(drums, b, perc::CLAVES,
                       bars % 2 == 0 ? "x..x..x........." : "....x...x.......");
        }
    }
    return song.RenderLoop(context.soundfont, context.scratch, end, 0.6f);
}

// ---------------------------------------------------------------------------------------
// The monkey's beat: bongos and congas with a cheeky xylophone riff.

TWave MonkeyBeat(const TGenContext& context) {
    TSong song(128.0, 4, 4, 404);
    const std::uint32_t bar = song.Bar();
    TTrack& drums = song.AddTrack(DRUMS, 0, 100, 64);
    TTrack& xylo = song.AddTrack(0, gm::XYLOPHONE, 110, 80);
    TTrack& bass = song.AddTrack(1, gm::ACOUSTIC_BASS, 90, 64);
    for (int i = 0; i < 8; ++i) {
        std::uint32_t b = static_cast<std::uint32_t>(i) * bar;
        bool fill = i % 4 == 3;
        song.Drums(drums, b, perc::HIGH_BONGO, fill ? "x.xo.xo.xxoxXxXx" : "x.xo.xo.x.xo.xo.");
        song.Drums(drums, b, perc::LOW_BONGO, fill ? "..o...x........." : "..o...x...o...x.");
        song.Drums(drums, b, perc::LOW_CONGA, "X......x..X.....");
        song.Drums(drums, b, perc::OPEN_CONGA, ".....x.......x..");
        song.Drums(drums, b, perc::SHAKER, "o.o.o.o.o.o.o.oo");
        song.Drums(drums, b, perc::COWBELL, i % 2 == 1 ? "o.......o...o..." : "o.......o.......");
        song.Drums(drums, b, perc::LOW_TOM, fill ? "X.........x.x.X." : "X.........x.....");
    }
    const char* riff =
        "a5:2 r:2 a5:1 c6:1 r:2 e6:2 d6:2 c6:2 a5:2 | g5:2 r:2 g5:1 a5:1 r:2 c6:4 r:4 |";
    song.Phrase(xylo, 4 * bar, riff, 72);
    song.Phrase(xylo, 6 * bar, riff, 76);
    song.Phrase(bass, 0,
                "a2:3 r:3 a2:2 e2:2 r:2 g2:2 a2:2 | a2:3 r:3 a2:2 c3:2 r:2 d3:2 e3:2 |"
                " a2:3 r:3 a2:2 e2:2 r:2 g2:2 a2:2 | a2:3 r:3 a2:2 c3:2 r:2 e3:2 g3:2 |",
                86);
    song.Phrase(bass, 4 * bar,
                "a2:3 r:3 a2:2 e2:2 r:2 g2:2 a2:2 | g2:3 r:3 g2:2 d2:2 r:2 e2:2 g2:2 |"
                " a2:3 r:3 a2:2 e2:2 r:2 g2:2 a2:2 | g2:3 r:3 g2:2 b2:2 r:2 d3:2 e3:2 |",
                86);
    return song.RenderLoop(context.soundfont, context.scratch, 8 * bar, 0.55f);
}

// ---------------------------------------------------------------------------------------
// On the ship: waves against the hull, creaking timber, the odd rope groan. Pure noise
// processes, so the stereo sides are independent and the seam is cross-faded by power.

void AddWaves(std::vector<float>& out, TRandom& random, double seconds) {
    TPinkNoise pink;
    TBiquad low = TBiquad::LowPass(700, 0.7f);
    TBiquad wash = TBiquad::BandPass(2500, 0.6f);
    const std::size_t n = out.size();
    // Overlapping swells of random length, like sets of waves rolling in.
    std::vector<float> swell(n, 0.0f);
    double t = -random.Range(0.0f, 3.0f);
    while (t < seconds) {
        double length = random.Range(3.5f, 7.0f);
        float height = random.Range(0.5f, 1.0f);
        auto from = static_cast<long>(t * SAMPLE_RATE);
        auto count = static_cast<long>(length * SAMPLE_RATE);
        for (long i = std::max(0L, -from); i < count && from + i < static_cast<long>(n); ++i) {
            float x = static_cast<float>(i) / static_cast<float>(count);
            // Quick rise, long drain.
            float shape = x < 0.3f ? std::sin(x / 0.3f * PI / 2)
                                   : std::pow(std::cos((x - 0.3f) / 0.7f * PI / 2), 2.0f);
            swell[static_cast<std::size_t>(from + i)] += height * shape;
        }
        t += length * random.Range(0.45f, 0.7f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        float noise = pink.Next(random);
        float body = low.Process(noise);
        float foam = wash.Process(noise) * std::max(0.0f, swell[i] - 0.6f);
        out[i] += (0.12f + 0.5f * swell[i]) * body * 1.6f + foam * 0.5f;
    }
}

// Wood under strain: stick-slip pulses through the resonances of a plank.
void AddCreak(std::vector<float>& out, TRandom& random, std::size_t at, double seconds,
              float level) {
    const std::size_t n = Frames(seconds);
    std::vector<float> pulses(n, 0.0f);
    float rate = random.Range(25.0f, 60.0f);
    const float rateEnd = random.Range(20.0f, 90.0f);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        float r = rate + (rateEnd - rate) * x + 8.0f * std::sin(x * 11.0f);
        phase += r / SAMPLE_RATE * (1.0 + 0.3 * random.Noise());
        if (phase >= 1.0) {
            phase -= 1.0;
            pulses[i] = random.Range(0.6f, 1.0f);
        }
    }
    std::vector<float> creak(n, 0.0f);
    const float base = random.Range(280.0f, 520.0f);
    for (float ratio : {1.0f, 2.3f, 3.9f}) {
        TBiquad resonance = TBiquad::BandPass(base * ratio, 10.0f);
        for (std::size_t i = 0; i < n; ++i) {
            creak[i] += resonance.Process(pulses[i]) / ratio;
        }
    }
    TBiquad soft = TBiquad::LowPass(2200.0f, 0.7f);
    soft.Run(creak);
    // Narrow resonances pass little of a pulse; level the creak by its own peak.
    const float gain = level / std::max(Peak(creak), 1e-6f);
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        float envelope = std::sin(x * PI);
        creak[i] *= envelope * envelope * gain;
    }
    MixInto(out, creak, at, 1.0f);
}

// A low moan of a mast or rope under load.
void AddGroan(std::vector<float>& out, TRandom& random, std::size_t at, double seconds,
              float level) {
    const std::size_t n = Frames(seconds);
    std::vector<float> groan(n, 0.0f);
    TBiquad body = TBiquad::BandPass(random.Range(140.0f, 220.0f), 6.0f);
    float freq = random.Range(70.0f, 110.0f);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / static_cast<float>(n);
        phase += (freq * (1.0f + 0.15f * std::sin(x * PI * 1.5f))) / SAMPLE_RATE;
        float saw = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
        float s = body.Process(saw + 0.3f * random.Noise());
        groan[i] = s * std::pow(std::sin(x * PI), 3.0f);
    }
    MixInto(out, groan, at, level / std::max(Peak(groan), 1e-6f));
}

// Wind in the rigging: a hollow rush that swells and drops, with a thin whistle in the
// lines at its strongest.
void AddWind(std::vector<float>& out, TRandom& random, double seconds) {
    TPinkNoise pink;
    TBiquad rush = TBiquad::BandPass(random.Range(700.0f, 1000.0f), 1.2f);
    TBiquad line = TBiquad::BandPass(random.Range(1500.0f, 1900.0f), 25.0f);
    const std::size_t n = std::min(out.size(), Frames(seconds));
    const float rate1 = random.Range(0.05f, 0.09f), rate2 = random.Range(0.11f, 0.17f);
    const float phase1 = random.Range(0.0f, 6.28f), phase2 = random.Range(0.0f, 6.28f);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        const float gust = 0.5f + 0.3f * std::sin(2 * PI * rate1 * t + phase1) +
                           0.2f * std::sin(2 * PI * rate2 * t + phase2);
        const float noise = pink.Next(random);
        out[i] += gust * (0.35f * rush.Process(noise) +
                          2.0f * std::max(0.0f, gust - 0.75f) * line.Process(noise));
    }
}

// A gull some way off: two to four falling, reedy cries.
void AddGull(std::vector<float>& out, TRandom& random, std::size_t at, float level) {
    const int cries = 2 + static_cast<int>(random.Uniform() * 3.0f);
    const float base = random.Range(1250.0f, 1650.0f);
    TBiquad distance = TBiquad::BandPass(2100.0f, 0.8f);
    std::size_t pos = at;
    for (int c = 0; c < cries; ++c) {
        const std::size_t n = Frames(random.Range(0.16f, 0.3f));
        const float rise = random.Range(1.25f, 1.45f);
        double phase = 0;
        for (std::size_t i = 0; i < n && pos + i < out.size(); ++i) {
            const float x = static_cast<float>(i) / static_cast<float>(n);
            const float t = static_cast<float>(i) / SAMPLE_RATE;
            const float f = base * (rise - 0.45f * x) * (1.0f + 0.02f * std::sin(2 * PI * 31 * t));
            phase += f / SAMPLE_RATE;
            const float p = 2 * PI * static_cast<float>(phase - std::floor(phase));
            const float reed = std::sin(p) + 0.5f * std::sin(2 * p) + 0.3f * std::sin(3 * p) +
                               0.15f * std::sin(4 * p);
            const float envelope = std::pow(std::sin(x * PI), 0.6f) * (x < 0.1f ? x / 0.1f : 1.0f);
            out[pos + i] += level * distance.Process(reed * envelope);
        }
        pos += n + Frames(random.Range(0.07f, 0.2f));
    }
}

// The ship's bell at the far end of the deck, struck in pairs as the watch is kept.
void AddBell(std::vector<float>& out, std::size_t at, int pairs, float level) {
    struct TBellPartial {
        float ratio, amp, decay;
    };
    const TBellPartial partials[] = {{0.5f, 0.35f, 3.0f}, {1.0f, 1.0f, 2.2f},   {1.19f, 0.3f, 1.4f},
                                     {2.0f, 0.45f, 1.2f}, {2.52f, 0.25f, 0.8f}, {3.01f, 0.2f, 0.6f},
                                     {4.17f, 0.1f, 0.35f}};
    const float base = 880.0f;
    const std::size_t ring = Frames(6.0);
    for (int strike = 0; strike < 2 * pairs; ++strike) {
        const std::size_t from = at + Frames(1.3 * (strike / 2) + 0.38 * (strike % 2));
        for (const TBellPartial& p : partials) {
            const float step = 2.0f * PI * base * p.ratio / SAMPLE_RATE;
            for (std::size_t i = 0; i < ring && from + i < out.size(); ++i) {
                const float t = static_cast<float>(i) / SAMPLE_RATE;
                const float attack = std::min(1.0f, t / 0.002f);
                out[from + i] += level * p.amp * attack * std::exp(-t / p.decay) *
                                 std::sin(step * static_cast<float>(i));
            }
        }
    }
}

// Vorbis codes the first and last milliseconds of a file a little less faithfully than the
// rest, and in a bed of noise that small error can make the wrap the brightest spot around
// it: a faint tick every round. The loop is seamless everywhere, so it may start anywhere;
// it starts where the coded file wraps most cleanly.
void StartWhereTheWrapCodesCleanly(TWave& wave, const TGenContext& context) {
    const std::size_t n = wave.Frames();
    const std::string path = context.scratch + "-wrap.ogg";
    TWave best = wave;
    double bestRatio = 1e9;
    for (std::size_t k = 0; k < 16 && bestRatio > 0.7; ++k) {
        const auto shift = static_cast<long>(k * Frames(2.9) % n);
        TWave turned = wave;
        std::rotate(turned.left.begin(), turned.left.begin() + shift, turned.left.end());
        std::rotate(turned.right.begin(), turned.right.begin() + shift, turned.right.end());
        WriteOgg(path, turned, ATMOSPHERE_QUALITY);
        int rate = 0;
        const TWave coded = ReadOgg(path, rate);
        const double ratio = std::max(SeamClickRatio(coded.left), SeamClickRatio(coded.right));
        if (ratio < bestRatio) {
            best = std::move(turned);
            bestRatio = ratio;
        }
    }
    std::filesystem::remove(path);
    wave = std::move(best);
}

// The screens that play it alone (the highscore table, the trophies) need a deck with some
// life on it: sea, timber, wind in the lines, gulls and, now and then, the bell.
TWave OnTheShip() {
    const double loopSeconds = 48.0;
    const double fadeSeconds = 4.0;
    const std::size_t total = Frames(loopSeconds + fadeSeconds);
    TWave wave;
    wave.left.assign(total, 0.0f);
    wave.right.assign(total, 0.0f);
    TRandom random(505);
    AddWaves(wave.left, random, loopSeconds + fadeSeconds);
    AddWaves(wave.right, random, loopSeconds + fadeSeconds);
    // Creaks and groans at irregular places, each about as loud as the swell of the waves.
    const float sea = std::max(Peak(wave.left), Peak(wave.right));
    AddWind(wave.left, random, loopSeconds + fadeSeconds);
    AddWind(wave.right, random, loopSeconds + fadeSeconds);
    double t = 1.0;
    while (t < loopSeconds - 3.0) {
        double length = random.Range(0.6f, 1.8f);
        float pan = random.Range(0.15f, 0.85f);
        float level = random.Range(0.7f, 1.1f) * sea;
        std::vector<float> creak;
        creak.assign(Frames(length) + 1, 0.0f);
        AddCreak(creak, random, 0, length, level);
        MixInto(wave.left, creak, Frames(t), std::sqrt(1.0f - pan));
        MixInto(wave.right, creak, Frames(t), std::sqrt(pan));
        if (random.Uniform() < 0.3f) {
            std::vector<float> groan(Frames(2.5) + 1, 0.0f);
            AddGroan(groan, random, 0, 2.5, 0.6f * sea);
            MixInto(wave.left, groan, Frames(t + 0.3), 0.7f);
            MixInto(wave.right, groan, Frames(t + 0.3), 0.7f);
        }
        t += length + random.Range(1.5f, 4.5f);
    }
    // Gulls from either side, a few times a round.
    for (double at : {4.5, 13.0, 24.5, 31.0, 41.5}) {
        const float pan = random.Range(0.1f, 0.9f);
        std::vector<float> gull(Frames(2.0), 0.0f);
        AddGull(gull, random, 0, 0.35f * sea);
        MixInto(wave.left, gull, Frames(at), std::sqrt(1.0f - pan));
        MixInto(wave.right, gull, Frames(at), std::sqrt(pan));
    }
    // Two bells, then later four.
    std::vector<float> bell(total, 0.0f);
    AddBell(bell, Frames(8.0), 1, 1.0f);
    AddBell(bell, Frames(33.0), 2, 1.0f);
    MixInto(wave.left, bell, 0, 0.12f * sea / std::max(Peak(bell), 1e-6f) * 0.8f);
    MixInto(wave.right, bell, 0, 0.12f * sea / std::max(Peak(bell), 1e-6f));
    wave.left.resize(total);
    wave.right.resize(total);
    MakeLoop(wave, Frames(loopSeconds), Frames(fadeSeconds), true);
    return wave;
}

void LevelMusic(TWave& wave, float rmsDb) {
    float rms = std::max(Rms(wave.left), Rms(wave.right));
    float peak = std::max(Peak(wave.left), Peak(wave.right));
    Scale(wave, std::min(FromDb(rmsDb) / rms, FromDb(PEAK_CEILING_DB) / peak));
}

}  // namespace

TWave MakeMusic(std::string_view name, const TGenContext& context) {
    TWave wave;
    if (name == "title.ogg") {
        wave = Title(context);
    } else if (name == "map.ogg") {
        wave = Map(context);
    } else if (name == "ingame.ogg") {
        wave = Ingame(context);
    } else if (name == "monkeybeat.ogg") {
        wave = MonkeyBeat(context);
    } else if (name == "ontheship.ogg") {
        wave = OnTheShip();
    } else {
        throw std::runtime_error("no music is composed for " + std::string(name));
    }
    // Every effect a player must notice stands 6 dB or more over the median level of the
    // music it is heard over, although the game plays effects at 0.4 to 0.5 of their level:
    // the music sits well down (the atmosphere plays at half volume again, alone on the
    // highscore and trophy screens, under the title in the menu).
    LevelMusic(wave, name == "monkeybeat.ogg" || name == "ontheship.ogg" ? -26.0f : -28.0f);
    if (name == "ontheship.ogg") {
        StartWhereTheWrapCodesCleanly(wave, context);  // tried as it will be written
    }
    return wave;
}

}  // namespace soundgen
