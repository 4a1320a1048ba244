// The captain's spoken lines and laughs: espeak-ng speaks them a little fast and low, and
// slowing the recording down a little gives the deep, broad-chested pirate; a touch of
// saturation makes him gruff. He must stay clear on a laptop's small speaker: the slowing is
// slight, and the highs that espeak-ng's 22 kHz output and the slowing leave out are
// restored up to 11 kHz from his own s and t sounds.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_files.h"
#include "generators.h"
#include "process.h"

namespace soundgen {
namespace {

struct TLine {
    std::string_view file;
    std::string_view text;
    int speed;   // espeak-ng words per minute, before the slow-down
    int pitch;   // espeak-ng 0..99
    float slow;  // playback slow-down: lowers pitch and formants together
};

// Each line fits where the game plays it.
constexpr TLine LINES[] = {
    {"vlandahoy.ogg", "Land ahoy!", 140, 32, 0.93f},                // setting sail for a level
    {"vplank.ogg", "Walk the plank!", 130, 24, 0.93f},              // game over
    {"vjolly.ogg", "Hoist the Jolly Roger!", 144, 36, 0.93f},       // get ready
    {"vshipahoy.ogg", "Ship ahoy!", 140, 34, 0.93f},                // get ready
    {"vmap.ogg", "Follow the map, matey!", 153, 32, 0.93f},         // get ready
    {"vyoho.ogg", "Yo ho ho!", 130, 39, 0.93f},                     // get ready
    {"varr.ogg", "Arr!", 93, 29, 0.91f},                            // get ready
    {"vhiscore.ogg", "High scores, me hearties!", 149, 34, 0.93f},  // opening the highscore table
    {"vlife.ogg", "Blow me down, what a haul!", 153, 38, 0.93f},    // a combo of six
    {"vtreasure.ogg", "Treasure!", 130, 40, 0.93f},                 // a combo of three
    {"vtitle.ogg", "Captain Bilge-wind!", 135, 34, 0.93f},          // the main menu
    {"vready.ogg", "Get ready, ye scallywags!", 153, 34, 0.93f},    // get ready
    // Laughs roll downhill: each "har" a little lower than the one before.
    {"vlaughter.ogg",
     "<speak><prosody pitch=\"+45%\">Har</prosody> <prosody pitch=\"+30%\">har</prosody> "
     "<prosody pitch=\"+15%\">har</prosody> <prosody pitch=\"-5%\">haaar!</prosody></speak>",
     177, 44, 0.91f},
    {"vlaughter2.ogg",
     "<speak><prosody pitch=\"+50%\">Ha</prosody> <prosody pitch=\"+60%\">ha</prosody> "
     "<prosody pitch=\"+40%\">ha</prosody> <prosody pitch=\"+25%\">ha</prosody> "
     "<prosody pitch=\"+5%\">haa!</prosody></speak>",
     214, 49, 0.91f},
    {"vlaughter3.ogg",
     "<speak><prosody pitch=\"+10%\">Yarr</prosody> <prosody pitch=\"+35%\">har</prosody> "
     "<prosody pitch=\"-10%\">harrr!</prosody></speak>",
     158, 36, 0.9f},
};

TWave Speak(const TLine& line, const TGenContext& context) {
    const std::string wav = context.scratch + ".wav";
    // American English rolls its r (a pirate needs his "Arr"); "croak" roughens it.
    std::vector<std::string> command = {"espeak-ng",
                                        "-v",
                                        "en-us+croak",
                                        "-s",
                                        std::to_string(line.speed),
                                        "-p",
                                        std::to_string(line.pitch),
                                        "-a",
                                        "160",
                                        "-w",
                                        wav};
    if (line.text.starts_with("<speak>")) {
        command.push_back("-m");  // markup: the laughs shape their pitch word by word
    }
    command.emplace_back(line.text);
    RunProgram(command);
    int rate = 0;
    TWave spoken = ReadWav(wav, rate);
    if (rate <= 0 || spoken.Frames() == 0) {
        throw std::runtime_error("espeak-ng produced no speech");
    }
    std::vector<float> voice =
        Resample(spoken.left, static_cast<double>(SAMPLE_RATE) / rate / line.slow);

    // A little grit: warm saturation, then a dark filter against the fizz it adds.
    TBiquad presence = TBiquad::HighPass(90.0f, 0.7f);
    presence.Run(voice);
    float peak = Peak(voice);
    for (float& s : voice) {
        s /= peak;
    }
    // A growl: the level of the voiced part shivers at a low, wandering rate, like a rough
    // throat. The hiss of s and sh stays steady (split off above 3 kHz), or the growl
    // chops it and "scores" turns into "cores".
    TBiquad lowSplit = TBiquad::LowPass(3000.0f, 0.7f);
    std::vector<float> low = voice;
    lowSplit.Run(low);
    TRandom random(4100);
    double phase = 0;
    float wander = 0;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        wander = 0.999f * wander + 0.001f * random.Noise() * 40.0f;
        phase += (36.0f + 6.0f * wander) / SAMPLE_RATE;
        voice[i] += low[i] * 0.2f * std::sin(static_cast<float>(2.0 * M_PI * phase));
    }
    TBiquad chest = TBiquad::Peaking(170.0f, 0.9f, 4.0f);
    chest.Run(voice);
    SoftClip(voice, 2.2f);
    // Above 12 kHz the saturation only fizzes.
    TBiquad fizz = TBiquad::LowPass(12000.0f, 0.7f);
    fizz.Run(voice);
    TBiquad sibilance = TBiquad::Peaking(5000.0f, 1.0f, 2.0f);
    sibilance.Run(voice);
    // The air above what was recorded: the 3 to 8 kHz band, gently distorted, has overtones
    // where the recording has none; only those above 8.5 kHz are added back.
    std::vector<float> air = voice;
    TBiquad band = TBiquad::BandPass(5000.0f, 0.6f);
    band.Run(air);
    for (float& a : air) {
        a = std::fabs(a) * 2.0f + a * a * 3.0f;
    }
    for (float cut : {8500.0f, 8500.0f, 8500.0f}) {
        TBiquad high = TBiquad::HighPass(cut, 0.7f);
        high.Run(air);
    }
    TBiquad airTop = TBiquad::LowPass(12000.0f, 0.7f);
    airTop.Run(air);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        voice[i] += 0.35f * air[i];
    }
    // The deck, not a studio: a short, quiet room.
    AddRoom(voice, 0.08f, 0.5f, 4000);

    // espeak leaves silence around the words; keep only a breath of it.
    const float threshold = FromDb(-45.0f) * Peak(voice);
    std::size_t first = 0;
    while (first < voice.size() && std::fabs(voice[first]) < threshold) {
        ++first;
    }
    first = first > Frames(0.02) ? first - Frames(0.02) : 0;
    voice.erase(voice.begin(), voice.begin() + static_cast<long>(first));
    TrimTail(voice, -50.0f, Frames(0.08));
    Fade(voice, Frames(0.005), Frames(0.03));

    TWave wave;
    wave.left = std::move(voice);
    // Speech is loud over a longer stretch than a bang, and the game plays it at full level
    // over the explosions of the combo it cheers (0.65 of theirs): levelled by its loudest
    // 400 ms to sit with them. Laughs play at 0.6 to 0.7 and are levelled hotter to match.
    const bool laugh = line.file.starts_with("vlaughter");
    NormaliseLoudness(wave, laugh ? VOICE_LOUDNESS_DB + 3.5f : VOICE_LOUDNESS_DB, PEAK_CEILING_DB,
                      2.0f, 0.4);
    return wave;
}

}  // namespace

TWave MakeVoice(std::string_view name, const TGenContext& context) {
    for (const TLine& line : LINES) {
        if (line.file == name) {
            return Speak(line, context);
        }
    }
    throw std::runtime_error("no line is written for " + std::string(name));
}

}  // namespace soundgen
