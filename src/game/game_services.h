// The game's own board services (TGameServices, the one accessor to sounds, texts, the
// player's profile, achievements, particle effects, the mouse and the message queue), for
// the game's board and the screens around it. Each does nothing (or answers the neutral
// value) where its system is not started, as in the headless tools: no sound manager, no
// language, no current profile (then a fresh profile's state stands in, and nothing is
// saved).
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "board_input/pointer_services.h"
#include "game/message_system.h"
#include "platform/platform.h"
#include "rules/board_services.h"

class TGame;
class TTile;

// The real subsystems, each reached only where it is started.
class TGameServices : public TBoardServices, public TPointerServices {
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
