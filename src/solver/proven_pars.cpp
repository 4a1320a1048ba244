/*
 * Gives each level set's proven pars on demand. Load reads a set's pars file once and caches the
 * outcome, good or bad, under the set's path. Find then checks one level at a time: it reads the
 * set's levels when the first level with a record is asked for, compares fingerprints and replays
 * the stored way through TParWay::Build. Each verdict is cached, so a level warns at most once.
 * Par is Find reduced to a number.
 */
#include "solver/proven_pars.h"

#include <iostream>

#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/level.h"
#include "rules/level_set_file.h"

TProvenPars& TProvenPars::GetInstance() {
    static TProvenPars instance;
    return instance;
}

TProvenPars::TSet& TProvenPars::Load(const std::string& levelSetPath) {
    const auto found = sets.find(levelSetPath);
    if (found != sets.end()) {
        return found->second;
    }
    // The set goes into the map before its file is read, so a failed read or parse is remembered
    // as unusable and reported once only.
    TSet& set = sets[levelSetPath];
    set.parsPath = LevelParsPath(levelSetPath);
    std::string text;
    std::string error;
    if (!ReadFile(set.parsPath, text)) {
        std::cerr << set.parsPath << ": cannot read the proven pars; " << levelSetPath
                  << " is played without\n";
    } else if (!ParseLevelPars(text, set.parsPath, set.pars, error)) {
        std::cerr << error << "; " << levelSetPath << " is played without proven pars\n";
    } else {
        set.usable = true;
    }
    return set;
}

const TParWay* TProvenPars::Find(const std::string& levelSetPath, int index) {
    TSet& set = Load(levelSetPath);
    if (!set.usable) {
        return nullptr;
    }
    const auto checked = set.ways.find(index);
    if (checked != set.ways.end()) {
        return checked->second ? &*checked->second : nullptr;
    }
    // The slot is made empty before any check, so every early return below leaves a remembered no;
    // the pointer returned later points into the map and stays valid until Forget.
    std::optional<TParWay>& way = set.ways[index];
    const auto entry = set.pars.levels.find(index);
    if (entry == set.pars.levels.end()) {
        return nullptr;
    }
    if (!set.levels) {
        set.levels = std::make_shared<TLevelSetContents>();
        ReadLevelSet(levelSetPath, *set.levels);
    }
    if (index < 0 || index >= int(set.levels->levels.size())) {
        return nullptr;
    }
    const TLevel& level = *set.levels->levels[size_t(index)];
    const std::string where = set.parsPath + ": level " + std::to_string(index) + ": ";
    if (LevelFingerprint(level) != entry->second.fingerprint) {
        std::cerr << where << "the level has changed since its par was proven; no par for it\n";
        return nullptr;
    }
    TParWay built;
    std::string why;
    if (!built.Build(level, entry->second, why)) {
        std::cerr << where << why << "; no par for it\n";
        return nullptr;
    }
    way = std::move(built);
    return &*way;
}

int TProvenPars::Par(const std::string& levelSetPath, int index) {
    const TParWay* way = Find(levelSetPath, index);
    return way != nullptr ? way->par : -1;
}
