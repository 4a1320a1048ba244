/*
 * Holds one lazily created localization. Languages are kept by file path, each owning its parsed
 * reader, along with pointers to the current and default languages. Get looks keys up in the
 * current language, and GetLocalizedKey hands out copies. FindMissingKeys checks every other
 * language against the default. A private exception type lets it count only lookup misses as
 * missing keys.
 */
#include "app/localization.h"

#include <iostream>
#include <stdexcept>

#include "platform/text_encoding.h"

namespace {

std::unique_ptr<TLocalization>& Instance() {
    static std::unique_ptr<TLocalization> instance;
    return instance;
}

// Only the lookup's own "not found" error means a missing key; anything else is a fault.
class TKeyNotFound : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

const TUtilIniKey& Lookup(const TLanguage& language, const std::string& section,
                          const std::string& key) {
    // A language whose file could not be opened throws a plain runtime_error rather than
    // TKeyNotFound. FindMissingKeys then passes it on instead of listing keys as missing.
    if (!language.lan) {
        throw std::runtime_error("Language file " + language.file + " not found!");
    }
    const TUtilIniSection* found = language.lan->GetSection(section);
    TUtilIniKey* item = found != nullptr ? found->FindKey(key) : nullptr;
    if (item == nullptr) {
        throw TKeyNotFound("Key " + section + " -> " + key + " not found!");
    }
    return *item;
}

}  // namespace

const TUtilIniKey& TLanguage::Get(const std::string& section, const std::string& key) const {
    return Lookup(*this, section, key);
}

void TLanguage::Load(const std::string& languageFile) {
    file = languageFile;
    // The reader is null when the file cannot be opened. A syntax error escapes from here before
    // addLanguage touches the map.
    lan = TUtilIniReader::Load(languageFile);
}

TLocalization& TLocalization::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TLocalization>();
    }
    return *instance;
}

void TLocalization::Reset() {
    Instance().reset();
}

void TLocalization::addLanguage(const std::string& languageFile, bool isDefault) {
    auto language = std::make_unique<TLanguage>();
    language->Load(languageFile);
    TLanguage* added = language.get();
    // When the path is already present, the old language is destroyed at the assignment below. The
    // current and default pointers are moved to the new one before that happens, so neither is
    // left dangling.
    auto [slot, inserted] = languages.try_emplace(languageFile, nullptr);
    if (!inserted) {
        // The same file added again replaces the old one; keep no pointer to it.
        if (currentLanguage == slot->second.get()) {
            currentLanguage = added;
        }
        if (defaultLanguage == slot->second.get()) {
            defaultLanguage = added;
        }
    }
    slot->second = std::move(language);
    // isDefault makes the file both the current and the default language.
    if (isDefault) {
        setLanguage(languageFile);
        SetDefaultLanguage(languageFile);
    }
}

TLanguage& TLocalization::Find(const std::string& languageFile) const {
    const auto found = languages.find(languageFile);
    if (found == languages.end()) {
        // Selecting a file that has not been added throws.
        throw std::runtime_error("Language " + languageFile + " not found!");
    }
    return *found->second;
}

void TLocalization::setLanguage(const std::string& languageFile) {
    currentLanguage = &Find(languageFile);
}

void TLocalization::SetDefaultLanguage(const std::string& languageFile) {
    defaultLanguage = &Find(languageFile);
}

const std::string& TLocalization::CurrentFile() const {
    // A static empty string keeps the returned reference valid when no language is set.
    static const std::string none;
    return currentLanguage != nullptr ? currentLanguage->file : none;
}

const TUtilIniKey& TLocalization::Get(const std::string& section, const std::string& key) const {
    if (currentLanguage == nullptr) {
        throw std::runtime_error("No language set!");
    }
    return currentLanguage->Get(section, key);
}

std::vector<std::string> TLocalization::FindMissingKeys() const {
    std::vector<std::string> missing;
    if (defaultLanguage == nullptr) {
        return missing;
    }
    // A default language without a reader throws rather than reporting nothing.
    if (!defaultLanguage->lan) {
        throw std::runtime_error("Language file " + defaultLanguage->file + " not found!");
    }
    for (const auto& section : defaultLanguage->lan->sections) {
        for (const auto& key : section->keys) {
            // Languages are checked in ascending path order, for every key of every default
            // section.
            for (const auto& [path, language] : languages) {
                if (language.get() == defaultLanguage) {
                    continue;
                }
                try {
                    Lookup(*language, section->name, key->name);
                } catch (const TKeyNotFound&) {
                    missing.push_back(section->name + "/" + key->name +
                                      " not available in language " + path);
                }
            }
        }
    }
    return missing;
}

bool TLocalization::Validate() const {
    const std::vector<std::string> missing = FindMissingKeys();
    for (const std::string& line : missing) {
        // Names are ISO 8859-1 bytes, so each line is converted to UTF-8 for output.
        std::cout << Latin1ToUtf8(line) << "\n";
    }
    if (!missing.empty()) {
        std::cout << "Language File invalid!" << std::endl;
    }
    return missing.empty();
}

TUtilIniKey GetLocalizedKey(const std::string& section, const std::string& key) {
    // The copy lets a caller Assign parameters without changing the stored key.
    return TLocalization::GetInstance().Get(section, key);
}
