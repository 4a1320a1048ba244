// The proven pars of a level set: the fewest moves of each level, as the solver proved them
// when the set was built, with one solution each. They travel beside the set as NAME.par
// next to NAME.cbl; a set without one (edited or foreign) simply has no proven par.
//
// The file is text, one byte per character:
//
//     # comment lines and blank lines are skipped
//     bilgewind-pars 1
//     level 0 record 5d1c09a3e4f27b10 par 1 solution 2,7,R
//     level 1 record ... par 2 solution 4,1,D 4,8,U
//
// "record" is the fingerprint of the level's record in the set (LevelFingerprint), so a
// level changed since the file was written loses its par instead of showing a wrong one;
// the solution is in the notation of level play (X,Y,D / X,Y / X,Y>TX,TY), clicks and item
// uses included, and holds exactly par slides.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TLevel;

struct TLevelPar {
    uint64_t fingerprint = 0;
    int par = 0;
    std::vector<std::string> solution;

    bool operator==(const TLevelPar&) const = default;
};

struct TLevelPars {
    std::map<int, TLevelPar> levels;  // by 0-based level index
};

// "default.cbl" -> "default.par" (any other name gets ".par" added).
std::string LevelParsPath(const std::string& levelSetPath);

std::string WriteLevelPars(const TLevelPars& pars, const std::string& comment);
// False on damage, with `error` as "PATH:LINE: why"; `out` is then empty.
bool ParseLevelPars(const std::string& text, const std::string& path, TLevelPars& out,
                    std::string& error);

// Fingerprint of the level's record as the set stores it.
uint64_t LevelFingerprint(const TLevel& level);
