#include "player/profile_startup.h"

#include "app/localization.h"
#include "app/pointer.h"
#include "platform/platform.h"
#include "player/user_profile.h"

void StartUserProfiles() {
    TUserProfile::defaultName = [] {
        return GetLocalizedKey("application", "defaultUserName").str();
    };
    TUserProfile::customPointerFlag = [] { return TPointer::GetInstance().renderCustomPointer; };
    TUserProfile::applyCustomPointer = [](bool on) { TPointer::GetInstance().CustomPointer(on); };
    TUserProfile::notifyPlayer = [](const std::string& text) {
        if (HasPlatform()) {
            Platform().Notify(text, false);
        }
    };
    TUserProfile::Load();
}

void StopUserProfiles() {
    TUserProfile::Reset();
    TUserProfile::defaultName = nullptr;
    TUserProfile::customPointerFlag = nullptr;
    TUserProfile::applyCustomPointer = nullptr;
    TUserProfile::notifyPlayer = nullptr;
    TUserProfile::beforeReplace = nullptr;
}

const char* ProfileLanguageFile(int lanId) {
    return lanId == TUserProfile::LAN_GERMAN ? TLocalization::GERMAN_FILE
                                             : TLocalization::ENGLISH_FILE;
}
