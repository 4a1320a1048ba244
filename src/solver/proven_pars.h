// The proven pars of the level sets in play, read from each set's pars file on first use and
// checked level by level against the set: a level whose record changed since its par was
// proven, or whose stored solution does not replay to completion in exactly its par, has no
// proven par. A missing or damaged file leaves the whole set without; why goes to stderr,
// once per set.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "solver/level_counsel.h"
#include "solver/level_pars.h"

struct TLevelSetContents;

class TProvenPars {
  public:
    // The game's own; the level tool and tests make their own.
    static TProvenPars& GetInstance();

    // The proven way through level `index` (from 0) of the set at `levelSetPath`, or null.
    const TParWay* Find(const std::string& levelSetPath, int index);
    // Its par, -1 when there is none.
    int Par(const std::string& levelSetPath, int index);
    // Reads the files again on next use (after the editor saved a set; tests).
    void Forget() { sets.clear(); }

  private:
    struct TSet {
        bool usable = false;
        std::string parsPath;
        TLevelPars pars;
        std::map<int, std::optional<TParWay>> ways;  // checked levels
        std::shared_ptr<TLevelSetContents> levels;   // read once, when first needed
    };
    TSet& Load(const std::string& levelSetPath);

    std::map<std::string, TSet> sets;
};
