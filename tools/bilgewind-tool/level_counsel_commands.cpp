// bilgewind-tool level pars|hint: writes the proven pars that travel beside a compiled
// level set, and gives the captain's counsel for a position, as the game does.
#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/util_string.h"
#include "commands.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/level.h"
#include "rules/level_play.h"
#include "rules/level_set_file.h"
#include "rules/level_source.h"
#include "rules/tile.h"
#include "solver/level_counsel.h"
#include "solver/level_pars.h"
#include "solver/level_solver.h"
#include "solver/proven_pars.h"

namespace {
int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && seconds > 0 && seconds <= 3600;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

namespace {
// The stored answer of a source level as a pars entry, replayed on the compiled level: it
// must complete the level in exactly the recorded par.
bool ReplayStored(const TLevel& level, const TLevelSourceLevel& stored, TLevelPar& entry,
                  std::string& why) {
    if (stored.solution.empty() || stored.par < 1) {
        why = "no stored solution and par (bilgewind-tool level record writes them)";
        return false;
    }
    entry.fingerprint = LevelFingerprint(level);
    entry.par = stored.par;
    entry.solution = stored.solution;
    TParWay way;
    if (!way.Build(level, entry, why)) {
        why = "the stored solution does not replay: " + why;
        return false;
    }
    return true;
}

// The levels of a source as the game reads them (from the compiled set), and the range an
// optional INDEX after the file asks for.
struct TSourceLevels {
    TLevelSource source;
    TLevelSetContents contents;
    size_t first = 0, last = 0;
    // The options after them: --seconds S, and --all where the command takes it.
    bool all = false;
    TSolverOptions options;
};

bool ReadSourceLevels(const std::vector<std::string>& args, const char* usage, bool takesAll,
                      TSourceLevels& out, int& code) {
    if (args.empty()) {
        code = Fail(usage, 2);
        return false;
    }
    TTile::Init();
    if (!ReadSource(args[0], out.source, code)) {
        return false;
    }
    out.contents = ParseLevelSet(CompileLevelSource(out.source));
    out.first = 0;
    out.last = out.contents.levels.size();
    int index = 0;
    size_t optionsFrom = 1;
    if (args.size() > 1 && TUtilString::ParseInt(args[1], index)) {
        if (index < 0 || size_t(index) >= out.last) {
            code = Fail("level " + args[1] + " is not in the source");
            return false;
        }
        out.first = size_t(index);
        out.last = out.first + 1;
        optionsFrom = 2;
    }
    for (size_t n = optionsFrom; n < args.size(); ++n) {
        if (takesAll && args[n] == "--all") {
            out.all = true;
        } else if (args[n] == "--seconds" && n + 1 < args.size() &&
                   ParseSeconds(args[n + 1], out.options.maxSeconds)) {
            ++n;
        } else {
            code = Fail(usage, 2);
            return false;
        }
    }
    return true;
}

std::string Where(const std::string& path, const TLevelSource& source, size_t n) {
    return path + ": level " + std::to_string(n) + " (\"" + source.levels[n].title + "\"): ";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// level pars SRC.txt -o FILE.par [--seconds S]: writes every level's par and one solution.
// A level with a stored solution is replayed (exactly par slides must complete it; its proof
// is the tests' and make prove-levels' work), any other is solved. Nothing is written when a
// level cannot be proven or replayed, or its recorded par is off.
int RunLevelPars(const std::vector<std::string>& args) {
    const char* usage = "usage: level pars SRC.txt -o FILE.par [--seconds S]";
    if (args.size() != 3 && args.size() != 5) {
        return Fail(usage, 2);
    }
    TSolverOptions options;
    if (args[1] != "-o" || (args.size() == 5 && (args[3] != "--seconds" ||
                                                 !ParseSeconds(args[4], options.maxSeconds)))) {
        return Fail(usage, 2);
    }
    TSourceLevels levels;
    int code = 0;
    if (!ReadSourceLevels({args[0]}, usage, false, levels, code)) {
        return code;
    }
    const TLevelSource& source = levels.source;
    const TLevelSetContents& contents = levels.contents;
    TLevelPars pars;
    for (size_t n = 0; n < contents.levels.size(); ++n) {
        const TLevel& level = *contents.levels[n];
        const std::string where = Where(args[0], source, n);
        TLevelPar entry;
        std::string why;
        if (!source.levels[n].solution.empty()) {
            if (!ReplayStored(level, source.levels[n], entry, why)) {
                return Fail(where + why);
            }
            pars.levels[int(n)] = std::move(entry);
            continue;
        }
        const TSolverResult result = SolveLevel(level, options);
        if (result.result != TSolverResult::SOLVED) {
            return Fail(where + "no proven par (the solver answers " +
                        std::string(result.ResultName()) + ")");
        }
        if (source.levels[n].par > 0 && source.levels[n].par != result.moves) {
            return Fail(where + "the source records par " + std::to_string(source.levels[n].par) +
                        ", the solver proves " + std::to_string(result.moves));
        }
        entry.fingerprint = LevelFingerprint(level);
        entry.par = result.moves;
        entry.solution = result.solution;
        TParWay way;
        if (!way.Build(level, entry, why)) {
            return Fail(where + "the solution does not replay: " + why);
        }
        pars.levels[int(n)] = std::move(entry);
    }
    const std::string comment =
        "Proven pars of " + source.islandName + ", written by the build from " + BaseName(args[0]) +
        " (bilgewind-tool level pars); do not edit.\n"
        "level INDEX record FINGERPRINT par MOVES solution MOVE... (see src/solver/level_pars.h)";
    if (!WriteFileAtomic(args[2], WriteLevelPars(pars, comment))) {
        return Fail("cannot write " + args[2]);
    }
    return 0;
}

// level prove SRC.txt [INDEX] [--all] [--seconds S]: every level's stored solution must
// complete it in exactly its recorded par, and the solver must prove that par the fewest
// moves; levels marked deep are only replayed unless --all is given. Exit 1 on a missing or
// broken solution, 4 when a budget ran out, 5 when a recorded par is off.
int RunLevelProve(const std::vector<std::string>& args) {
    const char* usage = "usage: level prove SRC.txt [INDEX] [--all] [--seconds S]";
    TSourceLevels levels;
    int code = 0;
    if (!ReadSourceLevels(args, usage, true, levels, code)) {
        return code;
    }
    int worst = 0;
    for (size_t n = levels.first; n < levels.last; ++n) {
        const TLevel& level = *levels.contents.levels[n];
        const TLevelSourceLevel& stored = levels.source.levels[n];
        const std::string where = Where(args[0], levels.source, n);
        TLevelPar entry;
        std::string why;
        if (!ReplayStored(level, stored, entry, why)) {
            std::cout << where << why << "\n";
            worst = std::max(worst, 1);
            continue;
        }
        if (stored.deep && !levels.all) {
            std::cout << where << "replayed in par " << stored.par
                      << " (deep: make prove-levels proves it)\n";
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        const TSolverResult result = SolveLevel(level, levels.options);
        const double seconds = SecondsSince(start);
        std::cout << where;
        if (result.result != TSolverResult::SOLVED) {
            std::cout << "no proof (the solver answers " << result.ResultName() << ")\n";
            worst = std::max(worst, result.result == TSolverResult::UNSOLVABLE ? 3 : 4);
        } else if (result.moves != stored.par) {
            std::cout << "the source records par " << stored.par << ", the solver proves "
                      << result.moves << "\n";
            worst = std::max(worst, 5);
        } else {
            std::cout << "par " << stored.par << " proven (" << result.nodes << " positions, "
                      << std::fixed << std::setprecision(1) << seconds << " s)"
                      << (!stored.deep && seconds > kDeepProofSeconds ? " -- mark it deep" : "")
                      << "\n";
            std::cout << std::defaultfloat;
        }
        std::cout.flush();
    }
    return worst;
}

// level record SRC.txt [INDEX] [--seconds S]: solves the levels (all, or the one given) and
// writes each one's par and shortest solution into the source in place, marking deep the
// levels whose proof took over half a minute. Comments and layout stay as they are.
int RunLevelRecord(const std::vector<std::string>& args) {
    const char* usage = "usage: level record SRC.txt [INDEX] [--seconds S]";
    TSourceLevels levels;
    int code = 0;
    if (!ReadSourceLevels(args, usage, false, levels, code)) {
        return code;
    }
    const TLevelSource& source = levels.source;
    const TLevelSetContents& contents = levels.contents;
    const size_t first = levels.first, last = levels.last;
    const TSolverOptions& options = levels.options;
    std::vector<std::string> lines;
    if (!ReadSourceLines(args[0], lines)) {
        return Fail("cannot read " + args[0]);
    }
    // From the last level up, so the line numbers of the earlier ones stay right.
    for (size_t n = last; n-- > first;) {
        const auto start = std::chrono::steady_clock::now();
        const TSolverResult result = SolveLevel(*contents.levels[n], options);
        if (result.result != TSolverResult::SOLVED) {
            return Fail(Where(args[0], source, n) + "no proven par (the solver answers " +
                        std::string(result.ResultName()) + "); nothing is written");
        }
        TLevelSourceLevel level = source.levels[n];
        level.par = result.moves;
        level.solution = result.solution;
        level.deep = level.deep || SecondsSince(start) > kDeepProofSeconds;
        RewriteSourceLevel(lines, source, n, level, false);
        std::cout << Where(args[0], source, n) << "par " << result.moves
                  << (level.deep ? " (deep)" : "") << "\n";
        std::cout.flush();
    }
    if (!WriteSourceLines(args[0], lines)) {
        return Fail("cannot write " + args[0]);
    }
    return 0;
}

bool ReadSourceLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!ReadFile(path, text)) {
        return false;
    }
    std::istringstream in(text);
    std::string line;
    lines.clear();
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return true;
}

bool WriteSourceLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return WriteFileAtomic(path, out);
}

void RewriteSourceLevel(std::vector<std::string>& lines, const TLevelSource& source, size_t n,
                        const TLevelSourceLevel& level, bool grids) {
    const size_t head = size_t(source.levels[n].line) - 1;  // the "level" line
    const size_t end =
        n + 1 < source.levels.size() ? size_t(source.levels[n + 1].line) - 1 : lines.size();
    // The level as the writer puts it, without its "level" line: par, solution, deep, and
    // with the grids also parrot, keys and the grids themselves.
    std::vector<std::string> added, grid;
    {
        std::string text;
        WriteLevelSourceLevel(text, level);
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "par" || word == "solution" || word == "deep") {
                added.push_back(line);
            } else if (!grids) {
                break;
            } else if (word == "parrot" || word == "key") {
                added.push_back(line);
            } else {
                grid.push_back(line);
            }
        }
    }
    // Everything else the designer wrote (comments, blank lines) stays in its order, and the
    // grids stand where they stood.
    std::vector<std::string> body = added;
    for (size_t l = head + 1; l < end; ++l) {
        std::istringstream words(lines[l]);
        std::string word;
        words >> word;
        const bool header = word == "game" || word == "floor" || word == "coins";
        if (word == "par" || word == "solution" || word == "deep" ||
            (grids && (word == "parrot" || word == "key" || header))) {
            if (grids && header) {
                body.insert(body.end(), grid.begin(), grid.end());
                l += size_t(TLevel::HEIGHT);
            }
            continue;
        }
        body.push_back(lines[l]);
    }
    lines.erase(lines.begin() + std::ptrdiff_t(head + 1), lines.begin() + std::ptrdiff_t(end));
    lines.insert(lines.begin() + std::ptrdiff_t(head + 1), body.begin(), body.end());
}

// level hint FILE INDEX [MOVE...] [--json] [--seconds S]: the next move of a shortest way
// from the position after the moves, "lost" when none is left, "unknown" when the budget
// ran out. A refused move exits 2 as level play does.
int RunLevelHint(const std::vector<std::string>& args) {
    const char* usage = "usage: level hint FILE INDEX [MOVE...] [--json] [--seconds S]";
    int index = 0;
    if (args.size() < 2 || !TUtilString::ParseInt(args[1], index)) {
        return Fail(usage, 2);
    }
    bool json = false;
    double seconds = 2.0;
    std::vector<std::string> moves(args.begin(), args.begin() + 2);
    for (size_t n = 2; n < args.size(); ++n) {
        if (args[n] == "--json") {
            json = true;
        } else if (args[n] == "--seconds") {
            if (n + 1 >= args.size() || !ParseSeconds(args[n + 1], seconds)) {
                return Fail(usage, 2);
            }
            ++n;
        } else {
            moves.push_back(args[n]);
        }
    }
    TLevelPlay play;
    std::string error;
    if (!OpenLevelPlay(play, args[0], index, error)) {
        return Fail(error);
    }
    TProvenPars proven;
    const TParWay* way = proven.Find(args[0], index);
    if (const int code = PlayMoveList(play, moves, 2); code >= 0) {
        return code;
    }
    const TBoardState position = CounselPosition(play.Level());
    TCounsel counsel;
    if (way == nullptr || !way->Advise(position, counsel)) {
        counsel = SearchCounsel(position, seconds);
    }
    if (json) {
        std::cout << counsel.Json() << "\n";
        return 0;
    }
    switch (counsel.kind) {
        case TCounsel::HINT:
            std::cout << "hint: " << counsel.move << " (" << counsel.remaining
                      << (counsel.remaining == 1 ? " move" : " moves") << " to go:";
            for (const std::string& move : counsel.solution) {
                std::cout << " " << move;
            }
            std::cout << ")\n";
            break;
        case TCounsel::LOST:
            std::cout << "lost: the level can no longer be completed\n";
            break;
        case TCounsel::COMPLETE:
            std::cout << "complete: nothing left to do\n";
            break;
        case TCounsel::UNKNOWN:
            std::cout << "unknown: no answer within " << seconds << " seconds\n";
            break;
    }
    return 0;
}
