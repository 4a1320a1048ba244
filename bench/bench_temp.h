// Scratch files of a benchmark run: one folder per process, gone when the program ends.
#pragma once

#include <filesystem>
#include <string>

#include "unique_temp_dir.h"

inline const std::string& BenchTempDir() {
    struct TFolder {
        std::string path = MakeUniqueTempDir("bilgewind-bench");
        ~TFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const TFolder folder;
    return folder.path;
}
