/*
 * Turns note data into audio. Phrase and Drums parse a small text notation into notes on a track,
 * each through Note, which adds a seeded velocity offset. WriteSmf encodes tracks as a format 1
 * Standard MIDI File with a leading tempo and meter track. Render passes that file to fluidsynth
 * and reads the WAV back, and RenderLoop and RenderOnce choose the notes to render and how to cut
 * the result. Transpose and the generator's state change as notes are written, so the order of
 * calls shapes the output.
 */
#include "song.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "audio_files.h"
#include "process.h"

namespace soundgen {

int ParsePitch(std::string_view text) {
    // Semitones above c for the letters a to g, so text[0] - 'a' indexes it directly.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') {
        return -1;
    }
    int key = base[text[0] - 'a'];
    std::size_t i = 1;
    if (text[i] == '#') {
        ++key;
        ++i;
    } else if (text[i] == 'b' && i + 1 < text.size()) {
        --key;
        ++i;
    }
    // Exactly one octave digit must end the text, so "c10" and "c#" both give -1.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return -1;
    }
    // Octave 4 maps to 12 * 5, so c4 = 60, a4 = 69 and bb3 = 11 - 1 + 48 = 58.
    return key + 12 * (text[i] - '0' + 1);
}

// Bar length in ticks: 4/4 gives 4 * 480 * 4 / 4 = 1920, and 6/8 gives 6 * 480 * 4 / 8 = 1440.
TSong::TSong(double bpm, int beatsPerBar, int beatUnit, std::uint64_t seed)
    : bpm(bpm),
      beatsPerBar(beatsPerBar),
      beatUnit(beatUnit),
      barTicks(static_cast<std::uint32_t>(beatsPerBar) * PPQ * 4 /
               static_cast<std::uint32_t>(beatUnit)),
      random(seed) {}

TTrack& TSong::AddTrack(int channel, int program, int volume, int pan) {
    TTrack track;
    track.channel = channel;
    track.program = program;
    track.volume = volume;
    track.pan = pan;
    tracks.push_back(track);
    return tracks.back();
}

void TSong::Note(TTrack& track, std::uint32_t tick, std::uint32_t length, int key, int velocity) {
    // A little life in the dynamics; the same on every run.
    int v = velocity + static_cast<int>(random.Range(-6.0f, 6.0f));
    // A zero length becomes 1 tick, and the velocity stays within 1 to 127 even with an accent
    // added.
    track.notes.push_back({tick, std::max<std::uint32_t>(length, 1), key, std::clamp(v, 1, 127)});
}

std::uint32_t TSong::Phrase(TTrack& track, std::uint32_t start, std::string_view text, int velocity,
                            std::uint32_t unit, bool checkBars) {
    std::uint32_t tick = start;
    // Bars are measured from start, so the first "|" checks the span from start to it.
    std::uint32_t barStart = start;
    // The length in units carries over between tokens; 4 units at the default sixteenth unit make
    // a quarter note.
    std::uint32_t length = 4;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        if (end == pos) {
            break;
        }
        std::string token(text.substr(pos, end - pos));
        pos = end;
        if (token == "|") {
            // With the default unit in 4/4 a bar must total 1920 ticks, e.g. four "c4:4" notes of
            // 480 ticks each.
            if (checkBars && tick - barStart != barTicks) {
                throw std::runtime_error("bar of wrong length before token " + std::to_string(pos) +
                                         " in: " + std::string(text.substr(0, pos)));
            }
            barStart = tick;
            continue;
        }
        bool staccato = false;
        bool accent = false;
        bool held = false;
        // Strips trailing modifiers in any order, so "c4.!" and "c4!." mean the same.
        for (;;) {
            char c = token.back();
            if (c == '.') {
                staccato = true;
            } else if (c == '!') {
                accent = true;
            } else if (c == '_') {
                held = true;
            } else {
                break;
            }
            token.pop_back();
        }
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            length = static_cast<std::uint32_t>(std::stoul(token.substr(colon + 1)));
            token.resize(colon);
        }
        std::uint32_t ticks = length * unit;
        // A rest only advances the tick, though it can still carry ":N" to change the length.
        if (token != "r") {
            std::size_t from = 0;
            // Every pitch of a chord starts at the same tick; the tick advances once after the
            // whole token.
            while (from <= token.size()) {
                std::size_t plus = token.find('+', from);
                std::string pitch =
                    token.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                int key = ParsePitch(pitch);
                if (key < 0) {
                    throw std::runtime_error("bad note '" + pitch +
                                             "' in phrase: " + std::string(text));
                }
                // A 4-unit note of 480 ticks sounds 432 ticks normally, 240 staccato or all 480
                // held, leaving a gap before the next note unless held.
                std::uint32_t sounding = held ? ticks : staccato ? ticks / 2 : ticks * 9 / 10;
                // Transpose is added after parsing, and the accent's 15 is added before Note's
                // jitter and clamp.
                Note(track, tick, sounding, key + transpose, velocity + (accent ? 15 : 0));
                if (plus == std::string::npos) {
                    break;
                }
                from = plus + 1;
            }
        }
        tick += ticks;
    }
    return tick;
}

std::uint32_t TSong::Drums(TTrack& track, std::uint32_t start, int key, std::string_view pattern,
                           std::uint32_t unit) {
    std::uint32_t tick = start;
    // Spaces and "|" take no time; every other character, known or not, takes one unit.
    for (char c : pattern) {
        if (c == ' ' || c == '|') {
            continue;
        }
        // Any other character, such as '.', is a silent step.
        int velocity = c == 'X' ? 110 : c == 'x' ? 85 : c == 'o' ? 55 : 0;
        if (velocity > 0) {
            Note(track, tick, unit, key, velocity);
        }
        tick += unit;
    }
    return tick;
}

namespace {

// MIDI variable-length quantity: 7 bits per byte, most significant group first, top bit set on all
// but the last byte. 480 = 3 * 128 + 96 becomes 0x83 0x60.
void PutVarLen(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char bytes[5];
    int n = 0;
    bytes[n++] = value & 0x7F;
    while ((value >>= 7) != 0) {
        bytes[n++] = static_cast<unsigned char>((value & 0x7F) | 0x80);
    }
    while (n > 0) {
        out.push_back(bytes[--n]);
    }
}

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

struct TEvent {
    std::uint32_t tick;
    int order;  // note-offs before controllers before note-ons at the same tick
    std::vector<unsigned char> bytes;
};

void PutChunk(std::vector<unsigned char>& file, std::vector<TEvent> events, std::uint32_t endTick) {
    // Stable, so equal events keep insertion order; putting note-offs first releases a note that
    // ends where the same key starts again, instead of cutting the new note off.
    std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<unsigned char> body;
    std::uint32_t now = 0;
    for (const TEvent& e : events) {
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // End-of-track falls at endTick or at the last event if later, so all chunks end together when
    // endTick covers every note.
    PutVarLen(body, std::max(endTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

}  // namespace

void TSong::WriteSmf(const std::string& path, const std::vector<TTrack>& list,
                     std::uint32_t endTick) const {
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    // One chunk more than tracks, for the tempo and meter chunk written first.
    PutBigEndian(file, static_cast<std::uint32_t>(list.size() + 1), 2);
    PutBigEndian(file, PPQ, 2);

    // Microseconds per quarter note, rounded: 120 bpm gives 500000.
    auto tempo = static_cast<std::uint32_t>(60000000.0 / bpm + 0.5);
    // The denominator is stored as a power of two; any unit other than 8 or 2 is written as a
    // quarter.
    int denominatorPower = beatUnit == 8 ? 3 : beatUnit == 2 ? 1 : 2;
    std::vector<TEvent> meta = {
        {0,
         0,
         {0xFF, 0x51, 0x03, static_cast<unsigned char>(tempo >> 16),
          static_cast<unsigned char>(tempo >> 8), static_cast<unsigned char>(tempo)}},
        {0,
         0,
         {0xFF, 0x58, 0x04, static_cast<unsigned char>(beatsPerBar),
          static_cast<unsigned char>(denominatorPower), 24, 8}},
    };
    PutChunk(file, meta, endTick);

    for (const TTrack& track : list) {
        const auto ch = static_cast<unsigned char>(track.channel);
        std::vector<TEvent> events;
        // Controllers sort after note-offs and before note-ons at tick 0, so their settings apply
        // to the first notes.
        events.push_back(
            {0,
             1,
             {static_cast<unsigned char>(0xB0 | ch), 7, static_cast<unsigned char>(track.volume)}});
        events.push_back(
            {0,
             1,
             {static_cast<unsigned char>(0xB0 | ch), 10, static_cast<unsigned char>(track.pan)}});
        events.push_back({0,
                          1,
                          {static_cast<unsigned char>(0xB0 | ch), 91,
                           static_cast<unsigned char>(track.reverb)}});
        events.push_back({0,
                          1,
                          {static_cast<unsigned char>(0xB0 | ch), 93,
                           static_cast<unsigned char>(track.chorus)}});
        // The percussion channel picks sounds by key, so it gets no program change.
        if (track.channel != DRUMS) {
            events.push_back({0,
                              1,
                              {static_cast<unsigned char>(0xC0 | ch),
                               static_cast<unsigned char>(track.program)}});
        }
        for (const TNote& n : track.notes) {
            // Transposition can push a key outside 0 to 127, so it is clamped here.
            auto key = static_cast<unsigned char>(std::clamp(n.key, 0, 127));
            events.push_back({n.tick,
                              2,
                              {static_cast<unsigned char>(0x90 | ch), key,
                               static_cast<unsigned char>(n.velocity)}});
            events.push_back(
                {n.tick + n.length, 0, {static_cast<unsigned char>(0x80 | ch), key, 0}});
        }
        PutChunk(file, events, endTick);
    }
    // Checking the stream once after writing also catches a file that could not be opened.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

TWave TSong::Render(const std::string& soundfont, const std::string& scratch,
                    const std::vector<TTrack>& list, std::uint32_t endTick, float gain) const {
    const std::string midi = scratch + ".mid";
    const std::string wav = scratch + ".wav";
    WriteSmf(midi, list, endTick);
    // fluidsynth renders without MIDI input or shell, quietly, straight to a float WAV file at
    // SAMPLE_RATE with the given gain.
    RunProgram({"fluidsynth", "-n", "-i", "-q", "-r", std::to_string(SAMPLE_RATE), "-g",
                std::to_string(gain), "-o", "synth.cpu-cores=1", "-T", "wav", "-O", "float", "-F",
                wav, soundfont, midi});
    int rate = 0;
    TWave wave = ReadWav(wav, rate);
    if (rate != SAMPLE_RATE) {
        throw std::runtime_error("fluidsynth rendered at " + std::to_string(rate) + " Hz");
    }
    // A mono result is copied to the right channel, so callers always get two channels.
    if (!wave.IsStereo()) {
        wave.right = wave.left;
    }
    return wave;
}

TWave TSong::RenderLoop(const std::string& soundfont, const std::string& scratch,
                        std::uint32_t loopTicks, float gain) const {
    const std::uint32_t fadeTicks = PPQ;  // one beat of cross-fade
    // Copies, so the song's own tracks stay unchanged and the method can stay const.
    std::vector<TTrack> list(tracks.begin(), tracks.end());
    for (TTrack& track : list) {
        std::vector<TNote> notes;
        for (const TNote& n : track.notes) {
            notes.push_back(n);
            // The second pass is the one kept: it begins with the first pass's release tails
            // already sounding, as repeated playback would.
            notes.push_back({n.tick + loopTicks, n.length, n.key, n.velocity});
            // Notes in the first two beats also sound a third time, giving the overrun after the
            // second pass the head's real sound; with a 480-tick fade a note at tick 600 is
            // copied, one at 960 is not.
            if (n.tick < fadeTicks + PPQ) {
                notes.push_back({n.tick + 2 * loopTicks, n.length, n.key, n.velocity});
            }
        }
        track.notes = notes;
    }
    // E.g. a 7680-tick loop renders 7680 * 2 + 480 + 960 = 16800 ticks.
    TWave wave = Render(soundfont, scratch, list, 2 * loopTicks + fadeTicks + 2 * PPQ, gain);
    const std::size_t start = Frames(Seconds(loopTicks));
    // Taken as a difference of positions, so start + length is exactly the frame where the second
    // pass ends.
    const std::size_t length = Frames(Seconds(2 * loopTicks)) - start;
    const std::size_t fade = Frames(Seconds(fadeTicks));
    // Pads with silence if the render came back shorter than the second pass plus its fade.
    wave.left.resize(std::max(wave.left.size(), start + length + fade), 0.0f);
    wave.right.resize(wave.left.size(), 0.0f);
    wave.left.erase(wave.left.begin(), wave.left.begin() + static_cast<long>(start));
    wave.right.erase(wave.right.begin(), wave.right.begin() + static_cast<long>(start));
    MakeLoop(wave, length, fade, false);
    return wave;
}

TWave TSong::RenderOnce(const std::string& soundfont, const std::string& scratch,
                        double tailSeconds, float gain) const {
    std::uint32_t last = 0;
    for (const TTrack& track : tracks) {
        for (const TNote& n : track.notes) {
            last = std::max(last, n.tick + n.length);
        }
    }
    // Tail seconds in ticks at the song's tempo: 1.5 s at 120 bpm is 1.5 * 2 * 480 = 1440 ticks.
    auto tail = static_cast<std::uint32_t>(tailSeconds * bpm / 60.0 * PPQ);
    TWave wave = Render(soundfont, scratch, {tracks.begin(), tracks.end()}, last + tail, gain);
    // Trims frames rendered past last + tail but never lengthens a shorter result.
    wave.left.resize(std::min(wave.left.size(), Frames(Seconds(last + tail))));
    wave.right.resize(wave.left.size());
    return wave;
}

}  // namespace soundgen
