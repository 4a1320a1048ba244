// bilgewind-tool profile dump FILE | profile check FILE
#include <iostream>

#include "commands.h"
#include "platform/stream.h"
#include "player/profile_file.h"
#include "player/profile_json.h"
#include "player/user_profile.h"

namespace {
// Reads the file into contents; prints why it cannot and gives false.
bool ReadContents(const std::string& path, TProfileFileContents& contents) {
    // There are two failure paths, an unreadable file and a TProfileDataError from parsing. Each
    // prints its reason and gives false; exceptions of other types pass up to the caller.
    std::string bytes;
    if (!ReadFile(path, bytes)) {
        std::cerr << "bilgewind-tool: cannot read " << path << "\n";
        return false;
    }
    try {
        ReadProfileFile(bytes, contents);
    } catch (const TProfileDataError& error) {
        std::cerr << "bilgewind-tool: " << path << ": " << error.what() << "\n";
        return false;
    }
    return true;
}
}  // namespace

int RunProfileCommand(const std::vector<std::string>& args) {
    // Exactly two arguments are accepted, dump or check followed by the path; anything else exits
    // with 2.
    if (args.size() != 2 || (args[0] != "dump" && args[0] != "check")) {
        std::cerr << "Usage: bilgewind-tool profile dump FILE\n"
                     "       bilgewind-tool profile check FILE\n";
        return 2;
    }
    TProfileFileContents contents;
    const bool good = ReadContents(args[1], contents);
    if (good && args[0] == "dump") {
        std::cout << ProfileFileToJson(contents);
    } else if (good) {
        // Check prints a count with the plural only where needed, as in "1 profile" or "3
        // profiles".
        std::cout << args[1] << ": ok, " << contents.profiles.size() << " profile"
                  << (contents.profiles.size() == 1 ? "" : "s") << "\n";
    }
    // This cleanup runs on every path, even after a failed read, before 0 or 1 is returned.
    contents.profiles.clear();
    TUserProfile::Reset();
    return good ? 0 : 1;
}
