// The game's INI dialect: language files and data/game.ini. Sections and keys keep file
// order, lookups ignore letter case, and the first line the reader cannot accept stops it
// with a fixed message. Text is one byte per character (ISO 8859-1).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class TStream;

class TUtilIniKey {
  public:
    TUtilIniKey(std::string keyName, std::string keyValue);

    // Fills the placeholder "{name}" of this key object; the value stays until replaced.
    // Language texts are handed out as copies (GetLocalizedKey), so a filling never leaks
    // into another caller's text.
    TUtilIniKey& Assign(const std::string& parameter, const std::string& text);
    TUtilIniKey& Assign(const std::string& parameter, long long number);
    // The value with its placeholders filled, parameters taken in ascending name order.
    std::string str() const;

    std::string name;
    std::string value;
    std::map<std::string, std::string> parameters;
};

class TUtilIniSection {
  public:
    explicit TUtilIniSection(std::string sectionName) : name(std::move(sectionName)) {}

    // The first key of this name (letter case ignored), or null.
    TUtilIniKey* FindKey(const std::string& keyName) const;
    void AddKey(std::unique_ptr<TUtilIniKey> key);

    std::string name;
    std::vector<std::unique_ptr<TUtilIniKey>> keys;

  private:
    std::unordered_map<std::string, TUtilIniKey*> firstByName;  // lowered name
};

// A syntax error keeps the reader's fixed message as its text; where it stopped is beside it
// for the one who must find it (the file once it is known, and the line from 1).
class TUtilIniSyntaxError : public std::runtime_error {
  public:
    explicit TUtilIniSyntaxError(const char* message) : std::runtime_error(message) {}
    std::string file;
    int line = 0;
    // "file:line: message", the way the player needs it to mend the file.
    std::string Located() const;
};

class TUtilIniReader {
  public:
    // "" when the section or key is missing.
    std::string GetValue(const std::string& section, const std::string& key) const;
    // Throws "Key <section> -> <key> not found!" when missing.
    TUtilIniKey& getKey(const std::string& section, const std::string& key) const;
    TUtilIniSection* GetSection(const std::string& sectionName) const;

    // Null when the file cannot be opened; a syntax error throws its message. The stream is
    // closed in every case.
    static std::unique_ptr<TUtilIniReader> Load(const std::string& path);
    static std::unique_ptr<TUtilIniReader> Load(TStream& stream);
    // The same grammar over text already in memory (never null).
    static std::unique_ptr<TUtilIniReader> Parse(const std::string& text);

    // Filled by the loader, in file order, duplicates kept.
    std::vector<std::unique_ptr<TUtilIniSection>> sections;

  private:
    void IndexSections();
    std::unordered_map<std::string, TUtilIniSection*> firstByName;  // lowered name
};

// Lowers A-Z and the accented capitals of ISO 8859-1, the way every name lookup compares.
std::string IniLower(const std::string& text);
