// The captain's spoken lines and laughs: espeak-ng speaks them a little fast and high,
// and slowing the recording down gives the deep, broad-chested pirate; a touch of
// saturation and a gentle low-pass make him gruff without dulling his s sounds.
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
    {"vlandahoy.ogg", "Land ahoy!", 150, 38, 0.86f},                // setting sail for a level
    {"vplank.ogg", "Walk the plank!", 140, 30, 0.86f},              // game over
    {"vjolly.ogg", "Hoist the Jolly Roger!", 155, 42, 0.86f},       // get ready
    {"vshipahoy.ogg", "Ship ahoy!", 150, 40, 0.86f},                // get ready
    {"vmap.ogg", "Follow the map, matey!", 165, 38, 0.86f},         // get ready
    {"vyoho.ogg", "Yo ho ho!", 140, 45, 0.86f},                     // get ready
    {"varr.ogg", "Arr!", 100, 35, 0.84f},                           // get ready
    {"vhiscore.ogg", "High scores, me hearties!", 160, 40, 0.86f},  // opening the highscore table
    {"vlife.ogg", "Blow me down, what a haul!", 165, 44, 0.86f},    // a combo of six
    {"vtreasure.ogg", "Treasure!", 140, 46, 0.86f},                 // a combo of three
    {"vtitle.ogg", "Captain Bilge-wind!", 145, 40, 0.86f},          // the main menu
    {"vready.ogg", "Get ready, ye scallywags!", 165, 40, 0.86f},    // get ready
    // Laughs roll downhill: each "har" a little lower than the one before.
    {"vlaughter.ogg",
     "<speak><prosody pitch=\"+45%\">Har</prosody> <prosody pitch=\"+30%\">har</prosody> "
     "<prosody pitch=\"+15%\">har</prosody> <prosody pitch=\"-5%\">haaar!</prosody></speak>",
     190, 50, 0.84f},
    {"vlaughter2.ogg",
     "<speak><prosody pitch=\"+50%\">Ha</prosody> <prosody pitch=\"+60%\">ha</prosody> "
     "<prosody pitch=\"+40%\">ha</prosody> <prosody pitch=\"+25%\">ha</prosody> "
     "<prosody pitch=\"+5%\">haa!</prosody></speak>",
     230, 55, 0.84f},
    {"vlaughter3.ogg",
     "<speak><prosody pitch=\"+10%\">Yarr</prosody> <prosody pitch=\"+35%\">har</prosody> "
     "<prosody pitch=\"-10%\">harrr!</prosody></speak>",
     170, 42, 0.82f},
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
    // Open enough for the sibilants, closed enough against the fizz of the saturation.
    TBiquad dark = TBiquad::LowPass(7000.0f, 0.7f);
    dark.Run(voice);
    TBiquad sibilance = TBiquad::Peaking(5000.0f, 1.0f, 2.0f);
    sibilance.Run(voice);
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
    // Speech is loud over a longer stretch than a click, and the game plays it at full
    // level, over the explosions of the combo it cheers: level it well under.
    NormaliseLoudness(wave, EFFECT_LOUDNESS_DB - 3.0f, PEAK_CEILING_DB, 2.0f);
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
