// Only the platform layer may talk to SDL; everything above it must run on the interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(Layering, NothingAbovePlatformIncludesSdl) {
    const fs::path src = fs::path(BILGEWIND_SOURCE_DIR) / "src";
    const std::regex sdlInclude(R"(^\s*#\s*include\s*[<"]SDL)");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), src);
        if (*relative.begin() == "platform") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_FALSE(std::regex_search(line, sdlInclude)) << relative << ": " << line;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
