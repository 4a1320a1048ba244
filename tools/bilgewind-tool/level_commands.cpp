// bilgewind-tool level info|show|play: looks into level sets and plays levels with the
// game's own rules, headless and frame by frame.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/util_string.h"
#include "commands.h"
#include "game/level.h"
#include "game/level_play.h"
#include "game/level_set_file.h"
#include "game/level_solver.h"
#include "game/level_source.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"

namespace {
constexpr int EXIT_REFUSED = 2;

int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

// Whether two names lead to one file (a link, "./x" or another spelling of the same path):
// writing the output would then destroy the input before anyone could read it again.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int RefuseOwnInput(const std::string& output) {
    return Fail(output + " is the input file itself; nothing is written", EXIT_REFUSED);
}

std::string JsonString(const std::string& latin1) {
    std::string out = "\"";
    for (const char c : Latin1ToUtf8(latin1)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string DamageText(const TLevelSetContents& contents) {
    if (contents.damagedLevel < 0) {
        return "damaged level set: the header is cut short or unreadable";
    }
    return "damaged level set: level " + std::to_string(contents.damagedLevel) +
           " is cut short or unreadable";
}

// Reads a whole set; on failure prints why and gives the exit code in `code`.
bool ReadSet(const std::string& path, TLevelSetContents& contents, int& code) {
    const TLevelSetStatus status = ReadLevelSet(path, contents);
    if (status == LEVEL_SET_CANNOT_OPEN) {
        code = Fail("cannot read " + path);
        return false;
    }
    if (status == LEVEL_SET_DAMAGED) {
        code = Fail(DamageText(contents) + " (" + path + ")");
        return false;
    }
    return true;
}

std::map<int, int> KindCounts(const TLevel& level) {
    std::map<int, int> counts;
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                const int id = level.GetId(layer, x, y);
                if (id >= 0) {
                    counts[id] += 1;
                }
            }
        }
    }
    return counts;
}

int Info(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("usage: level info FILE [--json]", 2);
    }
    const bool json = args.size() > 1 && args[1] == "--json";
    TTile::Init();
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    std::ostringstream out;
    if (json) {
        out << "{\"island\": " << JsonString(contents.islandName)
            << ", \"levels\": " << contents.levels.size() << ", \"perLevel\": [";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            out << (n > 0 ? ", " : "") << "{\"kinds\": {";
            bool first = true;
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << (first ? "" : ", ") << "\"" << id << "\": " << count;
                first = false;
            }
            out << "}, \"parrot\": " << (contents.levels[n]->parrot ? 1 : 0) << "}";
        }
        out << "]}\n";
    } else {
        out << "Island: " << Latin1ToUtf8(contents.islandName) << "\n"
            << "Levels: " << contents.levels.size() << "\n";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            out << "Level " << n << (contents.levels[n]->parrot ? " (parrot):" : ":");
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << " " << id << "x" << count;
            }
            out << "\n";
        }
    }
    std::cout << out.str();
    return 0;
}

int Show(const std::vector<std::string>& args) {
    int index = 0;
    if (args.size() < 2 || !TUtilString::ParseInt(args[1], index)) {
        return Fail("usage: level show FILE INDEX", 2);
    }
    TTile::Init();
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    if (index < 0 || index >= int(contents.levels.size())) {
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    const TLevel& level = *contents.levels[size_t(index)];
    static const char* const names[] = {"coins", "game", "specials"};
    std::ostringstream out;
    out << "Level " << index << " of " << contents.levels.size() << ", "
        << Latin1ToUtf8(contents.islandName) << (level.parrot ? ", parrot" : "") << "\n";
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out << "\nLayer " << layer << " (" << names[layer] << ")\n   ";
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            out << " " << (x < 10 ? " " : "") << x;
        }
        out << "\n";
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            out << (y < 10 ? "  " : " ") << y;
            for (int x = 0; x < TLevel::WIDTH; ++x) {
                const int id = level.GetId(layer, x, y);
                if (id < 0) {
                    out << "  .";
                } else {
                    out << (id < 10 ? "  " : " ") << id;
                }
            }
            out << "\n";
        }
    }
    std::cout << out.str();
    return 0;
}

int Play(const std::vector<std::string>& args) {
    int index = 0;
    if (args.size() < 2 || !TUtilString::ParseInt(args[1], index)) {
        return Fail("usage: level play FILE INDEX MOVE...", 2);
    }
    TLevelPlay play;
    std::string error;
    if (!play.Open(args[0], index, error)) {
        return Fail(error);
    }
    for (size_t n = 2; n < args.size(); ++n) {
        const std::string name = "move " + std::to_string(n - 1) + " \"" + args[n] + "\"";
        std::string why;
        switch (play.Play(args[n], why)) {
            case TLevelPlay::PLAY_OK:
                break;
            case TLevelPlay::PLAY_BAD_MOVE:
                return Fail(name + ": not a move (X,Y,D or X,Y or X,Y>TX,TY or undo or restart)",
                            EXIT_REFUSED);
            case TLevelPlay::PLAY_REFUSED:
                return Fail(name + " refused: " + why, EXIT_REFUSED);
            case TLevelPlay::PLAY_NEVER_SETTLES:
                return Fail(name + " " + why);
        }
    }
    std::cout << play.ResultJson() << "\n";
    return 0;
}

// Reads and parses a source; on failure prints why and gives the exit code in `code`.
bool ReadSource(const std::string& path, TLevelSource& source, int& code) {
    std::string text;
    if (!ReadFile(path, text)) {
        code = Fail("cannot read " + path);
        return false;
    }
    TLevelSourceError error;
    if (!ParseLevelSource(text, path, source, error)) {
        code = Fail(error.Text());
        return false;
    }
    return true;
}

// Options of level solve: [--json] [--nodes N] [--seconds S] [--max-moves M].
bool SolverOptions(const std::vector<std::string>& args, size_t from, TSolverOptions& options,
                   bool& json) {
    for (size_t n = from; n < args.size(); ++n) {
        int value = 0;
        if (args[n] == "--json") {
            json = true;
        } else if (n + 1 < args.size() && TUtilString::ParseInt(args[n + 1], value) && value > 0 &&
                   (args[n] == "--nodes" || args[n] == "--seconds" || args[n] == "--max-moves")) {
            if (args[n] == "--nodes") {
                options.maxNodes = value;
            } else if (args[n] == "--seconds") {
                options.maxSeconds = value;
            } else {
                options.maxMoves = value;
            }
            ++n;
        } else {
            return false;
        }
    }
    return true;
}

int Solve(const std::vector<std::string>& args) {
    const char* usage =
        "usage: level solve FILE.cbl|SRC.txt [INDEX] [--json] [--nodes N] [--seconds S] "
        "[--max-moves M]";
    if (args.empty()) {
        return Fail(usage, 2);
    }
    int index = -1;
    size_t from = 1;
    if (args.size() > 1 && TUtilString::ParseInt(args[1], index)) {
        from = 2;
    }
    TSolverOptions options;
    bool json = false;
    if (!SolverOptions(args, from, options, json)) {
        return Fail(usage, 2);
    }
    TTile::Init();
    TLevelSetContents contents;
    int code = 0;
    // A level source may be solved directly: then each level's recorded par is checked.
    TLevelSource source;
    const bool isSource = args[0].size() > 4 && args[0].substr(args[0].size() - 4) == ".txt";
    if (isSource) {
        if (!ReadSource(args[0], source, code)) {
            return code;
        }
        for (const TLevelSourceLevel& level : source.levels) {
            contents.levels.push_back(level.Build());
        }
    } else {
        if (!ReadSet(args[0], contents, code)) {
            return code;
        }
    }
    if (index >= int(contents.levels.size())) {
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    const size_t first = index < 0 ? 0 : size_t(index);
    const size_t last = index < 0 ? contents.levels.size() : first + 1;
    int worst = 0;
    for (size_t n = first; n < last; ++n) {
        const TSolverResult result = SolveLevel(*contents.levels[n], options);
        if (json) {
            std::cout << result.Json() << "\n";
        } else {
            std::cout << (last - first > 1 ? "level " + std::to_string(n) + ": " : "");
            if (result.result == TSolverResult::SOLVED) {
                for (const std::string& move : result.solution) {
                    std::cout << move << " ";
                }
                std::cout << "(" << result.moves << " moves, " << result.solution.size()
                          << " actions, " << result.nodes << " positions)";
                if (isSource && source.levels[n].par != result.moves) {
                    std::cout << " -- the source records par " << source.levels[n].par;
                    worst = std::max(worst, 5);
                }
                std::cout << "\n";
            } else {
                std::cout << result.ResultName() << " (" << result.nodes << " positions)\n";
            }
        }
        std::cout.flush();
        if (result.result != TSolverResult::SOLVED) {
            worst = std::max(worst, result.result == TSolverResult::UNSOLVABLE ? 3 : 4);
        }
    }
    return worst;
}

int Compile(const std::vector<std::string>& args) {
    if (args.size() != 3 || args[1] != "-o") {
        return Fail("usage: level compile SRC -o FILE.cbl", 2);
    }
    TTile::Init();
    TLevelSource source;
    int code = 0;
    if (!ReadSource(args[0], source, code)) {
        return code;  // nothing is written
    }
    if (SameFile(args[0], args[2])) {
        return RefuseOwnInput(args[2]);
    }
    if (!WriteFileAtomic(args[2], CompileLevelSource(source))) {
        return Fail("cannot write " + args[2]);
    }
    return 0;
}

int Decompile(const std::vector<std::string>& args) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "-o")) {
        return Fail("usage: level decompile FILE.cbl [-o SRC]", 2);
    }
    TTile::Init();
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    TLevelSource source;
    source.islandName = Latin1ToUtf8(contents.islandName);
    for (size_t n = 0; n < contents.levels.size(); ++n) {
        TLevelSourceLevel level;
        std::string why;
        if (!LevelToSource(*contents.levels[n], level, why)) {
            return Fail("level " + std::to_string(n) + ": " + why);
        }
        level.title = std::to_string(n + 1);
        source.levels.push_back(std::move(level));
    }
    const std::string text = WriteLevelSource(source);
    if (args.size() == 3) {
        if (SameFile(args[0], args[2])) {
            return RefuseOwnInput(args[2]);
        }
        if (!WriteFileAtomic(args[2], text)) {
            return Fail("cannot write " + args[2]);
        }
    } else {
        std::cout << text;
    }
    return 0;
}
}  // namespace

int RunLevelCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("usage: level info|show|play|solve|compile|decompile|render|generate ...", 2);
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "info") {
        return Info(rest);
    }
    if (args[0] == "show") {
        return Show(rest);
    }
    if (args[0] == "play") {
        return Play(rest);
    }
    if (args[0] == "render") {
        return RunLevelRender(rest);
    }
    if (args[0] == "generate") {
        return RunLevelGenerate(rest);
    }
    if (args[0] == "solve") {
        return Solve(rest);
    }
    if (args[0] == "compile") {
        return Compile(rest);
    }
    if (args[0] == "decompile") {
        return Decompile(rest);
    }
    return Fail("unknown level command: " + args[0], 2);
}
