// The services a board reaches everything outside it through (TBoardServices): the game's
// own (TGameServices, the one accessor to sounds, texts, the player's profile,
// achievements, particle effects, the mouse and the message queue) and silent ones for
// boards driven from code. Each game service does nothing (or answers the neutral value)
// where its system is not started, as in the headless tools: no sound manager, no
// language, no current profile (then a fresh profile's state stands in, and nothing is
// saved).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "game/message_system.h"
#include "platform/platform.h"

class TGame;
class TTile;

// Everything a board does outside itself goes through one of these, handed to the board
// with its world (board_world.h). The game gives the real subsystems (TGameServices); a
// solver, the editor's readers and tests give silent ones (TSilentServices), so a board
// played in simulation never touches the player's profile, the event queue, the sound or
// the game's random sequence.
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

    // The mouse (button 0) and the pointer; a board that does not read input never asks.
    virtual float MouseX() = 0;
    virtual float MouseY() = 0;
    virtual bool MouseHit() = 0;
    virtual bool MouseDown() = 0;
    virtual bool MouseUp() = 0;
    virtual void ShowPointer() = 0;
    virtual void HidePointer() = 0;
    virtual bool PointerTouches(const TDrawnImage& drawn) = 0;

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

    // Which level set is played, its island and the current level.
    virtual TGame& Game() = 0;
};

// The real subsystems, each reached only where it is started (see the functions above).
class TGameServices : public TBoardServices {
  public:
    // The one way to the game's own services (sound, texts, input, profile, particles,
    // the message queue), for the board and for the screens around it.
    static TGameServices& GetInstance();

    void PlaySfx(const std::string& file, float volume = 1.0f, float pan = 0.0f) override;
    void PlayIngameMusic() override;
    void PlayBananaMusic() override;
    std::string Text(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params = {}) override;
    int Rand(int a, int b) override;
    int Millisecs() override;
    float MouseX() override;
    float MouseY() override;
    bool MouseHit() override;
    bool MouseDown() override;
    bool MouseUp() override;
    void ShowPointer() override;
    void HidePointer() override;
    bool PointerTouches(const TDrawnImage& drawn) override;
    void PushEvent(TGameEventPtr event) override;
    void ForgetTile(const TTile* tile) override;
    void ShowMessage(const std::string& text, const std::string& subText, bool interruptGame,
                     bool skippable, TGameEventPtr onActiveEvent) override;
    bool ProfileSmashHint() override;
    void ProfileClearSmashHint() override;
    int ProfileGameScore(const std::string& island, int level) override;
    int LevelBestMoves(const std::string& island, int level) override;
    void ProfileAddLevelScore(const std::string& island, int level, int score, int time, int moves,
                              int coins, int bananas) override;
    void ProfileSave() override;
    bool WantsExplosionSprites() override;
    void ReportMatch(int count) override;
    void ReportTripleCombo() override;
    void ReportCoin() override;
    void ReportBanana() override;
    void ReportGameCompleted(TGameEventPtr event) override;
    std::string AchievementsSerialize() override;
    void AchievementsDeSerialize(const std::string& bytes) override;
    int LaunchParticle(const std::string& name, float x, float y) override;
    void SoftKillParticle(int effect) override;
    void HardKillParticle(int effect) override;
    void MoveParticle(int effect, float x, float y) override;
    void ClearForegroundParticles() override;
    TGame& Game() override;

    // What the screens around the board need besides.
    bool CalmMotion();
    std::string ProfileName();
    // Forgets what a run without a profile has learnt (the tutorial hints seen).
    void ResetProfileState();
    // Text in the game fonts (0 headline, 1 text, 2 small); nothing without a display.
    void DrawTextCentered(int font, const std::string& text, float x, float y);
    int TextWidth(int font, const std::string& text);
    std::vector<std::string> WrapText(int font, const std::string& text, int maxWidth);
    // The messages shown over the board (TMessageSystem works on this queue).
    TMessageQueue& Messages();

  private:
    TGameServices() = default;

    bool freshSmashHint = true;      // what a fresh profile holds, for runs without one
    std::mt19937 fallbackRandom{1};  // for runs without a platform
    TMessageQueue messages;
};

// Does nothing outside itself: no sound, no texts (a text is its key), no mouse, no profile
// (it answers as a fresh profile would), no achievements, no particles. Random
// numbers come from its own generator and the game state is its own. Events the board
// raises go to `onEvent` when set (a driver that handles the actors' events), else nowhere.
class TSilentServices : public TBoardServices {
  public:
    explicit TSilentServices(unsigned seed = 1);
    ~TSilentServices() override;

    void PlaySfx(const std::string&, float, float) override {}
    void PlayIngameMusic() override {}
    void PlayBananaMusic() override {}
    std::string Text(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params) override;
    int Rand(int a, int b) override;
    int Millisecs() override { return 0; }
    float MouseX() override { return -1000; }
    float MouseY() override { return -1000; }
    bool MouseHit() override { return false; }
    bool MouseDown() override { return false; }
    bool MouseUp() override { return false; }
    void ShowPointer() override {}
    void HidePointer() override {}
    bool PointerTouches(const TDrawnImage&) override { return false; }
    void PushEvent(TGameEventPtr event) override;
    void ForgetTile(const TTile*) override {}
    void ShowMessage(const std::string&, const std::string&, bool, bool, TGameEventPtr) override {}
    bool ProfileSmashHint() override { return smashHint; }
    void ProfileClearSmashHint() override { smashHint = false; }
    int ProfileGameScore(const std::string&, int) override { return 0; }
    int LevelBestMoves(const std::string&, int) override { return 0; }
    void ProfileAddLevelScore(const std::string&, int, int, int, int, int, int) override {}
    void ProfileSave() override {}
    bool WantsExplosionSprites() override { return false; }
    void ReportMatch(int) override {}
    void ReportTripleCombo() override {}
    void ReportCoin() override {}
    void ReportBanana() override {}
    void ReportGameCompleted(TGameEventPtr event) override;
    std::string AchievementsSerialize() override { return {}; }
    void AchievementsDeSerialize(const std::string&) override {}
    int LaunchParticle(const std::string&, float, float) override { return 0; }
    void SoftKillParticle(int) override {}
    void HardKillParticle(int) override {}
    void MoveParticle(int, float, float) override {}
    void ClearForegroundParticles() override {}
    TGame& Game() override { return *game; }

    std::function<void(TGameEventPtr)> onEvent;
    bool smashHint = true;

  private:
    std::mt19937 random;
    std::unique_ptr<TGame> game;
};
