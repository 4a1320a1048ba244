/*
 * Lazily builds one TGameConfig from data/game.ini and answers typed queries against it. Most
 * getters go through Ini, which throws when the file could not be loaded. The hint getters read
 * the reader directly and fall back to their defaults when the file or the value is missing or out
 * of range. Share links are templates from the file, and their placeholders are filled with
 * percent-encoded texts. Reset drops the instance, so the next GetInstance loads the file again.
 */
#include "app/game_config.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "app/util_string.h"
#include "platform/text_encoding.h"

namespace {

// A function-local static holding a unique_ptr, so Reset can destroy the instance and GetInstance
// can create a fresh one.
std::unique_ptr<TGameConfig>& Instance() {
    static std::unique_ptr<TGameConfig> instance;
    return instance;
}

// pos moves past the inserted text, so a replacement that contains the placeholder itself is not
// replaced again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

// A lenient atoi. It skips spaces and tabs, reads one sign, then reads digits up to the first
// non-digit. "  -12ab" gives -12 and "abc" gives 0.
int TextToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at every digit keeps the accumulator from overflowing. "99999999999" gives
        // 2147483647, and its negative gives -2147483647.
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return int(negative ? -value : value);
}

std::string UrlEncode(const std::string& latin1) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // Each UTF-8 byte is tested on its own, so a non-ASCII letter becomes two escapes: é (Latin-1
    // 0xE9) becomes "%C3%A9".
    for (const char c : Latin1ToUtf8(latin1)) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || u == '-' || u == '_' || u == '.' || u == '~') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            // High nibble, then low nibble: a space (0x20) becomes "%20".
            encoded.push_back(hex[u >> 4]);
            encoded.push_back(hex[u & 15]);
        }
    }
    return encoded;
}

TGameConfig& TGameConfig::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TGameConfig>();
    }
    return *instance;
}

void TGameConfig::Reset() {
    Instance().reset();
}

TGameConfig::TGameConfig(const std::string& configFile)
    : ini(TUtilIniReader::Load(configFile)), file(configFile) {}

const TUtilIniReader& TGameConfig::Ini() const {
    if (!ini) {
        throw std::runtime_error("File " + file + " not found!");
    }
    return *ini;
}

std::string TGameConfig::Value(const std::string& section, const std::string& key) const {
    return Ini().GetValue(section, key);
}

// A stored "256" therefore reads as off and "257" as on.
bool TGameConfig::Flag(const std::string& section, const std::string& key) const {
    // Kept as a byte, like every stored flag: only the low eight bits count.
    return static_cast<uint8_t>(TextToInt(Value(section, key))) != 0;
}

int TGameConfig::GetHintPrice() const {
    // Reads ini directly rather than through Ini(), so a missing file gives the default instead of
    // throwing.
    const std::string text = ini ? ini->GetValue("Hints", "price") : "";
    int price = 0;
    // A failed parse or a value outside 0..100000 falls back to 5, so "-3" gives 5 while "0" makes
    // hints free.
    return TUtilString::ParseInt(text, price) && price >= 0 && price <= 100000 ? price
                                                                               : DEFAULT_HINT_PRICE;
}

double TGameConfig::GetHintSeconds() const {
    const std::string text = ini ? ini->GetValue("Hints", "seconds") : "";
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // *end == '\0' rejects trailing text, so "1.5s" gives 2.0. The range is (0, 600], so "0" also
    // gives 2.0.
    return !text.empty() && *end == '\0' && seconds > 0 && seconds <= 600 ? seconds
                                                                          : DEFAULT_HINT_SECONDS;
}

std::vector<const TUtilIniKey*> TGameConfig::GetSplashScreenKeys() const {
    // Throws both when the file is missing (inside Ini) and when the section is missing.
    const TUtilIniSection* section = Ini().GetSection("SplashScreens");
    if (section == nullptr) {
        throw std::runtime_error("Section [SplashScreens] not found in " + file + "!");
    }
    std::vector<const TUtilIniKey*> keys;
    // The pointers refer to keys owned by this config's reader, so they last only as long as this
    // instance.
    for (const auto& key : section->keys) {
        keys.push_back(key.get());
    }
    return keys;
}

bool TGameConfig::UseSocialFeatures() const {
    return Flag("SocialFeatures", "active");
}

bool TGameConfig::AreShareFeaturesActive() const {
    return Flag("SocialFeatures", "shareAchievements");
}

bool TGameConfig::IsPublisherLogoEnabled() const {
    return Flag("MainMenu", "showPublisherLogo");
}

std::string TGameConfig::GetPublisherLogoImage() const {
    return Value("MainMenu", "logo");
}

std::string TGameConfig::GetPublisherLogoUrl() const {
    return Value("MainMenu", "logoUrl");
}

std::string TGameConfig::GetFacebookProfileUrl() const {
    return Value("SocialFeatures", "facebookProfile");
}

std::string TGameConfig::GetTwitterProfileUrl() const {
    return Value("SocialFeatures", "twitterProfile");
}

// The texts go into the query of a web address: a player's name with "&" or "#" must not
// cut the link short, and the platform refuses addresses with spaces.
std::string TGameConfig::GetTwitterShareUrl(const std::string& message) const {
    std::string url = Value("SocialFeatures", "twitterShare");
    ReplaceAll(url, "{message}", UrlEncode(message));
    // The website goes in unencoded. A "{url}" typed into the message was already encoded to
    // %7Burl%7D, so it is not replaced.
    ReplaceAll(url, "{url}", Value("SocialFeatures", "bilgewindWebsite"));
    return url;
}

std::string TGameConfig::GetFacebookShareUrl(const std::string& headline,
                                             const std::string& subheadline,
                                             const std::string& description,
                                             const std::string& message) const {
    std::string url = Value("SocialFeatures", "facebookShare");
    ReplaceAll(url, "{headline}", UrlEncode(headline));
    ReplaceAll(url, "{subheadline}", UrlEncode(subheadline));
    ReplaceAll(url, "{description}", UrlEncode(description));
    ReplaceAll(url, "{message}", UrlEncode(message));
    ReplaceAll(url, "{url}", Value("SocialFeatures", "bilgewindWebsite"));
    return url;
}
