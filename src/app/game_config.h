// The distribution settings of data/game.ini: splash screens, publisher logo, social links.
// Read once on first use and never written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ini_reader.h"

class TGameConfig {
  public:
    static constexpr const char* FILE_NAME = "data/game.ini";

    static TGameConfig& GetInstance();
    // Forgets the instance so the next GetInstance reads the file again (tests).
    static void Reset();

    explicit TGameConfig(const std::string& file = FILE_NAME);

    // The keys of [SplashScreens] in file order; the section must exist.
    std::vector<const TUtilIniKey*> GetSplashScreenKeys() const;
    bool UseSocialFeatures() const;
    bool AreShareFeaturesActive() const;
    bool IsPublisherLogoEnabled() const;
    std::string GetPublisherLogoImage() const;
    std::string GetPublisherLogoUrl() const;
    std::string GetFacebookProfileUrl() const;
    std::string GetTwitterProfileUrl() const;
    std::string GetTwitterShareUrl(const std::string& message) const;
    std::string GetFacebookShareUrl(const std::string& headline, const std::string& subheadline,
                                    const std::string& description,
                                    const std::string& message) const;

    // The captain's counsel, [Hints]: coins a hint costs, and how long a search may take.
    // A missing or unreadable value keeps the default.
    static constexpr int DEFAULT_HINT_PRICE = 5;
    static constexpr double DEFAULT_HINT_SECONDS = 2.0;
    int GetHintPrice() const;
    double GetHintSeconds() const;

    std::unique_ptr<TUtilIniReader> ini;  // null when the file could not be opened

  private:
    const TUtilIniReader& Ini() const;
    std::string Value(const std::string& section, const std::string& key) const;
    bool Flag(const std::string& section, const std::string& key) const;

    std::string file;
};

// Percent-encodes text (ISO 8859-1, sent as UTF-8) for a URL's query part.
std::string UrlEncode(const std::string& latin1);
// The platform's text-to-integer conversion: the leading integer, 0 when there is none.
int TextToInt(const std::string& text);
