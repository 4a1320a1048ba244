// bilgewind-tool level pars|hint: writes the proven pars that travel beside a compiled
// level set, and gives the captain's counsel for a position, as the game does.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/util_string.h"
#include "commands.h"
#include "game/level.h"
#include "game/level_counsel.h"
#include "game/level_pars.h"
#include "game/level_play.h"
#include "game/level_set_file.h"
#include "game/level_solver.h"
#include "game/level_source.h"
#include "game/proven_pars.h"
#include "game/tile.h"
#include "platform/stream.h"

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

// level pars SRC.txt -o FILE.par [--seconds S]: proves every level of the source and writes
// its par and one solution; nothing is written when a level cannot be proven, its recorded
// par is off, or its solution does not replay on the compiled level in exactly its par.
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
    TTile::Init();
    TLevelSource source;
    int code = 0;
    if (!ReadSource(args[0], source, code)) {
        return code;
    }
    // Prove the levels as the game will read them: from the compiled set.
    const TLevelSetContents contents = ParseLevelSet(CompileLevelSource(source));
    TLevelPars pars;
    for (size_t n = 0; n < contents.levels.size(); ++n) {
        const TLevel& level = *contents.levels[n];
        const std::string where =
            args[0] + ": level " + std::to_string(n) + " (\"" + source.levels[n].title + "\"): ";
        const TSolverResult result = SolveLevel(level, options);
        if (result.result != TSolverResult::SOLVED) {
            return Fail(where + "no proven par (the solver answers " +
                        std::string(result.ResultName()) + ")");
        }
        if (source.levels[n].par > 0 && source.levels[n].par != result.moves) {
            return Fail(where + "the source records par " + std::to_string(source.levels[n].par) +
                        ", the solver proves " + std::to_string(result.moves));
        }
        TLevelPar entry;
        entry.fingerprint = LevelFingerprint(level);
        entry.par = result.moves;
        entry.solution = result.solution;
        TParWay way;
        std::string why;
        if (!way.Build(level, entry, why)) {
            return Fail(where + "the solution does not replay: " + why);
        }
        pars.levels[int(n)] = std::move(entry);
    }
    const std::string comment =
        "Proven pars of " + source.islandName + ", written by the build from " + BaseName(args[0]) +
        " (bilgewind-tool level pars); do not edit.\n"
        "level INDEX record FINGERPRINT par MOVES solution MOVE... (see src/game/level_pars.h)";
    if (!WriteFileAtomic(args[2], WriteLevelPars(pars, comment))) {
        return Fail("cannot write " + args[2]);
    }
    return 0;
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
    if (!play.Open(args[0], index, error)) {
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
