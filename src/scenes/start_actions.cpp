/*
 * Binds each subsystem identifier to the function that starts it, so TUtilApplication::Requires
 * can run that function when a scene first asks. Most actions call a single initializer. The
 * particle action first hands the particle system two callbacks that read the current profile.
 */
#include "scenes/start_actions.h"

#include "app/game_config.h"
#include "app/game_event.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "gui/gui_base.h"
#include "metrics/metrics.h"
#include "player/profile_startup.h"
#include "player/user_profile.h"
#include "rules/tile.h"

// Each subsystem adds its line here as it arrives.
void RegisterStartActions() {
    TUtilApplication::SetStartAction(TUtilApplication::SYS_USER_PROFILES, StartUserProfiles);
    TUtilApplication::SetStartAction(TUtilApplication::SYS_METRICS,
                                     [] { TMetrics::Start(TGameConfig::GetInstance().ini.get()); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_SOUNDFX,
                                     [] { TBilgewindSoundManager::GetInstance().PreloadAllSFX(); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_TILES, [] { TTile::Init(); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_EVENT, [] { TGameEventSystem::Init(); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_MESSAGE, [] { TMessageSystem::Init(); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_GUI_SYSTEM, [] { TGuiSystem::Init(); });
    TUtilApplication::SetStartAction(TUtilApplication::SYS_PARTICLE_SYSTEM, [] {
        // Effects run with no profile loaded, else as the high-quality setting says.
        TParticleSystem::SetHighQualitySource([] {
            return TUserProfile::GetCurrent() == nullptr ||
                   TUserProfile::Settings().highQuality != 0;
        });
        TParticleSystem::SetCalmSource([] { return TUserProfile::Comfort().calmMotion; });
        // Started only after both callbacks are in place.
        StartParticleSystem();
    });
}
