// Every visible text is looked up by section and key in the current language file.
// English is the reference: at start-up every other language must have all of its keys.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ini_reader.h"

class TLanguage {
  public:
    // Throws "Key <section> -> <key> not found!" when missing.
    const TUtilIniKey& Get(const std::string& section, const std::string& key) const;
    // A file that cannot be opened leaves the language without a reader; a syntax error
    // throws the reader's message.
    void Load(const std::string& languageFile);

    std::unique_ptr<TUtilIniReader> lan;
    std::string file;
};

class TLocalization {
  public:
    static constexpr const char* ENGLISH_FILE = "lang/english.lang";
    static constexpr const char* GERMAN_FILE = "lang/deutsch.lang";

    static TLocalization& GetInstance();
    // Forgets every language (tests).
    static void Reset();

    void addLanguage(const std::string& languageFile, bool isDefault);
    void setLanguage(const std::string& languageFile);
    void SetDefaultLanguage(const std::string& languageFile);
    const TUtilIniKey& Get(const std::string& section, const std::string& key) const;
    // One line "<section>/<key> not available in language <file>" for every key of the
    // default language that another language lacks: sections and keys in file order,
    // languages in ascending path order.
    std::vector<std::string> FindMissingKeys() const;
    // Writes the missing keys and "Language File invalid!" to standard output and returns
    // false when a key is missing; the caller then ends the game (exit code 0).
    bool Validate() const;

    const TLanguage* CurrentLanguage() const { return currentLanguage; }
    const std::string& CurrentFile() const;

    std::map<std::string, std::unique_ptr<TLanguage>> languages;
    TLanguage* currentLanguage = nullptr;
    TLanguage* defaultLanguage = nullptr;

  private:
    TLanguage& Find(const std::string& languageFile) const;
};

// The lookup every text of the game goes through: a copy of the language's key, so what a
// caller assigns fills its own text and never shows up in another caller's.
TUtilIniKey GetLocalizedKey(const std::string& section, const std::string& key);
