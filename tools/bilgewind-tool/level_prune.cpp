// bilgewind-tool level prune: takes away, one at a time, every wall, block, floor feature and
// item whose absence leaves the par and the solvability as they are, and writes the pruned
// level back into its source. What stays is what the puzzle needs.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/util_string.h"
#include "commands.h"
#include "rules/level.h"
#include "rules/level_source.h"
#include "rules/tile.h"
#include "solver/level_solver.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

using TCell = std::tuple<int, int, int>;  // layer, x, y

// What may be taken away: one cell, or several that only work together (a pair of
// teleporters, a whole kind of piece).
struct TCandidate {
    std::string what;
    std::vector<TCell> cells;
};

const char* KindName(int id) {
    if (id >= TTile::WALL && id <= TTile::WALL_LAST) {
        return "wall";
    }
    if (TTile::IsArrow(id)) {
        return "arrow";
    }
    switch (id) {
        case TTile::MOVABLE_BLOCK:
            return "block";
        case TTile::MONKEY_TILE:
            return "monkey";
        case TTile::SKULL:
            return "skull";
        case TTile::TELEPORTER:
            return "teleporter";
        case TTile::DYNAMITE:
            return "dynamite";
        case TTile::PAINT_POT:
            return "paint pot";
        case TTile::ICE:
            return "ice";
        case TTile::HAMMER:
            return "hammer";
        case TTile::STOPPER:
            return "stopper";
        case TTile::BRUSH:
            return "brush";
        case TTile::ROTATOR:
            return "rotator";
        case TTile::GOLDEN_FIELD:
            return "golden field";
        case TTile::SPIKE_BASE:
        case TTile::SPIKE_ACTIVATED:
            return "spike";
        default:
            return "piece";
    }
}

std::string At(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

struct TPruneOptions {
    TSolverOptions solver;
    bool pieces = false;     // also whole kinds, and single pieces of a triple
    bool keepFrame = false;  // the outer ring of walls stays
    bool dryRun = false;     // report only
    std::set<std::pair<int, int>> keep;
};

bool ParseOptions(const std::vector<std::string>& args, size_t from, TPruneOptions& o) {
    o.solver.maxSeconds = 60;
    for (size_t n = from; n < args.size(); ++n) {
        const std::string& name = args[n];
        if (name == "--pieces") {
            o.pieces = true;
            continue;
        }
        if (name == "--keep-frame") {
            o.keepFrame = true;
            continue;
        }
        if (name == "--dry-run") {
            o.dryRun = true;
            continue;
        }
        if (n + 1 >= args.size()) {
            return false;
        }
        const std::string& value = args[++n];
        int number = 0;
        if (name == "--keep") {
            const size_t comma = value.find(',');
            int x = 0, y = 0;
            if (comma == std::string::npos || !TUtilString::ParseInt(value.substr(0, comma), x) ||
                !TUtilString::ParseInt(value.substr(comma + 1), y) || x < 0 || x >= TLevel::WIDTH ||
                y < 0 || y >= TLevel::HEIGHT) {
                return false;
            }
            o.keep.insert({x, y});
        } else if (name == "--seconds") {
            char* end = nullptr;
            o.solver.maxSeconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || o.solver.maxSeconds <= 0 ||
                o.solver.maxSeconds > 3600) {
                return false;
            }
        } else if (name == "--nodes" && TUtilString::ParseInt(value, number) && number > 0) {
            o.solver.maxNodes = number;
        } else {
            return false;
        }
    }
    return true;
}

// Every element of the level the prune may try to take away, in reading order; coins, hint
// tiles and the cells the designer keeps are never among them.
std::vector<TCandidate> Candidates(const TLevelSourceLevel& level, const TPruneOptions& o) {
    std::vector<TCandidate> out;
    std::vector<TCell> teleporters;
    std::vector<std::vector<TCell>> kinds(24);
    for (int y = 0; y < TLevel::HEIGHT; ++y) {
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            if (o.keep.count({x, y}) != 0) {
                continue;
            }
            for (const int layer : {G, F}) {
                const int id = level.cells[size_t(layer)][size_t(x)][size_t(y)];
                if (id < 0 || id == TTile::HINT_TILE) {
                    continue;
                }
                const bool frame =
                    x == 0 || y == 0 || x == TLevel::WIDTH - 1 || y == TLevel::HEIGHT - 1;
                if (id >= TTile::WALL && id <= TTile::WALL_LAST && frame && o.keepFrame) {
                    continue;
                }
                if (id < 24) {
                    kinds[size_t(id)].push_back({layer, x, y});
                    continue;
                }
                if (id == TTile::TELEPORTER) {
                    teleporters.push_back({layer, x, y});
                }
                out.push_back({std::string(KindName(id)) + " at " + At(x, y), {{layer, x, y}}});
            }
        }
    }
    // A lone teleporter leads nowhere: the pair may only matter together.
    if (teleporters.size() == 2) {
        out.push_back({"both teleporters", teleporters});
    }
    if (o.pieces) {
        for (int id = 0; id < 24; ++id) {
            const auto& cells = kinds[size_t(id)];
            if (cells.empty()) {
                continue;
            }
            const char symbol = LevelSourceSymbol(G, id);
            // A kind goes whole, or a piece of three or more goes alone: the rest still match.
            out.push_back({"every piece '" + std::string(1, symbol) + "'", cells});
            if (cells.size() >= 3) {
                for (const TCell& cell : cells) {
                    out.push_back({"piece '" + std::string(1, symbol) + "' at " +
                                       At(std::get<1>(cell), std::get<2>(cell)),
                                   {cell}});
                }
            }
        }
    }
    return out;
}

bool Present(const TLevelSourceLevel& level, const TCandidate& c) {
    for (const auto& [layer, x, y] : c.cells) {
        if (level.cells[size_t(layer)][size_t(x)][size_t(y)] < 0) {
            return false;
        }
    }
    return true;
}

TLevelSourceLevel Without(const TLevelSourceLevel& level, const TCandidate& c) {
    TLevelSourceLevel out = level;
    for (const auto& [layer, x, y] : c.cells) {
        out.cells[size_t(layer)][size_t(x)][size_t(y)] = -1;
        out.keys.erase({layer, x, y});
    }
    return out;
}

bool HasGoal(const TLevelSourceLevel& level) {
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            if (TTile::DestroyedRequiredId(level.cells[size_t(G)][size_t(x)][size_t(y)]) ||
                level.cells[size_t(F)][size_t(x)][size_t(y)] == TTile::GOLDEN_FIELD) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

// level prune SRC.txt INDEX [--seconds S] [--nodes N] [--pieces] [--keep-frame] [--keep X,Y]...
// [--dry-run]: tries the level without each element, keeps every removal that leaves it
// solvable in the same par, and passes again until nothing more goes. A search that runs out
// of budget keeps its element. The level's par and solution are written anew with the grids;
// comments stay.
int RunLevelPrune(const std::vector<std::string>& args) {
    const char* usage =
        "usage: level prune SRC.txt INDEX [--seconds S] [--nodes N] [--pieces] [--keep-frame] "
        "[--keep X,Y]... [--dry-run]";
    int index = 0;
    TPruneOptions o;
    if (args.size() < 2 || !TUtilString::ParseInt(args[1], index) || !ParseOptions(args, 2, o)) {
        return Fail(usage, 2);
    }
    TTile::Init();
    TLevelSource source;
    int code = 0;
    if (!ReadSource(args[0], source, code)) {
        return code;
    }
    if (index < 0 || size_t(index) >= source.levels.size()) {
        return Fail("level " + args[1] + " is not in the source");
    }
    TLevelSourceLevel level = source.levels[size_t(index)];
    const std::string where = args[0] + ": level " + args[1] + " (\"" + level.title + "\"): ";
    TSolverResult best = SolveLevel(*level.Build(), o.solver);
    if (best.result != TSolverResult::SOLVED) {
        return Fail(where + "no proven par to keep (the solver answers " +
                    std::string(best.ResultName()) + "); nothing is written");
    }
    const int par = best.moves;
    std::cout << where << "par " << par << "\n";
    int removed = 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (const TCandidate& c : Candidates(level, o)) {
            if (!Present(level, c)) {
                continue;
            }
            const TLevelSourceLevel without = Without(level, c);
            if (!HasGoal(without)) {
                continue;
            }
            const TSolverResult tried = SolveLevel(*without.Build(), o.solver);
            std::cout << "  " << c.what << ": ";
            if (tried.result == TSolverResult::SOLVED && tried.moves == par) {
                std::cout << "removed (par stays " << par << ")\n";
                level = without;
                best = tried;
                ++removed;
                changed = true;
            } else if (tried.result == TSolverResult::SOLVED) {
                std::cout << "matters (par " << tried.moves << " without it)\n";
            } else if (tried.result == TSolverResult::UNSOLVABLE) {
                std::cout << "matters (unsolvable without it)\n";
            } else {
                std::cout << "kept (no answer within the budget)\n";
            }
            std::cout.flush();
        }
    }
    std::cout << where << removed << (removed == 1 ? " element" : " elements") << " removed, par "
              << par << "\n";
    if (o.dryRun || removed == 0) {
        return 0;
    }
    // The pruned level's own proof: its answer, and whether it has become a deep one.
    const auto start = std::chrono::steady_clock::now();
    best = SolveLevel(*level.Build(), o.solver);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (best.result != TSolverResult::SOLVED || best.moves != par) {
        return Fail(where + "the pruned level no longer proves par " + std::to_string(par) +
                    "; nothing is written");
    }
    level.par = par;
    level.solution = best.solution;
    level.deep = level.deep || seconds > kDeepProofSeconds;
    std::vector<std::string> lines;
    if (!ReadSourceLines(args[0], lines)) {
        return Fail("cannot read " + args[0]);
    }
    RewriteSourceLevel(lines, source, size_t(index), level, true);
    if (!WriteSourceLines(args[0], lines)) {
        return Fail("cannot write " + args[0]);
    }
    return 0;
}
