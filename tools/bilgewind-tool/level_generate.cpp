// bilgewind-tool level generate: proposes random boards, keeps those the solver proves with
// an optimum in the wanted range, and prints them as level source, easiest first.
#include <algorithm>
#include <array>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/util_string.h"
#include "commands.h"
#include "rules/level.h"
#include "rules/level_source.h"
#include "rules/tile.h"
#include "solver/level_solver.h"
#include "solver/level_stats.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;
constexpr int C = TLevel::LAYER_COINS;

bool IsWall(int id) {
    return id >= TTile::WALL && id <= TTile::WALL_LAST;
}

struct TGenerateOptions {
    unsigned seed = 1;
    int count = 10;
    int minMoves = 3;
    int maxMoves = 6;
    int shapes = 3;
    int walls = 8;
    int64_t nodes = 4000;
    int tries = 400;
    int climb = 0;  // mutation steps that try to lengthen each board's answer
    // Filters by the level's figures (level stats): -1 leaves them off.
    int maxRandomPercent = -1;  // random play may complete at most this share
    int maxOpenings = -1;       // at most this many first actions keep par
    int playouts = 200;
    // Pieces and floor features too stand mirrored left to right, like the inner walls.
    bool mirror = false;
    std::vector<std::string> features;
};

class TBoardMaker {
  public:
    explicit TBoardMaker(unsigned seed) : random(seed) {}

    TLevelSourceLevel Make(const TGenerateOptions& o) {
        TLevelSourceLevel level;
        cells = &level.cells;
        const int wall = TTile::WALL + Pick(0, 4);
        // A frame with a gap here and there, and walls inside mirrored left to right: a
        // board that looks built, not spilled.
        for (int i = 0; i < 10; ++i) {
            const bool gapTop = Pick(0, 6) == 0, gapSide = Pick(0, 6) == 0;
            for (const auto& [x, y, gap] : {std::tuple{i, 0, gapTop},
                                            {9 - i, 0, gapTop},
                                            {i, 9, false},
                                            {9 - i, 9, false},
                                            {0, i, gapSide},
                                            {9, i, gapSide}}) {
                if (!gap) {
                    Set(G, x, y, wall);
                }
            }
        }
        for (int n = Pick(o.walls / 4, o.walls / 2); n > 0; --n) {
            int x = 0, y = 0;
            if (FreeCell(x, y, false) && Get(G, 9 - x, y) < 0) {
                Set(G, x, y, wall);
                Set(G, 9 - x, y, wall);
            }
        }
        std::vector<int> shapes;
        for (int k = 0; k < 12; ++k) {
            shapes.push_back(k);
        }
        std::shuffle(shapes.begin(), shapes.end(), random);
        for (int s = 0; s < o.shapes; ++s) {
            const int id = 2 * shapes[size_t(s)] + Pick(0, 1);
            int n = Pick(0, 3) == 0 ? 3 : 2;
            if (o.mirror) {
                // A mirrored pair; the third of a triple has no twin and stands anywhere.
                PlaceMirrored(G, id);
                n -= 2;
            }
            for (; n > 0; --n) {
                PlaceFree(G, id);
            }
        }
        mirrorFloor = o.mirror;
        for (const std::string& f : o.features) {
            Feature(f, level, shapes[size_t(o.shapes)]);
        }
        mirrorFloor = false;
        return level;
    }

    // One small change of a board: a mirrored pair of inner walls comes or goes, or a piece
    // or a feature moves to another free cell. Frame cells and hint tiles stay.
    void Mutate(TLevelSourceLevel& level, int maxInnerWalls) {
        cells = &level.cells;
        const int kind = Pick(0, 9);
        int x = Pick(1, 8), y = Pick(1, 8);
        if (kind < 4) {
            const int id = Get(G, x, y);
            if (IsWall(id)) {
                Set(G, x, y, -1);
                if (IsWall(Get(G, 9 - x, y))) {
                    Set(G, 9 - x, y, -1);
                }
            } else if (id < 0 && Get(F, x, y) < 0 && Get(G, 9 - x, y) < 0 && Get(F, 9 - x, y) < 0 &&
                       InnerWalls() + 2 <= maxInnerWalls) {
                Set(G, x, y, FrameWall());
                Set(G, 9 - x, y, FrameWall());
            }
            return;
        }
        const int layer = kind < 8 ? G : F;
        std::vector<std::pair<int, int>> movable;
        for (int cx = 1; cx < 9; ++cx) {
            for (int cy = 1; cy < 9; ++cy) {
                const int id = Get(layer, cx, cy);
                if (id >= 0 && !IsWall(id) && id != TTile::HINT_TILE &&
                    level.keys.count({layer, cx, cy}) == 0) {
                    movable.emplace_back(cx, cy);
                }
            }
        }
        if (movable.empty() || !FreeCell(x, y, true)) {
            return;
        }
        const auto [fx, fy] = movable[size_t(Pick(0, int(movable.size()) - 1))];
        const int id = Get(layer, fx, fy);
        // A thing with a twin across the middle moves with it, so the board stays mirrored.
        const bool twin = mirror && fx != 9 - fx && Get(layer, 9 - fx, fy) == Mirrored(id) &&
                          level.keys.count({layer, 9 - fx, fy}) == 0;
        if (twin &&
            (Get(G, 9 - x, y) >= 0 || (layer == F && Get(F, 9 - x, y) >= 0) || x == 9 - x)) {
            return;
        }
        Set(layer, fx, fy, -1);
        if (twin) {
            Set(layer, 9 - fx, fy, -1);
            Set(layer, 9 - x, y, Mirrored(id));
        }
        Set(layer, x, y, id);
    }

    bool mirror = false;  // Mutate keeps twins together

  private:
    int InnerWalls() const {
        int n = 0;
        for (int x = 1; x < 9; ++x) {
            for (int y = 1; y < 9; ++y) {
                n += IsWall(Get(G, x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    int FrameWall() const {
        for (int i = 0; i < 10; ++i) {
            if (IsWall(Get(G, i, 9))) {
                return Get(G, i, 9);
            }
        }
        return TTile::WALL;
    }
    int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); }
    void Set(int layer, int x, int y, int id) {
        (*cells)[size_t(layer)][size_t(x)][size_t(y)] = id;
    }
    int Get(int layer, int x, int y) const { return (*cells)[size_t(layer)][size_t(x)][size_t(y)]; }

    // A random cell free on the game layer (and on the floor when asked), inside the frame.
    bool FreeCell(int& x, int& y, bool floorToo) {
        for (int n = 0; n < 200; ++n) {
            x = Pick(1, 8);
            y = Pick(1, 8);
            if (Get(G, x, y) < 0 && (!floorToo || Get(F, x, y) < 0)) {
                return true;
            }
        }
        return false;
    }
    void PlaceFree(int layer, int id) {
        if (mirrorFloor && layer == F) {
            PlaceMirrored(layer, id);
            return;
        }
        int x = 0, y = 0;
        if (FreeCell(x, y, layer == F)) {
            Set(layer, x, y, id);
        }
    }
    // The kind seen in the mirror: arrows to the side turn round.
    static int Mirrored(int id) {
        return id == TTile::RIGHT_ARROW  ? TTile::LEFT_ARROW
               : id == TTile::LEFT_ARROW ? TTile::RIGHT_ARROW
                                         : id;
    }
    // The thing and its mirror image across the middle, on cells free on that layer.
    void PlaceMirrored(int layer, int id) {
        int x = 0, y = 0;
        for (int n = 0; n < 50; ++n) {
            if (FreeCell(x, y, layer == F) && Get(G, 9 - x, y) < 0 &&
                (layer != F || Get(F, 9 - x, y) < 0)) {
                Set(layer, x, y, id);
                Set(layer, 9 - x, y, Mirrored(id));
                return;
            }
        }
    }
    // A cell holding a piece, for things that go under one.
    bool PieceCell(int& x, int& y) {
        for (int n = 0; n < 200; ++n) {
            x = Pick(1, 8);
            y = Pick(1, 8);
            if (TTile::DestroyedRequiredId(Get(G, x, y)) && Get(F, x, y) < 0) {
                return true;
            }
        }
        return false;
    }

    void Feature(const std::string& f, TLevelSourceLevel& level, int spareShape) {
        int x = 0, y = 0;
        if (f == "arrows") {
            for (int n = Pick(1, 3); n > 0; --n) {
                PlaceFree(F, TTile::RIGHT_ARROW + Pick(0, 3));
            }
        } else if (f == "teleporters") {
            PlaceFree(F, TTile::TELEPORTER);
            PlaceFree(F, TTile::TELEPORTER);
        } else if (f == "ice" && PieceCell(x, y)) {
            Set(F, x, y, TTile::ICE);
            PlaceFree(G, Get(G, x, y));  // frozen pieces take two matches: give it a third

        } else if (f == "golden") {
            if (PieceCell(x, y)) {
                Set(F, x, y, TTile::GOLDEN_FIELD);
            }
            PlaceFree(F, TTile::GOLDEN_FIELD);
        } else if (f == "coins") {
            for (int n = Pick(2, 5); n > 0; --n) {
                if (FreeCell(x, y, false)) {
                    Set(C, x, y, TTile::COIN);
                }
            }
        } else if (f == "paint") {
            PlaceFree(F, TTile::PAINT_POT);
        } else if (f == "monkey") {
            PlaceFree(G, TTile::MONKEY_TILE);
            PlaceFree(G, TTile::MONKEY_TILE);
        } else if (f == "spikes") {
            PlaceFree(F, TTile::SPIKE_BASE);
        } else if (f == "stopper") {
            PlaceFree(G, TTile::STOPPER);
        } else if (f == "dynamite") {
            PlaceFree(G, TTile::DYNAMITE);
        } else if (f == "skull") {
            PlaceFree(G, TTile::SKULL);
        } else if (f == "hammer") {
            PlaceFree(G, TTile::HAMMER);
            PlaceFree(G, 2 * spareShape);  // a lone piece for it
        } else if (f == "brush") {
            PlaceFree(G, TTile::BRUSH);
        } else if (f == "rotator") {
            PlaceFree(G, TTile::ROTATOR);
            PlaceFree(F, TTile::RIGHT_ARROW + Pick(0, 3));
        } else if (f == "block") {
            PlaceFree(G, TTile::MOVABLE_BLOCK);
        } else if (f == "parrot") {
            level.parrot = true;
        }
    }

    std::mt19937 random;
    std::array<std::array<std::array<int, 10>, 10>, 3>* cells = nullptr;
    bool mirrorFloor = false;
};

bool ParseOptions(const std::vector<std::string>& args, TGenerateOptions& o) {
    for (size_t n = 0; n < args.size(); ++n) {
        if (args[n] == "--mirror") {
            o.mirror = true;
            continue;
        }
        if (n + 1 >= args.size()) {
            return false;
        }
        const std::string& name = args[n];
        const std::string& value = args[++n];
        int number = 0;
        if (name == "--features") {
            std::istringstream in(value);
            std::string f;
            while (std::getline(in, f, ',')) {
                o.features.push_back(f);
            }
            continue;
        }
        if (!TUtilString::ParseInt(value, number) || number < 0) {
            return false;
        }
        if (name == "--seed") {
            o.seed = unsigned(number);
        } else if (name == "--count") {
            o.count = number;
        } else if (name == "--min-moves") {
            o.minMoves = number;
        } else if (name == "--max-moves") {
            o.maxMoves = number;
        } else if (name == "--shapes") {
            o.shapes = std::clamp(number, 1, 11);
        } else if (name == "--walls") {
            o.walls = number;
        } else if (name == "--nodes") {
            o.nodes = number;
        } else if (name == "--tries") {
            o.tries = number;
        } else if (name == "--climb") {
            o.climb = number;
        } else if (name == "--max-random") {
            o.maxRandomPercent = number;
        } else if (name == "--max-openings") {
            o.maxOpenings = number;
        } else if (name == "--playouts") {
            o.playouts = number;
        } else {
            return false;
        }
    }
    return true;
}
}  // namespace

int RunLevelGenerate(const std::vector<std::string>& args) {
    TGenerateOptions o;
    if (!ParseOptions(args, o)) {
        std::cerr
            << "usage: level generate [--seed N] [--count N] [--min-moves N] "
               "[--max-moves N] [--shapes N] [--walls N] [--nodes N] [--tries N] "
               "[--climb N] [--max-random PERCENT] [--max-openings N] [--playouts N] [--mirror] "
               "[--features arrows,teleporters,ice,golden,coins,paint,monkey,spikes,"
               "stopper,dynamite,skull,hammer,brush,rotator,block,parrot]\n";
        return 2;
    }
    TTile::Init();
    TBoardMaker maker(o.seed);
    maker.mirror = o.mirror;
    TSolverOptions solver;
    solver.maxNodes = o.nodes;
    solver.maxMoves = o.maxMoves;
    struct TKept {
        TLevelSourceLevel level;
        TSolverResult result;
    };
    std::vector<TKept> kept;
    // Keep a level only when its answer takes thought: more than one way to start.
    auto good = [](const TSolverResult& r) {
        return r.result == TSolverResult::SOLVED && r.startBranching >= 4;
    };
    for (int t = 0; t < o.tries && int(kept.size()) < o.count; ++t) {
        TLevelSourceLevel level = maker.Make(o);
        TSolverResult result = SolveLevel(*level.Build(), solver);
        std::cerr << "try " << t << ": " << result.ResultName() << " " << result.moves << " moves, "
                  << result.nodes << " positions\n";
        // Hill climbing: a change that keeps the board solvable within the budget and does
        // not shorten its answer is taken, so the board drifts along plateaus towards longer
        // answers. The budget keeps every kept board quick to prove.
        // A board not yet solvable wanders freely until it is.
        auto score = [&](const TSolverResult& r) { return good(r) ? r.moves : -1; };
        for (int step = 0; step < o.climb && result.moves < o.maxMoves; ++step) {
            TLevelSourceLevel next = level;
            maker.Mutate(next, o.walls);
            const TSolverResult tried = SolveLevel(*next.Build(), solver);
            if (score(tried) >= score(result)) {
                if (tried.moves > result.moves) {
                    std::cerr << "  step " << step << ": " << tried.moves << " moves, "
                              << tried.nodes << " positions\n";
                }
                level = std::move(next);
                result = tried;
            }
        }
        if (!good(result) || result.moves < o.minMoves) {
            continue;
        }
        std::string figures;
        if (o.maxRandomPercent >= 0 || o.maxOpenings >= 0) {
            // The figures of level stats, from the same engine: random play must fail and
            // few openings may keep par.
            TLevelStatsOptions statsOptions;
            statsOptions.solver = solver;
            statsOptions.playouts = o.playouts;
            statsOptions.seed = o.seed;
            const TLevelStats stats =
                ComputeLevelStats(level.Build()->CaptureState(), statsOptions);
            if ((o.maxRandomPercent >= 0 &&
                 stats.playoutsCompleted * 100 > o.maxRandomPercent * stats.playouts) ||
                (o.maxOpenings >= 0 &&
                 (stats.firstMovesKeepingPar < 0 || stats.firstMovesKeepingPar > o.maxOpenings))) {
                std::cerr << "  dropped: random play completes " << stats.playoutsCompleted
                          << " of " << stats.playouts << ", " << stats.firstMovesKeepingPar
                          << " openings keep par\n";
                continue;
            }
            figures = ", random " + std::to_string(stats.playoutsCompleted) + "/" +
                      std::to_string(stats.playouts) + ", " +
                      std::to_string(stats.firstMovesKeepingPar) + " openings keep par";
        }
        level.par = result.moves;
        level.title = "generated " + std::to_string(o.seed) + "/" + std::to_string(t) + ", " +
                      std::to_string(result.nodes) + " positions" + figures + ", solution " + [&] {
                          std::string s;
                          for (const auto& m : result.solution) {
                              s += (s.empty() ? "" : " ") + m;
                          }
                          return s;
                      }();
        kept.push_back({std::move(level), result});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) {
        return a.result.moves < b.result.moves;
    });
    std::string out;
    for (const TKept& k : kept) {
        out += "\n";
        WriteLevelSourceLevel(out, k.level);
    }
    std::cout << out;
    return 0;
}
