#include "scenes/start_actions.h"

#include "app/game_config.h"
#include "app/util_application.h"
#include "game/particle_system.h"
#include "metrics/metrics.h"
#include "player/profile_startup.h"
#include "player/user_profile.h"

// Each subsystem adds its line here as it arrives, e.g.
//   TUtilApplication::SetStartAction(TUtilApplication::SYS_TILES, [] { TTile::Init(); });
// Still to come: SYS_TILES, SYS_EVENT, SYS_MESSAGE, SYS_GUI_SYSTEM, SYS_SOUNDFX.
void RegisterStartActions() {
    TUtilApplication::SetStartAction(TUtilApplication::SYS_USER_PROFILES, StartUserProfiles);
    TUtilApplication::SetStartAction(TUtilApplication::SYS_METRICS,
                                     [] { TMetrics::Start(TGameConfig::GetInstance().ini.get()); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_PARTICLE_SYSTEM, [] {
        // Effects run with no profile loaded, else as the high-quality setting says.
        TParticleSystem::SetHighQualitySource([] {
            return TUserProfile::GetCurrent() == nullptr ||
                   TUserProfile::Settings().highQuality != 0;
        });
        StartParticleSystem();
    });
}
