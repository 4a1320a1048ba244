/*
 * Turns the argument list into a TCommandLine in one pass. Each option is matched exactly, and an
 * option that takes a value consumes the next argument. Any bad input throws std::runtime_error
 * with a message for the player. A check after the loop catches --level given without --play.
 * CommandLineHelp builds the matching usage text and adds the --editor line only for editor
 * builds.
 */
#include "app/command_line.h"

#include <cstdlib>
#include <stdexcept>

namespace {
// Accepts only a base-10 number with nothing after it, and rejects negatives, so "0" is the
// smallest value that passes.
int64_t ParseCount(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // end == text.c_str() means no digits were read. *end != '\0' catches trailing text: "12x"
    // stops at 'x' and throws.
    if (text.empty() || end == text.c_str() || *end != '\0' || value < 0) {
        throw std::runtime_error(option + " needs a number, not \"" + text + "\"");
    }
    return value;
}
}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args, bool editorBuild) {
    TCommandLine line;
    line.editorBuild = editorBuild;
    bool levelGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The lambda advances the shared loop index, so the next iteration skips the consumed
        // value. An option that needs a value but comes last throws.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::runtime_error(arg + " needs a value");
            }
            return args[++i];
        };
        // A repeated option overwrites the earlier value. The exception is --shot, which appends.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--root") {
            line.root = value();
        } else if (arg == "--windowed") {
            line.windowMode = 1;
        } else if (arg == "--fullscreen") {
            line.windowMode = 2;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--frames") {
            line.frames = ParseCount(arg, value());
        } else if (arg == "--shot") {
            const std::string& shot = value();
            // Splits at the first colon, so "120:out:a.png" gives frame 120 and the file
            // "out:a.png". No colon or an empty file part ("120:") throws here, and an empty frame
            // part throws in ParseCount.
            const size_t colon = shot.find(':');
            if (colon == std::string::npos || colon + 1 >= shot.size()) {
                throw std::runtime_error("--shot needs FRAME:FILE, not \"" + shot + "\"");
            }
            line.shots.emplace_back(ParseCount(arg, shot.substr(0, colon)), shot.substr(colon + 1));
        } else if (arg == "--script") {
            line.script = value();
        } else if (arg == "--seed") {
            // ParseCount allows values up to LLONG_MAX, and the cast keeps the low 32 bits, so
            // 4294967297 becomes 1.
            line.seed = uint32_t(ParseCount(arg, value()));
            line.seedGiven = true;
        } else if (arg == "--data-dir") {
            line.dataDir = value();
        } else if (arg == "--map") {
            line.startMap = true;
        } else if (arg == "--play") {
            line.playLevelSet = value();
        } else if (arg == "--level") {
            const int64_t level = ParseCount(arg, value());
            // The range check keeps the value inside int before the cast on the next lines.
            if (level < 1 || level > 100000) {
                throw std::runtime_error("--level counts from 1, not " + std::to_string(level));
            }
            line.playLevel = int(level);
            levelGiven = true;
        } else if (arg == "--frame-stats") {
            line.frameStats = true;
        } else if (arg == "--renderer") {
            line.renderer = value();
        } else if (arg == "--gallery") {
            line.gallery = true;
        } else if (arg == "--editor" && editorBuild) {
            line.editor = true;
            // The file is optional. The next argument is taken only when it does not start with
            // "--", so "--editor --headless" opens the default set.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                line.editorFile = args[++i];
            }
        } else {
            throw std::runtime_error("unknown option \"" + arg + "\" (try --help)");
        }
    }
    // Checked after the loop, so --level and --play may come in either order.
    if (levelGiven && line.playLevelSet.empty()) {
        throw std::runtime_error("--level needs --play LEVELSET");
    }
    return line;
}

std::string CommandLineHelp(bool editorBuild) {
    const std::string editor =
        editorBuild
            ? "  --editor [FILE]   edit a level set (default: default.cbl in the game folder)\n"
            : "";
    // The adjacent literals form one string. The `+ editor +` then switches to std::string
    // concatenation, which puts the editor line just before the closing note.
    return "Usage: captain-bilgewind [options]\n"
           "\n"
           "  --help            show this help and end\n"
           "  --version         show the version and end\n"
           "  --root DIR        the game folder (data/, gfx/, sfx/, lang/, fonts/)\n"
           "  --windowed        play in a window\n"
           "  --fullscreen      play full screen\n"
           "  --data-dir DIR    where player profiles are kept\n"
           "  --headless        run without a window or sound device (tests, screenshots)\n"
           "  --frames N        end after N frames\n"
           "  --shot N:FILE     write frame N to a PNG file (repeatable)\n"
           "  --script FILE     scripted input, one event a line: FRAME COMMAND ARGS\n"
           "                    move X Y | press/release/click left|right|middle |\n"
           "                    key NAME | keydown NAME | keyup NAME | type TEXT |\n"
           "                    wheel N | close | blur\n"
           "  --seed N          seed the random numbers (default: the clock)\n"
           "  --map             start on the campaign map\n"
           "  --play LEVELSET   play that level set (a file, or a name in the game folder)\n"
           "  --level N         with --play: start at level N (default 1)\n"
           "  --gallery         start in the widget gallery (every widget in its states)\n"
           "  --frame-stats     at the end, print frame rate, CPU time and frame pacing per "
           "screen\n"
           "  --renderer NAME   draw the window with NAME (opengl, opengles2, software);\n"
           "                    default: the fastest one found at start\n" +
           editor +
           "\n"
           "F11 switches between window and full screen.\n";
}
