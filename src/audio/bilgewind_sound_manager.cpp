/*
 * Specialises the base sound manager for this game: one lazily created instance, fixed lists of
 * every effect and track, per-screen music calls, and an effect player that shapes each request
 * before passing it to TSoundManager::PlaySfx. An effect request is matched by its path's text
 * against the families below. A family member is replaced by a random member, volume and pan are
 * set per family, and spoken lines share one remembered channel, so a new line cuts off the
 * previous one. Music calls pause what is playing and then load and play the screen's tracks.
 */
#include "audio/bilgewind_sound_manager.h"

#include <algorithm>
#include <memory>

#include "platform/platform.h"

namespace {

// Owner of the single instance. Shutdown empties it, and the next GetInstance builds a fresh one
// with voiceChannel back at 0.
std::unique_ptr<TBilgewindSoundManager>& Instance() {
    static std::unique_ptr<TBilgewindSoundManager> instance;
    return instance;
}

// Compares text, not addresses, so any string equal to a member's path matches.
bool OneOf(const std::string& path, std::initializer_list<const std::string*> family) {
    return std::any_of(family.begin(), family.end(),
                       [&](const std::string* member) { return *member == path; });
}

// Equal chances for every member.
const std::string& Pick(std::initializer_list<const std::string*> family) {
    const int index = Platform().Rand(0, int(family.size()) - 1);
    return **(family.begin() + index);
}

// Each family holds pointers to the path constants; a request for any member may play any member.
const std::initializer_list<const std::string*> CLICKS = {&SFX_CLICK1, &SFX_CLICK2, &SFX_CLICK3};
const std::initializer_list<const std::string*> PARROTS = {&SFX_PARROT1, &SFX_PARROT2};
const std::initializer_list<const std::string*> ACHIEVEMENTS = {&SFX_ACHIEVEMENT1,
                                                                &SFX_ACHIEVEMENT2};
const std::initializer_list<const std::string*> EXPLOSIONS = {
    &SFX_EXPLOSION1, &SFX_EXPLOSION2, &SFX_EXPLOSION3, &SFX_EXPLOSION4, &SFX_EXPLOSION5};
const std::initializer_list<const std::string*> SWOOSHES = {&SFX_SWOOSH1, &SFX_SWOOSH2,
                                                            &SFX_SWOOSH3};
const std::initializer_list<const std::string*> LAUGHTER = {&SFX_VLAUGHTER, &SFX_VLAUGHTER2,
                                                            &SFX_VLAUGHTER3};
// Spoken lines other than laughter; these share the one voice channel.
const std::initializer_list<const std::string*> VOICES = {
    &SFX_VLANDAHOY, &SFX_VPLANK,   &SFX_VJOLLY, &SFX_VSHIPAHOY, &SFX_VMAP,   &SFX_VYOHO,
    &SFX_VARR,      &SFX_VHISCORE, &SFX_VLIFE,  &SFX_VTREASURE, &SFX_VTITLE, &SFX_VREADY};

float RandomBetween(float low, float high) {
    return float(Platform().Rnd(low, high));
}

}  // namespace

TBilgewindSoundManager& TBilgewindSoundManager::GetInstance() {
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TBilgewindSoundManager>();
    }
    return *instance;
}

void TBilgewindSoundManager::Shutdown() {
    Instance().reset();
}

const std::vector<std::string>& TBilgewindSoundManager::AllSfx() {
    static const std::vector<std::string> all = {SFX_ACHIEVEMENT1,
                                                 SFX_ACHIEVEMENT2,
                                                 SFX_CLICK1,
                                                 SFX_CLICK2,
                                                 SFX_CLICK3,
                                                 SFX_EXPLOSION1,
                                                 SFX_EXPLOSION2,
                                                 SFX_EXPLOSION3,
                                                 SFX_EXPLOSION4,
                                                 SFX_EXPLOSION5,
                                                 SFX_TICK1,
                                                 SFX_TICK2,
                                                 SFX_COINS,
                                                 SFX_COINS2,
                                                 SFX_HOVER,
                                                 SFX_REQUESTER_OPEN,
                                                 SFX_REQUESTER_CLOSE,
                                                 SFX_OPEN_HINTWINDOW,
                                                 SFX_ICEBREAK,
                                                 SFX_BANANA_COLLECT,
                                                 SFX_ROTATE_ARROW,
                                                 SFX_BEAMER,
                                                 SFX_SWOOSH1,
                                                 SFX_SWOOSH2,
                                                 SFX_SWOOSH3,
                                                 SFX_CHECKBOX,
                                                 SFX_COLLISION,
                                                 SFX_HAMMER,
                                                 SFX_HAMMER_DESTROY,
                                                 SFX_RECOLOUR_BRUSH,
                                                 SFX_RECOLOUR_HIT,
                                                 SFX_FLASH,
                                                 SFX_WOODBANG,
                                                 SFX_VLANDAHOY,
                                                 SFX_VPLANK,
                                                 SFX_VJOLLY,
                                                 SFX_VLAUGHTER,
                                                 SFX_VLAUGHTER2,
                                                 SFX_VLAUGHTER3,
                                                 SFX_VSHIPAHOY,
                                                 SFX_VMAP,
                                                 SFX_VYOHO,
                                                 SFX_VARR,
                                                 SFX_VHISCORE,
                                                 SFX_VLIFE,
                                                 SFX_VTREASURE,
                                                 SFX_VTITLE,
                                                 SFX_VREADY,
                                                 SFX_PARROT1,
                                                 SFX_PARROT2};
    return all;
}

// The monkey beat lies in the effects folder but is listed here with the music.
const std::vector<std::string>& TBilgewindSoundManager::AllMusic() {
    static const std::vector<std::string> all = {MUSIC_TITLE, MUSIC_MAP, MUSIC_INGAME,
                                                 MUSIC_MONKEYBEAT, ATMO_ONTHESHIP};
    return all;
}

void TBilgewindSoundManager::PreloadAllSFX() {
    PreloadSoundEffects(AllSfx());
}

int TBilgewindSoundManager::PlaySfx(const std::string& path, float volume, float pan, int) {
    // The default volume is a random 40 to 50% of the requested one. Voices and laughter start
    // from the full volume, and the wood bang from 80%.
    float v = RandomBetween(0.4f, 0.5f) * volume;
    const bool voice = OneOf(path, VOICES);
    if (voice || OneOf(path, LAUGHTER)) {
        v = volume;
    } else if (path == SFX_WOODBANG) {
        v = 0.8f * volume;
    }
    // A pan of exactly 0 means no place was asked for, so a random place within ±0.3 is used; a
    // sound cannot be asked for at dead centre.
    if (pan == 0.0f) {
        pan = RandomBetween(-0.3f, 0.3f);
    }
    // Families are tested in this order and the first match plays. For example, SFX_EXPLOSION3 at
    // volume 1 plays one of the five explosions at 0.65 with the pan chosen above, whatever v was.
    if (OneOf(path, CLICKS)) {
        return TSoundManager::PlaySfx(Pick(CLICKS), v, pan);
    }
    if (OneOf(path, PARROTS)) {
        return TSoundManager::PlaySfx(Pick(PARROTS), v, pan);
    }
    // The aliases map to one fixed click rather than a random one, since they are not in CLICKS.
    if (path == SFX_CLICK1COPY) {
        return TSoundManager::PlaySfx(SFX_CLICK1, v, pan);
    }
    if (path == SFX_CLICK2COPY) {
        return TSoundManager::PlaySfx(SFX_CLICK2, v, pan);
    }
    if (OneOf(path, ACHIEVEMENTS)) {
        return TSoundManager::PlaySfx(Pick(ACHIEVEMENTS), v, pan);
    }
    if (OneOf(path, EXPLOSIONS)) {
        return TSoundManager::PlaySfx(Pick(EXPLOSIONS), 0.65f * volume, pan);
    }
    if (OneOf(path, SWOOSHES)) {
        return TSoundManager::PlaySfx(Pick(SWOOSHES), 0.5f * volume, pan);
    }
    // Laughter's final volume is a random 60 to 70%, replacing the full volume set above.
    if (OneOf(path, LAUGHTER)) {
        v = RandomBetween(0.6f, 0.7f) * volume;
        return TSoundManager::PlaySfx(Pick(LAUGHTER), v, pan);
    }
    if (voice) {
        // A value of 0 means no voice is remembered. A line still playing is stopped first, so
        // spoken lines played here do not overlap.
        if (voiceChannel != 0 && Platform().Audio().ChannelPlaying(voiceChannel)) {
            Platform().Audio().StopChannel(voiceChannel);
            voiceChannel = 0;
        }
        voiceChannel = TSoundManager::PlaySfx(path, v, pan);
        return voiceChannel;
    }
    // Any other path plays as asked, with the shaped volume and pan.
    return TSoundManager::PlaySfx(path, v, pan);
}

// A screen pauses the other screens' tunes rather than stopping them, so each tune goes on
// where it was when its screen comes back: levels take seconds to a minute, and a tune
// started afresh at every level would only ever play its first bars. The monkey's beat
// belongs to one monkey and starts afresh with the next.
void TBilgewindSoundManager::PauseOtherTunes() {
    PauseMusic();
    if (TMusicChannel* beat = MusicChannel(MUSIC_MONKEYBEAT)) {
        beat->FadeOut(false);
    }
}

// The title tune and the ship's atmosphere play together, the atmosphere at half volume.
void TBilgewindSoundManager::PlayMainMenuMusic() {
    PauseOtherTunes();
    LoadAndPlayMusic(MUSIC_TITLE, 1.0f);
    LoadAndPlayMusic(ATMO_ONTHESHIP, 0.5f);
}

void TBilgewindSoundManager::PlayMapMusic() {
    PauseOtherTunes();
    LoadAndPlayMusic(MUSIC_MAP, 1.0f);
}

void TBilgewindSoundManager::PlayIngameMusic() {
    PauseOtherTunes();
    LoadAndPlayMusic(MUSIC_INGAME, 1.0f);
}

// Pauses without the beat fade-out of PauseOtherTunes before starting the beat.
void TBilgewindSoundManager::PlayBananaMusic() {
    PauseMusic();
    LoadAndPlayMusic(MUSIC_MONKEYBEAT, 1.0f);
}

// Only the ship's atmosphere plays here, at half volume; the achievements screen reuses this.
void TBilgewindSoundManager::PlayHighscoreMusic() {
    PauseMusic();
    LoadAndPlayMusic(ATMO_ONTHESHIP, 0.5f);
}

void TBilgewindSoundManager::PlayAchievementsScreenMusic() {
    PlayHighscoreMusic();
}
