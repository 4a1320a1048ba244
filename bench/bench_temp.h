// Scratch files of a benchmark run: one folder per process under the temporary directory,
// so runs side by side never overwrite each other's files; it goes when the program ends.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

inline const std::string& BenchTempDir() {
    struct TFolder {
        std::string path;
        TFolder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "bilgewind-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                std::perror(("cannot make the benchmark folder " + pattern).c_str());
                std::abort();
            }
            path = pattern;
        }
        ~TFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const TFolder folder;
    return folder.path;
}
