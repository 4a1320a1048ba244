// Feeds arbitrary bytes to the font module as ".suc" metrics, as ".dat" metrics and as an
// auto-sized character list, each against one small glyph sheet, then measures and draws
// every glyph. Damaged metrics must load what is whole, never crash, never read or copy
// outside the sheet, and never allocate by a size taken from the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/image.h"
#include "platform/platform.h"
#include "platform/sdl_platform.h"
#include "platform/stream.h"
#include "text/chaos_font.h"

namespace {

// A private folder with the sheet, removed again when the run ends.
struct TWorkDir {
    std::string path;
    ~TWorkDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::string WorkDir() {
    static const TWorkDir dir = [] {
        char pattern[] = "/tmp/bilgewind-suc-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::abort();
        }
        const std::string path = made;
        TPixmap sheet(64, 32);  // sixteen 8 x 8 cells with a little ink in each
        for (int y = 0; y < sheet.height; ++y) {
            for (int x = 0; x < sheet.width; ++x) {
                sheet.At(x, y)[3] = uint8_t((x * 7 + y * 3) % 5 == 0 ? 255 : 0);
            }
        }
        SavePng(path + "/sheet.png", sheet);
        if (!HasPlatform()) {
            InstallSdlPlatform(true);
        }
        return TWorkDir{path};
    }();
    return dir.path;
}

void Exercise(const std::shared_ptr<TChaosFont>& font) {
    if (!font) {
        return;
    }
    auto imageFont = std::make_shared<TImageFont>(font, 0);
    TPlatform& gfx = Platform();
    gfx.SetImageFont(imageFont);
    std::string all;
    for (int code = 1; code < 256; ++code) {
        all.push_back(char(code));
    }
    gfx.TextWidth(all);
    gfx.DrawText(all, 10, 10);
    gfx.SetImageFont(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = WorkDir();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string sheet = dir + "/sheet.png";
    if (!WriteFileAtomic(dir + "/metrics", bytes)) {
        return 0;
    }
    Exercise(
        TChaosFont::Load(sheet, 0, 0, 0, dir + "/metrics", 1, IMAGE_MASKED, TChaosFont::FLAG_SUC));
    Exercise(
        TChaosFont::Load(sheet, 0, 0, 0, dir + "/metrics", 1, IMAGE_MASKED, TChaosFont::FLAG_DAT));
    // The first bytes pick a cell size for an auto-sized sheet; the rest is its characters.
    const int cell = size > 0 ? data[0] % 80 - 8 : 8;
    Exercise(TChaosFont::Load(sheet, cell, cell, cell, bytes, 1, 0,
                              TChaosFont::FLAG_AUTO_SIZED | (size > 1 ? data[1] & 1 : 0)));
    return 0;
}
