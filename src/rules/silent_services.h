// Services for a board driven from code (solvers, the level tool, the editor's readers,
// tests): they do nothing outside themselves. No sound, no texts (a text is its key), no
// mouse, no profile (they answer as a fresh profile would), no achievements, no particles.
// Random numbers come from their own generator and the game state is their own. Events the
// board raises go to `onEvent` when set (a driver that handles the actors' events), else
// nowhere.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "rules/board_services.h"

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
