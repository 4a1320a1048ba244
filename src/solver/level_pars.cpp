/*
 * Reads and writes the pars file line by line. WriteLevelPars emits the comment lines, the format
 * line, then one level line per entry in index order; ParseLevelPars reads the same layout back,
 * stopping at the first bad line with PATH:LINE and an emptied result. LevelParsPath derives the
 * file's name from the set's, and LevelFingerprint hashes a level's saved record so entries for
 * changed levels can be recognised.
 */
#include "solver/level_pars.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "app/byte_stream.h"
#include "app/util_string.h"
#include "rules/level.h"
#include "rules/move.h"

namespace {
constexpr const char* MAGIC = "bilgewind-pars 1";
// More levels or moves than any set holds: a line beyond this is damage, not a level.
constexpr int MAX_LEVELS = 100000;
constexpr int MAX_PAR = 10000;

// Splits on any whitespace, so runs of spaces or tabs between fields are allowed and no word is
// empty.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Accepts 1 to 16 lowercase hex digits only; uppercase, a prefix or a sign fail. For example "ff"
// gives 255, and sixteen digits cannot overflow 64 bits.
bool ParseHex64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 16) {
        return false;
    }
    uint64_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            return false;
        }
        value = value * 16 + uint64_t(digit);
    }
    out = value;
    return true;
}
}  // namespace

std::string LevelParsPath(const std::string& levelSetPath) {
    const std::string suffix = ".cbl";
    // The name must be longer than the suffix: "set.cbl" gives "set.par", while ".cbl" alone
    // becomes ".cbl.par".
    if (levelSetPath.size() > suffix.size() &&
        levelSetPath.compare(levelSetPath.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return levelSetPath.substr(0, levelSetPath.size() - suffix.size()) + ".par";
    }
    return levelSetPath + ".par";
}

std::string WriteLevelPars(const TLevelPars& pars, const std::string& comment) {
    std::ostringstream out;
    std::istringstream lines(comment);
    std::string line;
    // Each comment line gets its own "# " prefix so a multi-line comment stays skippable on
    // reading; an empty comment adds nothing.
    while (std::getline(lines, line)) {
        out << "# " << line << "\n";
    }
    out << MAGIC << "\n";
    for (const auto& [index, entry] : pars.levels) {
        char fingerprint[20];
        // Zero-padded to 16 lowercase hex digits, just what ParseHex64 accepts; 20 bytes hold the
        // 16 digits and the terminator.
        std::snprintf(fingerprint, sizeof fingerprint, "%016" PRIx64, entry.fingerprint);
        out << "level " << index << " record " << fingerprint << " par " << entry.par
            << " solution";
        for (const std::string& move : entry.solution) {
            out << " " << move;
        }
        out << "\n";
    }
    return out.str();
}

bool ParseLevelPars(const std::string& text, const std::string& path, TLevelPars& out,
                    std::string& error) {
    out.levels.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool magic = false;
    // Every failure reports the current line number and leaves out empty.
    auto fail = [&](const std::string& why) {
        error = path + ":" + std::to_string(number) + ": " + why;
        out.levels.clear();
        return false;
    };
    while (std::getline(in, line)) {
        number += 1;
        // Drops a trailing carriage return so CRLF files parse; the MAGIC comparison below uses
        // the stripped line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> words = Words(line);
        // A line whose first word starts with '#' is a comment even after leading spaces; words[0]
        // is never empty because Words skips whitespace.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (!magic) {
            // The whole line must equal MAGIC exactly, so extra spaces around it fail.
            if (line != MAGIC) {
                return fail("not a pars file (the first line should read \"" + std::string(MAGIC) +
                            "\")");
            }
            magic = true;
            continue;
        }
        int index = 0;
        TLevelPar entry;
        // Seven words is the minimum, so a level with an empty solution passes this check.
        if (words.size() < 7 || words[0] != "level" || words[2] != "record" || words[4] != "par" ||
            words[6] != "solution") {
            return fail("expected \"level N record HEX par N solution MOVE...\"");
        }
        if (!TUtilString::ParseInt(words[1], index) || index < 0 || index >= MAX_LEVELS) {
            return fail("bad level number \"" + words[1] + "\"");
        }
        if (!ParseHex64(words[3], entry.fingerprint)) {
            return fail("bad record fingerprint \"" + words[3] + "\"");
        }
        if (!TUtilString::ParseInt(words[5], entry.par) || entry.par < 0 || entry.par > MAX_PAR) {
            return fail("bad par \"" + words[5] + "\"");
        }
        // Each move is checked with TMove::Parse but stored as its original text.
        for (size_t n = 7; n < words.size(); ++n) {
            TMove move;
            if (!TMove::Parse(words[n], move)) {
                return fail("not a move: \"" + words[n] + "\"");
            }
            entry.solution.push_back(words[n]);
        }
        // emplace refuses a second entry for the same index, and fail then clears everything read
        // so far.
        if (!out.levels.emplace(index, std::move(entry)).second) {
            return fail("level " + words[1] + " is listed twice");
        }
    }
    if (!magic) {
        number = 1;
        return fail("empty pars file");
    }
    return true;
}

uint64_t LevelFingerprint(const TLevel& level) {
    TByteStream stream;
    level.Save(stream);
    // Hashes the bytes Save writes, one at a time with an xor then a multiply, so a change
    // anywhere in the saved record is very likely to change the fingerprint.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : stream.Data()) {
        hash ^= uint8_t(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}
