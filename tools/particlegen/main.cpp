// particlegen ROOT TEMPLATES: paints the particle sprites into ROOT/gfx/particles/ and writes
// ROOT/gfx/misc/Bilgewind.eff from the hand-written TEMPLATES file plus the "Explode 1" to
// "Explode 46" family, each member a template with its own colours and size.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "particles/particle_sprites.h"
#include "platform/image.h"
#include "platform/stream.h"

namespace {

// One named pair of colour strings; the name also becomes the note written into a member's comment
// line unless a special case in Member replaces it.
struct TPalette {
    const char* name;
    const char* main;
    const char* dark;
};

// Bright colour and the colour it cools to.
const TPalette kPalette[] = {
    {"red", "#ff3a30", "#801010"},    {"orange", "#ff8a20", "#803000"},
    {"yellow", "#ffe040", "#a06a00"}, {"green", "#50ff60", "#107020"},
    {"cyan", "#40e8ff", "#005a80"},   {"blue", "#5080ff", "#101a80"},
    {"purple", "#b060ff", "#401070"}, {"pink", "#ff58c0", "#80104a"},
    {"gold", "#ffc840", "#8a5000"},   {"lime", "#b8ff40", "#407010"},
    {"teal", "#30ffc0", "#007050"},   {"silver", "#e8f0ff", "#607090"},
};
// Twelve entries, used as the modulus when Member picks a palette entry.
constexpr int kPaletteSize = int(sizeof(kPalette) / sizeof(kPalette[0]));

// One member of the Explode family. base is a template name starting with '@', which ExplodeFamily
// strips for the comment line; an empty smoke means no $smoke line is written.
struct TMember {
    std::string base;
    float scale;
    std::string main, dark, smoke;
    std::string note;
};

// Derives member n (1-based) from its number by cycling shapes, scales and colours, then overrides
// the few numbers the switch lists.
TMember Member(int n) {
    static const char* shapes[] = {"@blast", "@ring", "@shards", "@fountain"};
    static const float scales[] = {0.9f, 1.0f, 1.15f};
    // Stepping by 7 through 12 entries visits all twelve before repeating, because 7 and 12 share
    // no factor: n=1 takes red (0), n=2 teal (7), n=3 yellow (14 % 12 = 2).
    const TPalette& colour = kPalette[((n - 1) * 7) % kPaletteSize];
    // The shape changes with every member and the scale every four, repeating every twelve: n=5 is
    // @blast at 1.0, n=13 is @blast at 0.9 again.
    TMember m{shapes[(n - 1) % 4], scales[((n - 1) / 4) % 3], colour.main, colour.dark, "",
              colour.name};
    // Members the game uses for one purpose get a look that fits it.
    switch (n) {
        case 27:  // ice breaking
            m = {"@shards", 1.1f, "#d0f4ff", "#4a8ac8", "#c8dcec", "ice"};
            break;
        case 30:  // dynamite and skull
            m = {"@nova", 1.2f, "#ff9a30", "#701808", "", "fire"};
            break;
        case 35:
        case 38:
        case 40:  // dynamite line blast
            // The three line-blast members share the dark colour and differ only in scale and main
            // colour, growing and reddening from 35 to 40.
            m = {"@nova",
                 n == 35   ? 0.9f
                 : n == 38 ? 1.0f
                           : 1.05f,
                 n == 35   ? "#ffb040"
                 : n == 38 ? "#ff7a28"
                           : "#ff5a30",
                 "#601008",
                 "",
                 "fire"};
            break;
        case 37:  // level-complete counters
            m = {"@ring", 1.2f, "#ffd050", "#a06000", "", "gold"};
            break;
        default:
            break;
    }
    return m;
}

std::string ExplodeFamily() {
    std::ostringstream out;
    out << "\n# ---- The \"Explode\" family, written by particlegen from the templates above.\n";
    // The range is fixed at 1 to 46, and each member becomes its own "[Explode n]" section.
    for (int n = 1; n <= 46; ++n) {
        const TMember m = Member(n);
        char scale[32];
        // Formats the scale with exactly two decimals, so 0.9f is written as 0.90 and 1.15f as
        // 1.15.
        std::snprintf(scale, sizeof scale, "%.2f", double(m.scale));
        // substr(1) drops the leading '@', so "@shards" appears in the comment as "shards".
        out << "\n[Explode " << n << "]\n"
            << "# " << m.note << ", " << m.base.substr(1) << "\n"
            << "base = " << m.base << "\n"
            << "scale = " << scale << "\n"
            << "$main = " << m.main << "\n"
            << "$dark = " << m.dark << "\n";
        // Only the ice member (27) sets a smoke colour.
        if (!m.smoke.empty()) {
            out << "$smoke = " << m.smoke << "\n";
        }
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Status 2 means bad usage; every later failure returns 1.
    if (argc != 3) {
        std::cerr << "usage: particlegen ROOT TEMPLATES\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string root = argv[1];
    std::error_code error;
    // Passing an error_code keeps a failure from throwing, and the result is not inspected, so the
    // run goes on to the writes below.
    fs::create_directories(root + "/gfx/particles", error);
    fs::create_directories(root + "/gfx/misc", error);

    for (const auto& name : ParticleSpriteNames()) {
        const std::string path = root + "/gfx/particles/" + name + ".png";
        const TPixmap sprite = PaintParticleSprite(name);
        // A sprite must be fully transparent at its edge. The first one that is not stops the run,
        // and sprites already saved stay on disk.
        if (const int border = BorderAlpha(sprite); border != 0) {
            std::cerr << "particlegen: " << name << " is not clear at its border (alpha " << border
                      << "/255)\n";
            return 1;
        }
        if (!SavePng(path, sprite)) {
            std::cerr << "particlegen: cannot write " << path << "\n";
            return 1;
        }
    }

    std::string templates;
    if (!ReadFile(argv[2], templates)) {
        std::cerr << "particlegen: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::string library = root + "/gfx/misc/Bilgewind.eff";
    // The generated family is appended straight after the templates; its text begins with a
    // newline, so the family starts on a line of its own.
    if (!WriteFileAtomic(library, templates + ExplodeFamily())) {
        std::cerr << "particlegen: cannot write " << library << "\n";
        return 1;
    }
    return 0;
}
