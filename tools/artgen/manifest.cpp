/*
 * Turns the art manifest into a list of TArtEntry records and throws on the first bad line, naming
 * the file and line. On each line, a '#' comment is cut off first and blank lines are skipped. The
 * rest must be a path, seven fixed fields and then any number of recipe arguments. Both paths must
 * be relative and stay inside their folders, a path may appear only once, and for image entries
 * the frame grid must match the picture size.
 */
#include "manifest.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// Rejects empty and absolute paths, any backslash, and any empty, "." or ".." segment. So "a//b"
// and "../x" fail while "gfx/a.png" passes.
bool SafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<TArtEntry> ReadArtManifest(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read the art manifest " + file);
    }
    std::vector<TArtEntry> entries;
    std::set<std::string> seen;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        // A '#' anywhere ends the line, so neither path nor arguments can contain '#'.
        const auto hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream line(text);
        TArtEntry entry;
        entry.line = lineNumber;
        // A line with no word left is skipped, but it still counts toward lineNumber, so error
        // messages match the file.
        if (!(line >> entry.path)) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(file + ":" + std::to_string(lineNumber) + ": " + why);
        };
        if (!(line >> entry.width >> entry.height >> entry.frameWidth >> entry.frameHeight >>
              entry.frames >> entry.recipe >> entry.source)) {
            fail("expected: path width height frame-width frame-height frames recipe source");
        }
        std::string arg;
        while (line >> arg) {
            entry.args.push_back(arg);
        }
        if (!SafeRelativePath(entry.path) || !SafeRelativePath(entry.source)) {
            fail("paths must stay inside their folders");
        }
        if (!seen.insert(entry.path).second) {
            fail(entry.path + " is listed twice");
        }
        if (entry.IsImage()) {
            if (entry.width <= 0 || entry.height <= 0 || entry.frameWidth <= 0 ||
                entry.frameHeight <= 0 || entry.frames <= 0) {
                fail("sizes and frames must be positive");
            }
            // Example: a 100x60 picture of 20x20 frames has 5 columns and 3 rows. The check then
            // allows 11 to 15 frames, because the first two rows must be full. A 100x20 strip must
            // hold exactly 5.
            const int columns = entry.width / entry.frameWidth;
            const int rows = entry.height / entry.frameHeight;
            // Whole frames only; only the last row may end early (a one-row strip is full).
            const bool fits =
                entry.width % entry.frameWidth == 0 && entry.height % entry.frameHeight == 0 &&
                columns * rows >= entry.frames && columns * (rows - 1) < entry.frames &&
                (rows > 1 || columns == entry.frames);
            if (!fits) {
                fail("the frames do not fill the picture");
            }
        }
        entries.push_back(entry);
    }
    return entries;
}
