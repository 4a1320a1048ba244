// A new folder of its own under the temporary directory ($TMPDIR), named PREFIX-XXXXXX, for
// the scratch files of one test or benchmark process: runs side by side never meet.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

inline std::string MakeUniqueTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(("cannot make the folder " + pattern).c_str());
        std::abort();
    }
    return pattern;
}
