// The bytes of the profile file: version, current id, the profile records, the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/user_profile.h"

struct TProfileFileContents {
    int32_t version = 0;
    int32_t currentId = 0;
    std::vector<std::unique_ptr<TUserProfile>> profiles;
    TProfileSettings settings;
};

// Reads a whole profile file. Every count and length is checked against what is left.
// Throws TProfileDataError naming the first damaged place; a version other than the current
// one is refused the same way.
void ReadProfileFile(const std::string& bytes, TProfileFileContents& out);

std::string WriteProfileFile(int32_t currentId,
                             const std::vector<std::unique_ptr<TUserProfile>>& profiles,
                             const TProfileSettings& settings);
