// The game's sound manager: every sound file the game plays, the start-up preload, the music
// for each screen (cross-fading; a screen's tune goes on where it was when the screen comes
// back) and the rules for effects: random variants of a family, volume per family, a random
// place near the centre, and one spoken line at a time.
#pragma once

#include <string>
#include <vector>

#include "audio/sound_manager.h"

// Folders the paths below are built from; each path is a folder plus a file name.
inline const std::string SFX_FOLDER = "sfx/fx/";
inline const std::string ATMO_FOLDER = "sfx/atmo/";
inline const std::string MUSIC_FOLDER = "sfx/music/";

// Each screen's tune, started by PlayMainMenuMusic, PlayMapMusic and PlayIngameMusic.
inline const std::string MUSIC_TITLE = MUSIC_FOLDER + "title.ogg";
inline const std::string MUSIC_MAP = MUSIC_FOLDER + "map.ogg";
inline const std::string MUSIC_INGAME = MUSIC_FOLDER + "ingame.ogg";
// The monkey beat is kept with the effects but is handled as a music track.
inline const std::string MUSIC_MONKEYBEAT = SFX_FOLDER + "monkeybeat.ogg";
inline const std::string ATMO_ONTHESHIP = ATMO_FOLDER + "ontheship.ogg";

// Numbered files of one kind form families in the manager's PlaySfx, which plays a random member
// for any member asked for.
inline const std::string SFX_ACHIEVEMENT1 = SFX_FOLDER + "achievement1.ogg";
inline const std::string SFX_ACHIEVEMENT2 = SFX_FOLDER + "achievement2.ogg";
inline const std::string SFX_CLICK1 = SFX_FOLDER + "click1.ogg";
inline const std::string SFX_CLICK2 = SFX_FOLDER + "click2.ogg";
inline const std::string SFX_CLICK3 = SFX_FOLDER + "click3.ogg";
inline const std::string SFX_EXPLOSION1 = SFX_FOLDER + "explosion1.ogg";
inline const std::string SFX_EXPLOSION2 = SFX_FOLDER + "explosion2.ogg";
inline const std::string SFX_EXPLOSION3 = SFX_FOLDER + "explosion3.ogg";
inline const std::string SFX_EXPLOSION4 = SFX_FOLDER + "explosion4.ogg";
inline const std::string SFX_EXPLOSION5 = SFX_FOLDER + "explosion5.ogg";
// Ticks, coins and the other unnumbered effects play as asked, at a random 40 to 50% of the
// requested volume and at a random place near the centre.
inline const std::string SFX_TICK1 = SFX_FOLDER + "tick1.ogg";
inline const std::string SFX_TICK2 = SFX_FOLDER + "tick2.ogg";
inline const std::string SFX_COINS = SFX_FOLDER + "coins.ogg";
inline const std::string SFX_COINS2 = SFX_FOLDER + "coins2.ogg";
inline const std::string SFX_HOVER = SFX_FOLDER + "hover.ogg";
inline const std::string SFX_REQUESTER_OPEN = SFX_FOLDER + "requester_open.ogg";
inline const std::string SFX_REQUESTER_CLOSE = SFX_FOLDER + "requester_close.ogg";
inline const std::string SFX_OPEN_HINTWINDOW = SFX_FOLDER + "open_hintwindow.ogg";
inline const std::string SFX_ICEBREAK = SFX_FOLDER + "icebreak.ogg";
inline const std::string SFX_BANANA_COLLECT = SFX_FOLDER + "banana_collect.ogg";
inline const std::string SFX_ROTATE_ARROW = SFX_FOLDER + "rotate_arrow.ogg";
inline const std::string SFX_BEAMER = SFX_FOLDER + "beamer.ogg";
inline const std::string SFX_SWOOSH1 = SFX_FOLDER + "swoosh1.ogg";
inline const std::string SFX_SWOOSH2 = SFX_FOLDER + "swoosh2.ogg";
inline const std::string SFX_SWOOSH3 = SFX_FOLDER + "swoosh3.ogg";
inline const std::string SFX_CHECKBOX = SFX_FOLDER + "checkbox.ogg";
inline const std::string SFX_COLLISION = SFX_FOLDER + "collision.ogg";
inline const std::string SFX_HAMMER = SFX_FOLDER + "hammer.ogg";
inline const std::string SFX_HAMMER_DESTROY = SFX_FOLDER + "hammer_destroy.ogg";
inline const std::string SFX_RECOLOUR_BRUSH = SFX_FOLDER + "recolour_brush.ogg";
inline const std::string SFX_RECOLOUR_HIT = SFX_FOLDER + "recolour_hit.ogg";
inline const std::string SFX_FLASH = SFX_FOLDER + "flash.ogg";
// The wood bang plays at 80% of the requested volume.
inline const std::string SFX_WOODBANG = SFX_FOLDER + "woodbang.ogg";
// Names starting with V are spoken lines, played at full volume and one at a time on the voice
// channel. The three laughters instead form a family played at 60 to 70%.
inline const std::string SFX_VLANDAHOY = SFX_FOLDER + "vlandahoy.ogg";
inline const std::string SFX_VPLANK = SFX_FOLDER + "vplank.ogg";
inline const std::string SFX_VJOLLY = SFX_FOLDER + "vjolly.ogg";
inline const std::string SFX_VLAUGHTER = SFX_FOLDER + "vlaughter.ogg";
inline const std::string SFX_VLAUGHTER2 = SFX_FOLDER + "vlaughter2.ogg";
inline const std::string SFX_VLAUGHTER3 = SFX_FOLDER + "vlaughter3.ogg";
inline const std::string SFX_VSHIPAHOY = SFX_FOLDER + "vshipahoy.ogg";
inline const std::string SFX_VMAP = SFX_FOLDER + "vmap.ogg";
inline const std::string SFX_VYOHO = SFX_FOLDER + "vyoho.ogg";
inline const std::string SFX_VARR = SFX_FOLDER + "varr.ogg";
inline const std::string SFX_VHISCORE = SFX_FOLDER + "vhiscore.ogg";
inline const std::string SFX_VLIFE = SFX_FOLDER + "vlife.ogg";
inline const std::string SFX_VTREASURE = SFX_FOLDER + "vtreasure.ogg";
inline const std::string SFX_VTITLE = SFX_FOLDER + "vtitle.ogg";
inline const std::string SFX_VREADY = SFX_FOLDER + "vready.ogg";
inline const std::string SFX_PARROT1 = SFX_FOLDER + "parrot1.ogg";
inline const std::string SFX_PARROT2 = SFX_FOLDER + "parrot2.ogg";
// Aliases, never loaded themselves: slider steps and typing play click1 and click2.
inline const std::string SFX_CLICK1COPY = "click1copy.ogg";
// Without a folder these paths name no file; PlaySfx maps each to its own fixed click.
inline const std::string SFX_CLICK2COPY = "click2copy.ogg";

// Adds this game's effect rules and per-screen music to TSoundManager.
class TBilgewindSoundManager : public TSoundManager {
  public:
    // Created on first use and kept until Shutdown.
    static TBilgewindSoundManager& GetInstance();
    static void Shutdown();

    // The 50 effects in preload order.
    static const std::vector<std::string>& AllSfx();
    // Every music and atmosphere track.
    static const std::vector<std::string>& AllMusic();

    // Hands AllSfx to the base class's PreloadSoundEffects.
    void PreloadAllSFX();
    // channel is ignored; a pan of 0 means a random place within ±0.3.
    int PlaySfx(const std::string& path, float volume = 1.0f, float pan = 0.0f,
                int channel = 0) override;
    void PlayMainMenuMusic();
    void PlayMapMusic();
    void PlayIngameMusic();
    void PlayBananaMusic();
    void PlayHighscoreMusic();
    // Plays the same as PlayHighscoreMusic.
    void PlayAchievementsScreenMusic();

    // Channel of the last spoken line, or 0 when none has been played yet; a new spoken line stops
    // it if it is still playing.
    int voiceChannel = 0;

  private:
    // Pauses the music and fades out the monkey beat before a screen's tune starts.
    void PauseOtherTunes();
};
