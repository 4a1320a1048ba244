/*
 * Connects TUserProfile's hooks to the running game's localization, pointer and platform notices,
 * then loads the profiles; StopUserProfiles undoes this. Notices raised before the display opens
 * are queued until TellEarlyProfileNotices passes them on.
 */
#include "player/profile_startup.h"

#include <string>
#include <utility>
#include <vector>

#include "app/localization.h"
#include "app/pointer.h"
#include "platform/platform.h"
#include "player/user_profile.h"

namespace {
// The queue is a function-local static created on first use, so it exists whenever a hook runs.
std::vector<std::string>& EarlyNotices() {
    static std::vector<std::string> notices;
    return notices;
}
}  // namespace

void StartUserProfiles() {
    // Every hook is set before Load runs.
    TUserProfile::defaultName = [] {
        return GetLocalizedKey("application", "defaultUserName").str();
    };
    TUserProfile::customPointerFlag = [] { return TPointer::GetInstance().renderCustomPointer; };
    TUserProfile::applyCustomPointer = [](bool on) { TPointer::GetInstance().CustomPointer(on); };
    TUserProfile::notifyPlayer = [](const std::string& text) {
        // Without a platform the notice is dropped, not queued.
        if (!HasPlatform()) {
            return;
        }
        // The profiles load before the window opens; what they have to say waits for it.
        if (!Platform().DisplayOpen()) {
            EarlyNotices().push_back(text);
            return;
        }
        Platform().Notify(text, false);
    };
    TUserProfile::localText = [](const std::string& key,
                                 const std::vector<std::pair<std::string, std::string>>& values) {
        TUtilIniKey text = GetLocalizedKey("profileFile", key);
        for (const auto& [name, value] : values) {
            text.Assign(name, value);
        }
        return text.str();
    };
    TUserProfile::Load();
}

void TellEarlyProfileNotices() {
    std::vector<std::string> notices;
    // Swapping empties the queue before notifying, so each notice is shown once. Without a
    // platform the notices are dropped.
    notices.swap(EarlyNotices());
    for (const std::string& text : notices) {
        if (HasPlatform()) {
            Platform().Notify(text, false);
        }
    }
}

void StopUserProfiles() {
    // Reset runs while the hooks are still set. beforeReplace is cleared as well, although
    // StartUserProfiles does not set it.
    TUserProfile::Reset();
    TUserProfile::defaultName = nullptr;
    TUserProfile::customPointerFlag = nullptr;
    TUserProfile::applyCustomPointer = nullptr;
    TUserProfile::notifyPlayer = nullptr;
    TUserProfile::beforeReplace = nullptr;
    TUserProfile::localText = nullptr;
}

const char* ProfileLanguageFile(int lanId) {
    return lanId == TUserProfile::LAN_GERMAN ? TLocalization::GERMAN_FILE
                                             : TLocalization::ENGLISH_FILE;
}
