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
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"
#include "rules/level.h"
#include "rules/level_play.h"
#include "rules/level_set_file.h"
#include "rules/level_source.h"
#include "solver/level_solver.h"
#include "solver/level_stats.h"

namespace {
// Exit code for refused moves and for refusing to write over the input. It is the same value the
// usage errors return.
constexpr int EXIT_REFUSED = 2;

// Prints the message to stderr with the tool's prefix and returns `code`, so callers can write
// `return Fail(...)`. Without a code it returns 1.
int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

// Whether two names lead to one file (a link, "./x" or another spelling of the same path):
// writing the output would then destroy the input before anyone could read it again.
bool SameFile(const std::string& a, const std::string& b) {
    // If either path cannot be stat'ed, for example an output that does not exist yet, the answer
    // is false, so a new output file never counts as the input.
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

// Reads a whole set; on failure prints why and gives the exit code in `code`.
bool ReadSet(const std::string& path, TLevelSetContents& contents, int& code) {
    // Only the two failure statuses stop here; any other status counts as a readable set.
    const TLevelSetStatus status = ReadLevelSet(path, contents);
    if (status == LEVEL_SET_CANNOT_OPEN) {
        code = Fail("cannot read " + path);
        return false;
    }
    if (status == LEVEL_SET_DAMAGED) {
        code = Fail(LevelSetDamageText(contents) + " (" + path + ")");
        return false;
    }
    return true;
}

// Counts each non-negative id over every layer and cell; negative ids are empty cells. The map
// keeps ids in ascending order, so the listings are sorted.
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
    // --json is recognised only as the second argument; anything else after FILE is ignored.
    const bool json = args.size() > 1 && args[1] == "--json";
    TTile::Init();
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    std::ostringstream out;
    if (json) {
        // The result looks like {"island": "...", "levels": 2, "perLevel": [{"kinds": {"3": 5},
        // "parrot": 0}, ...]}. Ids are written as quoted keys, because JSON object keys must be
        // strings.
        out << "{\"island\": " << JsonString(contents.islandName)
            << ", \"levels\": " << contents.levels.size() << ", \"perLevel\": [";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            out << (n > 0 ? ", " : "") << "{\"kinds\": {";
            bool first = true;
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << (first ? "" : ", ") << "\"" << id << "\": " << count;
                first = false;
            }
            out << "}, \"parrot\": " << (contents.levels[n]->GetParrot() ? 1 : 0) << "}";
        }
        out << "]}\n";
    } else {
        out << "Island: " << Latin1ToUtf8(contents.islandName) << "\n"
            << "Levels: " << contents.levels.size() << "\n";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            // A text line reads, for example, "Level 0 (parrot): 3x5 7x2", meaning id 3 five times
            // and id 7 twice.
            out << "Level " << n << (contents.levels[n]->GetParrot() ? " (parrot):" : ":");
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << " " << id << "x" << count;
            }
            out << "\n";
        }
    }
    // The whole report is built in a stringstream first and written to stdout in one piece.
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
    // The index is checked only after the set is read, because the range depends on its level
    // count.
    if (index < 0 || index >= int(contents.levels.size())) {
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    const TLevel& level = *contents.levels[size_t(index)];
    // The names are indexed by layer number: 0 is coins, 1 is game and 2 is specials.
    static const char* const names[] = {"coins", "game", "specials"};
    std::ostringstream out;
    out << "Level " << index << " of " << contents.levels.size() << ", "
        << Latin1ToUtf8(contents.islandName) << (level.GetParrot() ? ", parrot" : "") << "\n";
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out << "\nLayer " << layer << " (" << names[layer] << ")\n   ";
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            // Each column number is right-aligned in three characters, for example "  5" and "
            // 12". Row labels and cell ids use the same width, and empty cells show as "  .".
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
    if (!OpenLevelPlay(play, args[0], index, error)) {
        return Fail(error);
    }
    // PlayMoveList returns -1 only when every move was played. Any value of zero or more means a
    // failure it has already reported, and that value is the exit code.
    if (const int code = PlayMoveList(play, args, 2); code >= 0) {
        return code;
    }
    // The level's resulting state is printed as JSON only after all moves were accepted.
    std::cout << play.ResultJson() << "\n";
    return 0;
}

// Options of level solve and level stats: [--json] [--nodes N] [--seconds S]
// [--max-moves M] [--memory MB], and for stats [--playouts N] [--seed N]
// [--dead-end-nodes N] [--count-seconds S].
struct TSearchArgs {
    TLevelStatsOptions stats;  // its solver budgets serve level solve too
    bool json = false;
};

// Every option except --json takes the next argument as a non-negative integer, and only
// --playouts and --seed may be 0; "--nodes 0" is refused while "--seed 0" is accepted. --memory is
// in megabytes, so 512 becomes 536870912 bytes. Playouts are capped at 1000000. With `stats`
// false, the stats-only names fall through to the final branch and are refused like unknown
// options.
bool SearchOptions(const std::vector<std::string>& args, size_t from, bool stats,
                   TSearchArgs& options) {
    for (size_t n = from; n < args.size(); ++n) {
        int value = 0;
        const std::string& name = args[n];
        if (name == "--json") {
            options.json = true;
            continue;
        }
        if (n + 1 >= args.size() || !TUtilString::ParseInt(args[n + 1], value) || value < 0 ||
            (value == 0 && name != "--playouts" && name != "--seed")) {
            return false;
        }
        if (name == "--nodes") {
            options.stats.solver.maxNodes = value;
        } else if (name == "--seconds") {
            options.stats.solver.maxSeconds = value;
        } else if (name == "--max-moves") {
            options.stats.solver.maxMoves = value;
        } else if (name == "--memory") {
            options.stats.solver.maxMemoryBytes = int64_t(value) << 20;
        } else if (stats && name == "--playouts") {
            options.stats.playouts = std::min(value, 1000000);
        } else if (stats && name == "--seed") {
            options.stats.seed = unsigned(value);
        } else if (stats && name == "--dead-end-nodes") {
            options.stats.deadEndNodes = value;
        } else if (stats && name == "--count-seconds") {
            options.stats.countSeconds = value;
        } else {
            return false;
        }
        // Skips the value just consumed.
        ++n;
    }
    return true;
}

// The levels of a set or of a source (whose recorded pars come along), and which of them
// the command asks for: [INDEX] after the file, else all.
struct TLevelsArg {
    // Always filled, even for a source, whose levels are built into it, so every command can index
    // it alike.
    TLevelSetContents contents;
    // Filled only when isSource is true; it carries each level's recorded par.
    TLevelSource source;
    bool isSource = false;
    // A half-open range of level indices into contents.levels.
    size_t first = 0, last = 0;
    // The position in args where the options begin: 1, or 2 when an INDEX follows the file.
    size_t optionsFrom = 1;
};

// Expects a non-empty args, which ReadSearchArgs checks first. If the second argument parses as an
// integer it is the INDEX; otherwise the options start right after the file.
bool ReadLevelsArg(const std::vector<std::string>& args, TLevelsArg& levels, int& code) {
    int index = -1;
    if (args.size() > 1 && TUtilString::ParseInt(args[1], index)) {
        levels.optionsFrom = 2;
    }
    TTile::Init();
    const std::string& path = args[0];
    // A file counts as a level source when its name ends in ".txt" and is longer than that suffix;
    // the match is case-sensitive. Any other name is read as a compiled set.
    levels.isSource = path.size() > 4 && path.substr(path.size() - 4) == ".txt";
    if (levels.isSource) {
        if (!ReadSource(path, levels.source, code)) {
            return false;
        }
        for (const TLevelSourceLevel& level : levels.source.levels) {
            levels.contents.levels.push_back(level.Build());
        }
    } else if (!ReadSet(path, levels.contents, code)) {
        return false;
    }
    if (index >= int(levels.contents.levels.size())) {
        code = Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(levels.contents.levels.size()) + " levels)");
        return false;
    }
    levels.first = index < 0 ? 0 : size_t(index);
    // Without an INDEX the range covers all levels, for example 0 to 5 for five levels. INDEX 3
    // gives the range 3 to 4.
    levels.last = index < 0 ? levels.contents.levels.size() : levels.first + 1;
    return true;
}

// The levels and options of level solve and level stats; on failure the exit code in `code`.
bool ReadSearchArgs(const std::vector<std::string>& args, const char* usage, bool stats,
                    TLevelsArg& levels, TSearchArgs& options, int& code) {
    if (args.empty()) {
        code = Fail(usage, 2);
        return false;
    }
    if (!ReadLevelsArg(args, levels, code)) {
        return false;
    }
    if (!SearchOptions(args, levels.optionsFrom, stats, options)) {
        code = Fail(usage, 2);
        return false;
    }
    return true;
}

// 3 when a level is proven unsolvable, 4 when a budget left it unknown.
int ExitCodeOf(const TSolverResult& result) {
    switch (result.result) {
        case TSolverResult::SOLVED:
            return 0;
        case TSolverResult::UNSOLVABLE:
            return 3;
        case TSolverResult::UNKNOWN:
            break;
    }
    return 4;
}

int Solve(const std::vector<std::string>& args) {
    const char* usage =
        "usage: level solve FILE.cbl|SRC.txt [INDEX] [--json] [--nodes N] [--seconds S] "
        "[--max-moves M] [--memory MB]";
    TLevelsArg levels;
    TSearchArgs options;
    int code = 0;
    if (!ReadSearchArgs(args, usage, false, levels, options, code)) {
        return code;
    }
    // A level source may be solved directly: then each level's recorded par is checked.
    const bool isSource = levels.isSource;
    const TLevelSource& source = levels.source;
    const size_t first = levels.first, last = levels.last;
    // The exit code is the highest over all levels. A par mismatch (5) outranks unknown (4), which
    // outranks unsolvable (3).
    int worst = 0;
    for (size_t n = first; n < last; ++n) {
        const TSolverResult result = SolveLevel(*levels.contents.levels[n], options.stats.solver);
        if (options.json) {
            std::cout << result.Json() << "\n";
        } else {
            // The "level n: " prefix appears only when more than one level is solved.
            std::cout << (last - first > 1 ? "level " + std::to_string(n) + ": " : "");
            if (result.result == TSolverResult::SOLVED) {
                for (const std::string& move : result.solution) {
                    std::cout << move << " ";
                }
                std::cout << "(" << result.moves << " moves, " << result.solution.size()
                          << " actions, " << result.nodes << " positions)";
                // The par is compared only in text output. With --json a par mismatch is neither
                // shown nor counted in the exit code.
                if (isSource && source.levels[n].par != result.moves) {
                    std::cout << " -- the source records par " << source.levels[n].par;
                    worst = std::max(worst, 5);
                }
                std::cout << "\n";
            } else {
                std::cout << result.ResultName() << " (" << result.nodes << " positions)\n";
            }
        }
        // Flushing after each level shows its result while later searches, which may take long,
        // are still running.
        std::cout.flush();
        worst = std::max(worst, ExitCodeOf(result));
    }
    return worst;
}

// One line (or one JSON object) a level with the figures a level is judged by.
int Stats(const std::vector<std::string>& args) {
    const char* usage =
        "usage: level stats FILE.cbl|SRC.txt [INDEX] [--json] [--nodes N] [--seconds S] "
        "[--max-moves M] [--memory MB] [--playouts N] [--seed N] [--dead-end-nodes N] "
        "[--count-seconds S]";
    TLevelsArg levels;
    TSearchArgs options;
    int code = 0;
    if (!ReadSearchArgs(args, usage, true, levels, options, code)) {
        return code;
    }
    int worst = 0;
    for (size_t n = levels.first; n < levels.last; ++n) {
        const TLevelStats stats =
            ComputeLevelStats(levels.contents.levels[n]->CaptureState(), options.stats);
        // -1 stands for no recorded par, because a compiled set carries none.
        const int recorded = levels.isSource ? levels.source.levels[n].par : -1;
        if (options.json) {
            std::string json = stats.Json();
            // "level" and "recordedPar" are inserted at offset 1, just after the object's opening
            // brace. A recorded par of 0 or less is written as null.
            json.insert(1, "\"level\": " + std::to_string(n) + ", \"recordedPar\": " +
                               (recorded > 0 ? std::to_string(recorded) : "null") + ", ");
            std::cout << json << "\n";
        } else {
            std::cout << "level " << n << ": " << stats.Line();
            // The par mismatch is noted only when the level was solved. Unlike in Solve, a
            // mismatch here does not change the exit code.
            if (recorded > 0 && stats.solve.result == TSolverResult::SOLVED &&
                recorded != stats.solve.moves) {
                std::cout << " -- the source records par " << recorded;
            }
            std::cout << "\n";
        }
        std::cout.flush();
        worst = std::max(worst, ExitCodeOf(stats.solve));
    }
    return worst;
}

int Compile(const std::vector<std::string>& args) {
    // Exactly three arguments are accepted, in the order SRC -o FILE.
    if (args.size() != 3 || args[1] != "-o") {
        return Fail("usage: level compile SRC -o FILE.cbl", 2);
    }
    TTile::Init();
    TLevelSource source;
    int code = 0;
    if (!ReadSource(args[0], source, code)) {
        return code;  // nothing is written
    }
    // The source is parsed before this check, so parse errors are reported first. In every failure
    // case nothing is written.
    if (SameFile(args[0], args[2])) {
        return RefuseOwnInput(args[2]);
    }
    // The set is written atomically, so a failed write does not leave a partial output file.
    if (!WriteFileAtomic(args[2], CompileLevelSource(source))) {
        return Fail("cannot write " + args[2]);
    }
    return 0;
}

int Decompile(const std::vector<std::string>& args) {
    // Accepts either FILE alone, which prints the source to stdout, or FILE -o SRC, which writes
    // it to SRC.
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
        // The first level that cannot be turned into source aborts the command with its index, and
        // nothing is written.
        if (!LevelToSource(*contents.levels[n], level, why)) {
            return Fail("level " + std::to_string(n) + ": " + why);
        }
        // Titles are the 1-based level numbers "1", "2" and so on.
        level.title = std::to_string(n + 1);
        source.levels.push_back(std::move(level));
    }
    const std::string text = WriteLevelSource(source);
    if (args.size() == 3) {
        // The whole text is built before this check, so a refusal comes only after every level
        // converted.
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

// Reads and parses a source; on failure prints why and gives the exit code in `code`.
bool ReadSource(const std::string& path, TLevelSource& source, int& code) {
    // Reading and parsing fail separately: an unreadable file gives "cannot read", and a parse
    // failure gives the parser's own error text. Both return exit code 1.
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

int PlayMoveList(TLevelPlay& play, const std::vector<std::string>& args, size_t from) {
    for (size_t n = from; n < args.size(); ++n) {
        // Moves are numbered from 1 among the moves alone. With from = 2, args[4] is "move 3".
        const std::string name = "move " + std::to_string(n - from + 1) + " \"" + args[n] + "\"";
        std::string why;
        switch (play.Play(args[n], why)) {
            case TLevelPlay::PLAY_OK:
                break;
            case TLevelPlay::PLAY_BAD_MOVE:
                return Fail(name + ": not a move (X,Y,D or X,Y or X,Y>TX,TY or undo or restart)",
                            EXIT_REFUSED);
            case TLevelPlay::PLAY_REFUSED:
                return Fail(name + " refused: " + why, EXIT_REFUSED);
            // A move that never settles gives exit code 1, not EXIT_REFUSED.
            case TLevelPlay::PLAY_NEVER_SETTLES:
                return Fail(name + " " + why);
        }
    }
    // An empty move list also returns -1 here.
    return -1;
}

int RunLevelCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail(
            "usage: level "
            "info|show|play|hint|solve|stats|pars|prove|record|prune|compile|decompile|render|"
            "generate "
            "...",
            2);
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
    if (args[0] == "stats") {
        return Stats(rest);
    }
    if (args[0] == "pars") {
        return RunLevelPars(rest);
    }
    if (args[0] == "prove") {
        return RunLevelProve(rest);
    }
    if (args[0] == "record") {
        return RunLevelRecord(rest);
    }
    if (args[0] == "prune") {
        return RunLevelPrune(rest);
    }
    if (args[0] == "hint") {
        return RunLevelHint(rest);
    }
    if (args[0] == "compile") {
        return Compile(rest);
    }
    if (args[0] == "decompile") {
        return Decompile(rest);
    }
    return Fail("unknown level command: " + args[0], 2);
}
