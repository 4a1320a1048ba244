// The one way out of a board: everything it does outside itself (sound, texts, random
// numbers and the clock, events and on-screen messages, the player's profile,
// achievements, particle effects, the played level set) goes through these services,
// handed to the board with its world (board_world.h). The game gives the real subsystems
// (game/game_services.h); a solver, the editor's readers, the tools and tests give silent
// ones (silent_services.h), so a board played in simulation never touches the player's
// profile, the event queue, the sound or the game's random sequence.
#pragma once

#include <map>
#include <string>

#include "app/game_event.h"

class TGame;
class TTile;

class TBoardServices {
  public:
    virtual ~TBoardServices() = default;

    // Sound and music.
    virtual void PlaySfx(const std::string& file, float volume = 1.0f, float pan = 0.0f) = 0;
    virtual void PlayIngameMusic() = 0;
    virtual void PlayBananaMusic() = 0;

    // Localized text of section/key with {name} placeholders filled from params.
    virtual std::string Text(const std::string& section, const std::string& key,
                             const std::map<std::string, std::string>& params = {}) = 0;

    // Random numbers for cosmetic choices, inclusive range; the milliseconds clock.
    virtual int Rand(int a, int b) = 0;
    virtual int Millisecs() = 0;

    // Game events and on-screen messages.
    virtual void PushEvent(TGameEventPtr event) = 0;
    // The tile leaves the board: no queued event may keep pointing at it.
    virtual void ForgetTile(const TTile* tile) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& subText,
                             bool interruptGame, bool skippable,
                             TGameEventPtr onActiveEvent = nullptr) = 0;

    // The current player profile.
    virtual bool ProfileSmashHint() = 0;
    virtual void ProfileClearSmashHint() = 0;
    virtual int ProfileGameScore(const std::string& island, int level) = 0;
    virtual int LevelBestMoves(const std::string& island, int level) = 0;
    virtual void ProfileAddLevelScore(const std::string& island, int level, int score, int time,
                                      int moves, int coins, int bananas) = 0;
    virtual void ProfileSave() = 0;
    virtual bool WantsExplosionSprites() = 0;

    // Achievement reports and the counters stored in undo snapshots.
    virtual void ReportMatch(int count) = 0;
    virtual void ReportTripleCombo() = 0;
    virtual void ReportCoin() = 0;
    virtual void ReportBanana() = 0;
    virtual void ReportGameCompleted(TGameEventPtr event) = 0;
    virtual std::string AchievementsSerialize() = 0;
    virtual void AchievementsDeSerialize(const std::string& bytes) = 0;

    // Particle effects on the foreground manager; 0 means none was started.
    virtual int LaunchParticle(const std::string& name, float x, float y) = 0;
    virtual void SoftKillParticle(int effect) = 0;
    virtual void HardKillParticle(int effect) = 0;
    virtual void MoveParticle(int effect, float x, float y) = 0;
    virtual void ClearForegroundParticles() = 0;

    // Which level set is played, its island and the current level (game.h): the game's own
    // for the game's board, a state of their own for silent services.
    virtual TGame& Game() = 0;
};
