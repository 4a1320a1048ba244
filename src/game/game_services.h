// The game's services as plain functions: sounds, texts, the player's profile,
// achievements, particle effects and the mouse. Each forwards to its service and does
// nothing (or answers the neutral value) where the service is not started, as in the
// headless tools: no sound manager, no language, no current profile (then a fresh
// profile's state stands in, and nothing is saved). The score panel and the messages use
// them directly; a board reaches them only through TGameServices below.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "platform/platform.h"

// Sound effects by file name (sfx/fx/...).
void GamePlaySfx(const std::string& file, float volume = 1.0f, float pan = 0.0f);

// Localized text of section/key with {name} placeholders filled from params.
std::string GameText(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params = {});

// Random integer in the inclusive range [a, b].
int GameRand(int a, int b);
int GameMillisecs();

// Mouse state of this frame (button 0).
float GameMouseX();
float GameMouseY();
bool GameMouseHit();
bool GameMouseDown();
bool GameMouseUp();
void GameShowPointer();
void GameHidePointer();
// Whether the drawn image overlaps the game's pointer image at the mouse position, pixel
// by pixel; without a pointer image, the pixel under the mouse. False without a platform.
bool GamePointerTouches(const TDrawnImage& drawn);

// The current player profile.
bool GameProfileSmashHint();
void GameProfileClearSmashHint();
int GameProfileGameScore(const std::string& island, int level);
int GameLevelBestMoves(const std::string& island, int level);
void GameProfileAddLevelScore(const std::string& island, int level, int score, int time, int moves,
                              int coins, int bananas);
// Explosion sprites stand in for particle effects: only with a profile loaded whose
// high-quality option is off.
bool GameWantsExplosionSprites();
// The player asked for calm motion: no flashes, no swinging, fewer particles.
bool GameCalmMotion();
void GameProfileSave();
// Back to the state of a fresh profile (tools and tests).
void GameResetProfileState();

// Achievement reports.
void GameReportMatch(int count);
void GameReportTripleCombo();
void GameReportCoin();
void GameReportBanana();

// Particle effects on the foreground manager; an id of 0 means no effect was started
// (effects off, the name not in the library, or the particle system not started).
int GameLaunchParticle(const std::string& name, float x, float y);
void GameSoftKillParticle(int effect);
void GameHardKillParticle(int effect);
void GameMoveParticle(int effect, float x, float y);
void GameClearForegroundParticles();

// Metrics events.
void GameMetricsAdd(const std::string& kind, const std::string& query);

// Music.
void GamePlayIngameMusic();
void GamePlayBananaMusic();

// Text output for the panel and messages: font 0 headline, 1 text, 2 small.
void GameDrawTextCentered(int font, const std::string& text, float x, float y);
int GameTextWidth(int font, const std::string& text);
std::vector<std::string> GameWrapText(int font, const std::string& text, int maxWidth);

// Achievement counters, stored in undo snapshots and restored on restart.
std::string GameAchievementsSerialize();
void GameAchievementsDeSerialize(const std::string& bytes);
// Achievement report on finishing the last level; pushes the event (now or later).
void GameReportGameCompleted(TGameEventPtr event);
std::string GameProfileName();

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

    virtual void MetricsAdd(const std::string& kind, const std::string& query) = 0;

    // Which level set is played, its island and the current level.
    virtual TGame& Game() = 0;
};

// The real subsystems, each reached only where it is started (see the functions above).
class TGameServices : public TBoardServices {
  public:
    static TGameServices& GetInstance();

    void PlaySfx(const std::string& file, float volume, float pan) override;
    void PlayIngameMusic() override;
    void PlayBananaMusic() override;
    std::string Text(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params) override;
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
    void MetricsAdd(const std::string& kind, const std::string& query) override;
    TGame& Game() override;
};

// Does nothing outside itself: no sound, no texts (a text is its key), no mouse, no profile
// (it answers as a fresh profile would), no achievements, no particles, no metrics. Random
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
    void MetricsAdd(const std::string&, const std::string&) override {}
    TGame& Game() override { return *game; }

    std::function<void(TGameEventPtr)> onEvent;
    bool smashHint = true;

  private:
    std::mt19937 random;
    std::unique_ptr<TGame> game;
};
