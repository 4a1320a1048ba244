/*
 * Gives the board one place to reach sound, text, randomness, the mouse and pointer, the user
 * profile, achievements, particles, fonts, events and messages. Most calls first check that the
 * subsystem behind them is running (the sound or particle system, the platform, an open display, a
 * current profile) and otherwise return a neutral result, so the board also runs with none of them
 * started. Without a profile, the smash hint is kept in a flag of its own, which ResetProfileState
 * sets again. Particle effects are passed around as integer handles, with 0 meaning none.
 */
#include "game/game_services.h"

#include <random>
#include <stdexcept>

#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "app/util_string.h"
#include "audio/bilgewind_sound_manager.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "platform/platform.h"
#include "player/achievement_mgr.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "solver/proven_pars.h"
#include "text/game_fonts.h"

namespace {
bool SoundStarted() {
    return TUtilApplication::IsStarted(TUtilApplication::SYS_SOUNDFX);
}

bool ParticlesStarted() {
    return TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM);
}
}  // namespace

void TGameServices::PlaySfx(const std::string& file, float volume, float pan) {
    if (SoundStarted()) {
        // The name is looked up inside the sound folder, so callers pass only the file name.
        TBilgewindSoundManager::GetInstance().PlaySfx(SFX_FOLDER + file, volume, pan);
    }
}

void TGameServices::PlayIngameMusic() {
    if (SoundStarted()) {
        TBilgewindSoundManager::GetInstance().PlayIngameMusic();
    }
}

void TGameServices::PlayBananaMusic() {
    if (SoundStarted()) {
        TBilgewindSoundManager::GetInstance().PlayBananaMusic();
    }
}

std::string TGameServices::Text(const std::string& section, const std::string& key,
                                const std::map<std::string, std::string>& params) {
    // With no language loaded, or on a missing hint key, the key itself is returned with its
    // placeholders filled.
    if (TLocalization::GetInstance().CurrentLanguage() != nullptr) {
        try {
            TUtilIniKey text = GetLocalizedKey(section, key);
            for (const auto& [name, value] : params) {
                text.Assign(name, value);
            }
            return text.str();
        } catch (const std::runtime_error&) {
            // Hint keys come from level files, which a designer may have got wrong: show
            // the key rather than end the game. Every other key is the game's own.
            if (section != "levelHints") {
                throw;
            }
        }
    }
    return TUtilString::FillPlaceholders(key, params);
}

int TGameServices::Rand(int a, int b) {
    if (HasPlatform()) {
        return Platform().Rand(a, b);
    }
    // Only the fallback generator swaps its bounds: Rand(6, 2) draws from 2 to 6.
    if (a > b) {
        std::swap(a, b);
    }
    return std::uniform_int_distribution<int>(a, b)(fallbackRandom);
}

int TGameServices::Millisecs() {
    // Without a platform the clock reads 0.
    return HasPlatform() ? Platform().Millisecs() : 0;
}

// The pointer's button queries are the mouse controller's; the board reads it directly.
float TGameServices::MouseX() {
    // These read the mouse controller's button 0.
    return TInputControllerMouse::GetInstance().GetX();
}
float TGameServices::MouseY() {
    return TInputControllerMouse::GetInstance().GetY();
}
bool TGameServices::MouseHit() {
    return TInputControllerMouse::GetInstance().IsMouseHit(0) != 0;
}
bool TGameServices::MouseDown() {
    return TInputControllerMouse::GetInstance().IsMouseDown(0) != 0;
}
bool TGameServices::MouseUp() {
    return TInputControllerMouse::GetInstance().IsMouseUp(0) != 0;
}

void TGameServices::ShowPointer() {
    if (HasPlatform()) {
        TPointer::GetInstance().Show();
    }
}

void TGameServices::HidePointer() {
    if (HasPlatform()) {
        TPointer::GetInstance().Hide();
    }
}

bool TGameServices::PointerTouches(const TDrawnImage& drawn) {
    if (!HasPlatform()) {
        return false;
    }
    // Without its picture the pointer is just its hot spot: bananas stay catchable.
    static const TImage hotSpot = [] {
        // A single pixel with alpha 255, built once on first use.
        TImage image;
        auto pixel = std::make_shared<TPixmap>(1, 1);
        pixel->At(0, 0)[3] = 255;
        image.pixmap = pixel;
        image.cellWidth = 1;
        image.cellHeight = 1;
        return image;
    }();
    const TPointer& pointer = TPointer::GetInstance();
    TDrawnImage tip;
    // The pointer's own picture is tested when it has one, else the one-pixel hot spot.
    tip.image = pointer.pointer ? pointer.pointer.get() : &hotSpot;
    tip.x = MouseX();
    tip.y = MouseY();
    return Platform().ImagesCollide(drawn, tip);
}

bool TGameServices::ProfileSmashHint() {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    // Without a current profile the hint flag kept here answers instead.
    return profile != nullptr ? profile->tutorialSmashHint != 0 : freshSmashHint;
}

void TGameServices::ProfileClearSmashHint() {
    if (TUserProfile* profile = TUserProfile::GetCurrent()) {
        profile->tutorialSmashHint = 0;
    } else {
        freshSmashHint = false;
    }
}

int TGameServices::ProfileGameScore(const std::string& island, int level) {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    return profile != nullptr ? profile->GetGameScore(island, level) : 0;
}

void TGameServices::ProfileAddLevelScore(const std::string& island, int level, int score, int time,
                                         int moves, int coins, int bananas) {
    if (TUserProfile* profile = TUserProfile::GetCurrent()) {
        profile->AddLevelScore(island, level, score, time, moves, coins, bananas);
    }
}

void TGameServices::ProfileSave() {
    if (TUserProfile::GetCurrent() != nullptr) {
        TUserProfile::Save();
    }
}

bool TGameServices::CalmMotion() {
    return TUserProfile::Comfort().calmMotion;
}

bool TGameServices::WantsExplosionSprites() {
    // Sprites are wanted only with a current profile whose quality setting is off.
    return TUserProfile::GetCurrent() != nullptr && TUserProfile::Settings().highQuality == 0;
}

std::string TGameServices::ProfileName() {
    const TUserProfile* profile = TUserProfile::GetCurrent();
    return profile != nullptr ? profile->name : std::string();
}

void TGameServices::ResetProfileState() {
    freshSmashHint = true;
}

void TGameServices::ReportMatch(int count) {
    TAchievementMgr::GetInstance().ReportMatch(count);
}

void TGameServices::ReportTripleCombo() {
    TAchievementMgr::GetInstance().ReportTripleCombo();
}

void TGameServices::ReportCoin() {
    TAchievementMgr::GetInstance().ReportCoin();
}

void TGameServices::ReportBanana() {
    TAchievementMgr::GetInstance().ReportBanana();
}

void TGameServices::ReportGameCompleted(TGameEventPtr event) {
    TAchievementMgr::GetInstance().ReportGameCompleted(std::move(event));
}

// The achievements are written to a byte stream, and its bytes are returned as a string;
// AchievementsDeSerialize reads them back the same way.
std::string TGameServices::AchievementsSerialize() {
    TByteStream stream;
    TAchievementMgr::GetInstance().Serialize(stream);
    return stream.Data();
}

void TGameServices::AchievementsDeSerialize(const std::string& bytes) {
    TByteStream stream(bytes);
    TAchievementMgr::GetInstance().DeSerialize(stream);
}

// The board keeps effects by handle; a handle of an effect that has ended finds nothing.
int TGameServices::LaunchParticle(const std::string& name, float x, float y) {
    if (!ParticlesStarted()) {
        // A handle of 0 tells the kill and move calls below to do nothing.
        return 0;
    }
    return TParticleSystem::GetInstance().LaunchParticleHandle(name, x, y,
                                                               TParticleSystem::MGR_FOREGROUND);
}

void TGameServices::SoftKillParticle(int effect) {
    if (effect != 0 && ParticlesStarted()) {
        // An effect that has already ended has no entry, so nothing happens.
        if (auto started = TParticleSystem::GetInstance().EffectByHandle(effect)) {
            started->SoftKill();
        }
    }
}

void TGameServices::HardKillParticle(int effect) {
    if (effect != 0 && ParticlesStarted()) {
        if (auto started = TParticleSystem::GetInstance().EffectByHandle(effect)) {
            started->HardKill();
        }
    }
}

void TGameServices::MoveParticle(int effect, float x, float y) {
    if (effect != 0 && ParticlesStarted()) {
        if (auto started = TParticleSystem::GetInstance().EffectByHandle(effect)) {
            started->SetPosition(x, y);
        }
    }
}

void TGameServices::ClearForegroundParticles() {
    if (ParticlesStarted()) {
        TParticleSystem::GetInstance().ClearAll(TParticleSystem::MGR_FOREGROUND);
    }
}

namespace {
const TGameFont* ChosenFont(int font) {
    TGameFonts& fonts = TGameFonts::GetInstance();
    // Font 0 is the headline, 1 the body text and any other number the small font.
    return font == 0 ? fonts.headline.get() : (font == 1 ? fonts.text.get() : fonts.small.get());
}
}  // namespace

int TGameServices::TextWidth(int font, const std::string& text) {
    // With no display, or an empty text, the width is 0.
    if (!HasPlatform() || !Platform().DisplayOpen() || text.empty()) {
        return 0;
    }
    const TGameFont* chosen = ChosenFont(font);
    // A font that is not loaded falls back to the platform's own text width.
    return chosen != nullptr ? chosen->GetWidth(text) : Platform().TextWidth(text);
}

std::vector<std::string> TGameServices::WrapText(int font, const std::string& text, int maxWidth) {
    if (!HasPlatform() || !Platform().DisplayOpen()) {
        // Without a display the text comes back as one unwrapped line.
        return {text};
    }
    const TGameFont* chosen = ChosenFont(font);
    return chosen != nullptr ? chosen->Wrap(text, maxWidth) : std::vector<std::string>{text};
}

void TGameServices::DrawTextCentered(int font, const std::string& text, float x, float y) {
    if (!HasPlatform() || !Platform().DisplayOpen() || text.empty()) {
        return;
    }
    const TGameFont* chosen = ChosenFont(font);
    if (chosen != nullptr) {
        chosen->Draw(text, x, y, true);
        return;
    }
    TPlatform& platform = Platform();
    // Centring by hand: a text 100 wide and 20 high at (400, 300) is drawn from (350, 290).
    platform.DrawText(text, x - float(platform.TextWidth(text)) / 2.0f,
                      y - float(platform.TextHeight(text)) / 2.0f);
}

// ---------------------------------------------------------------- the board's services

TGameServices& TGameServices::GetInstance() {
    // Built on first use and lives until the program ends.
    static TGameServices services;
    return services;
}

TMessageQueue& TGameServices::Messages() {
    return messages;
}

void TGameServices::PushEvent(TGameEventPtr event) {
    TGameEventSystem::PushEvent(std::move(event));
}

void TGameServices::ForgetTile(const TTile* tile) {
    TGameEventSystem::ForgetTile(tile);
}

void TGameServices::ShowMessage(const std::string& text, const std::string& subText,
                                bool interruptGame, bool skippable, TGameEventPtr onActiveEvent) {
    TGameMessage* message = TMessageSystem::Create(text, subText, interruptGame, skippable);
    // A null event leaves the message's own event as the message system made it.
    if (onActiveEvent) {
        message->onActiveEvent = std::move(onActiveEvent);
    }
}

int TGameServices::LevelBestMoves(const std::string& island, int level) {
    // A par the solver proved beats the best any profile here has managed.
    const int proven = TProvenPars::GetInstance().Par(Game().GetCurrentLevelset(), level);
    // A negative par means the solver has none for this level.
    return proven >= 0 ? proven : TUserProfile::GetLevelBestMoves(island, level);
}

TGame& TGameServices::Game() {
    return TGame::GetInstance();
}
