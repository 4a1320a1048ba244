/*
 * Parses the INI dialect one line at a time into a reader that owns its sections and keys in file
 * order. TIniParser appends each section and adds key lines to the latest one. Once all lines are
 * read, Parse builds case-insensitive indexes in which the first of any duplicate name wins. A
 * syntax error is thrown with a fixed message: Parse stamps the line number on it, and Load adds
 * the path and prints it before rethrowing. Keys can carry named parameters, which str()
 * substitutes into "{name}" placeholders.
 */
#include "app/ini_reader.h"

#include <iostream>
#include <stdexcept>

#include "app/util_string.h"
#include "platform/stream.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. For example, "a" to "aa" turns "a" into "aa" and stops. An empty `from` would
// match at every position, so it returns unchanged.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

[[noreturn]] void Fail(const char* message) {
    throw TUtilIniSyntaxError(message);
}

class TIniParser {
  public:
    explicit TIniParser(TUtilIniReader& target) : reader(target) {}

    // Leading blanks are stripped, but a section header after them is rejected. A line made only
    // of blanks is left as it is and goes on to KeyLine.
    void Line(std::string line) {
        if (!line.empty() && IsBlank(line[0])) {
            const size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos) {
                line.erase(0, first);
                if (line[0] == '[') {
                    Fail("Sections can't begin with white spaces.");
                }
            }
        }
        // A ';' opens a comment only in the first column or after a blank, so "key=a;b" is an
        // error rather than a cut value.
        if (const size_t semi = line.find(';'); semi != std::string::npos) {
            if (semi > 0 && !IsBlank(line[semi - 1])) {
                Fail("Expected spacing character before ';'.");
            }
            line.erase(semi);
        }
        if (line.empty()) {
            return;
        }
        if (line[0] == '[') {
            SectionLine(line);
        } else {
            KeyLine(line);
        }
    }

  private:
    // The name is the text between '[' and the first ']'; anything after the ']' is ignored. "[]"
    // gives an empty name.
    void SectionLine(const std::string& line) {
        size_t close = std::string::npos;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == ']') {
                close = i;
                break;
            }
            if (IsBlank(line[i])) {
                Fail("Sectionnames can't contain white spaces.");
            }
        }
        if (close == std::string::npos) {
            Fail("Expected ']'.");
        }
        // For "[Main]", close is 5, so substr(1, 4) gives "Main".
        auto section = std::make_unique<TUtilIniSection>(line.substr(1, close - 1));
        current = section.get();
        reader.sections.push_back(std::move(section));
    }

    // The name ends at the first '=' or at a single blank before it. "key = v" gives end 4, name
    // "key" and value "v". "key  = v" and "ke y=v" fail, because a second non-'=' character comes
    // after the blank mark.
    void KeyLine(const std::string& line) {
        if (current == nullptr) {
            Fail("Expected '[Section]' before.");
        }
        if (line[0] == '=') {
            Fail("Expected '='.");
        }
        // A blank in the very first place leaves the end mark at 0, which still counts as
        // unset: that is why one or two blanks alone make an empty key and three do not.
        size_t end = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '=') {
                end = i;
                break;
            }
            if (end != 0) {
                Fail("Keynames can't contain white spaces.");
            }
            if (IsBlank(line[i])) {
                end = i;
            }
        }
        std::string name;
        for (size_t i = 0; i < end; ++i) {
            if (!IsBlank(line[i])) {
                name.push_back(line[i]);
            }
        }
        // The value is trimmed, and "~n" becomes a real line break.
        std::string value = end + 1 < line.size() ? TUtilString::Trim(line.substr(end + 1)) : "";
        ReplaceAll(value, "~n", "\n");
        current->AddKey(std::make_unique<TUtilIniKey>(std::move(name), std::move(value)));
    }

    TUtilIniReader& reader;
    TUtilIniSection* current = nullptr;
};

}  // namespace

// Upper-case ASCII and the ISO 8859-1 capitals 0xC0 to 0xDE move up by 32; for example, 0xC4
// becomes 0xE4. 0xD7 is skipped because it is not a letter.
std::string IniLower(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) {
            c = static_cast<char>(u + 32);
        }
    }
    return lowered;
}

// --- TUtilIniKey ---

TUtilIniKey::TUtilIniKey(std::string keyName, std::string keyValue)
    : name(std::move(keyName)), value(std::move(keyValue)) {}

// Assigning the same parameter again overwrites the earlier text.
TUtilIniKey& TUtilIniKey::Assign(const std::string& parameter, const std::string& text) {
    parameters[parameter] = text;
    return *this;
}

TUtilIniKey& TUtilIniKey::Assign(const std::string& parameter, long long number) {
    return Assign(parameter, std::to_string(number));
}

// Parameters are applied in ascending name order, so text inserted by an earlier one can still be
// filled by a later one. With a = "{b}" and b = "x", "{a}" becomes "x".
std::string TUtilIniKey::str() const {
    std::string text = value;
    for (const auto& [parameter, replacement] : parameters) {
        ReplaceAll(text, "{" + parameter + "}", replacement);
    }
    return text;
}

// --- TUtilIniSection ---

TUtilIniKey* TUtilIniSection::FindKey(const std::string& keyName) const {
    const auto found = firstByName.find(IniLower(keyName));
    return found == firstByName.end() ? nullptr : found->second;
}

void TUtilIniSection::AddKey(std::unique_ptr<TUtilIniKey> key) {
    // try_emplace leaves an existing entry alone, so the first key of a name stays the one found,
    // while every duplicate is still kept in keys.
    firstByName.try_emplace(IniLower(key->name), key.get());
    keys.push_back(std::move(key));
}

// --- TUtilIniReader ---

TUtilIniSection* TUtilIniReader::GetSection(const std::string& sectionName) const {
    const auto found = firstByName.find(IniLower(sectionName));
    return found == firstByName.end() ? nullptr : found->second;
}

// This must run after every section is in place; until it does, GetSection finds nothing.
void TUtilIniReader::IndexSections() {
    firstByName.clear();
    for (const auto& section : sections) {
        firstByName.try_emplace(IniLower(section->name), section.get());
    }
}

std::string TUtilIniReader::GetValue(const std::string& section, const std::string& key) const {
    const TUtilIniSection* found = GetSection(section);
    const TUtilIniKey* item = found != nullptr ? found->FindKey(key) : nullptr;
    // This returns the raw value, with placeholders left unfilled.
    return item != nullptr ? item->value : "";
}

TUtilIniKey& TUtilIniReader::getKey(const std::string& section, const std::string& key) const {
    const TUtilIniSection* found = GetSection(section);
    TUtilIniKey* item = found != nullptr ? found->FindKey(key) : nullptr;
    if (item == nullptr) {
        throw std::runtime_error("Key " + section + " -> " + key + " not found!");
    }
    return *item;
}

std::string TUtilIniSyntaxError::Located() const {
    // For example, "lang/english.lang:12: Expected ']'.", or "12: Expected ']'." when no file is
    // set.
    return (file.empty() ? "" : file + ":") + std::to_string(line) + ": " + what();
}

// Lines end at '\n' or NUL, and '\r' is dropped, so CRLF files read the same. A last line without
// a line end is still parsed.
std::unique_ptr<TUtilIniReader> TUtilIniReader::Parse(const std::string& text) {
    auto reader = std::make_unique<TUtilIniReader>();
    TIniParser parser(*reader);
    std::string line;
    int lineNumber = 1;
    // Only a syntax error gets the line number; the same exception object is rethrown.
    auto parseLine = [&] {
        try {
            parser.Line(std::move(line));
        } catch (TUtilIniSyntaxError& error) {
            error.line = lineNumber;
            throw;
        }
    };
    for (const char c : text) {
        if (c == '\n' || c == '\0') {
            parseLine();
            // After the move, the contents of line are unspecified, so it is cleared before
            // collecting the next line.
            line.clear();
            ++lineNumber;
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!line.empty()) {
        parseLine();
    }
    reader->IndexSections();
    return reader;
}

std::unique_ptr<TUtilIniReader> TUtilIniReader::Load(TStream& stream) {
    if (!stream.IsOpen()) {
        return nullptr;
    }
    const std::vector<uint8_t> data = stream.ReadAll();
    // The stream is closed before parsing, so it is closed even when a syntax error is thrown.
    stream.Close();
    try {
        return Parse(std::string(data.begin(), data.end()));
    } catch (TUtilIniSyntaxError& error) {
        // The message itself stays the fixed text; where it stopped goes beside it.
        error.file = stream.Path();
        std::cerr << error.Located() << "\n";
        throw;
    }
}

std::unique_ptr<TUtilIniReader> TUtilIniReader::Load(const std::string& path) {
    // Anything that is not a regular file gives null before any attempt to open it.
    if (FileType(path) != FILETYPE_FILE) {
        return nullptr;
    }
    TStream stream;
    if (!stream.Open(path, "r")) {
        return nullptr;
    }
    return Load(stream);
}
