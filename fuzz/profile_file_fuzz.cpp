// The profile file reader on arbitrary bytes: it must refuse or accept without crash, hang
// or unbounded allocation, and whatever it accepts must survive a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/profile_file.h"
#include "player/profile_json.h"
#include "player/user_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TProfileFileContents contents;
    try {
        ReadProfileFile(bytes, contents);
    } catch (const TProfileDataError&) {
        TUserProfile::Reset();
        return 0;
    }
    const std::string json = ProfileFileToJson(contents);
    const std::string written =
        WriteProfileFile(contents.currentId, contents.profiles, contents.settings);
    contents.profiles.clear();
    TProfileFileContents again;
    try {
        ReadProfileFile(written, again);
    } catch (const TProfileDataError&) {
        std::abort();  // the game could not read what it wrote
    }
    if (ProfileFileToJson(again) != json) {
        std::abort();
    }
    again.profiles.clear();
    TUserProfile::Reset();
    return 0;
}
