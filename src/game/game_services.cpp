#include "game/game_services.h"

#include <random>

#include "app/input_controller_mouse.h"
#include "platform/platform.h"
#include "player/achievement_mgr.h"

namespace {
struct TProfileState {
    bool smashHint = true;
};

TProfileState& Profile() {
    static TProfileState state;
    return state;
}

std::mt19937& FallbackRandom() {
    static std::mt19937 random(1);
    return random;
}
}  // namespace

void GamePlaySfx(const std::string& file, float volume, float pan) {
    (void)file;
    (void)volume;
    (void)pan;
}

std::string GameText(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params) {
    (void)section;
    std::string text = key;
    for (const auto& [name, value] : params) {
        const std::string placeholder = "{" + name + "}";
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

int GameRand(int a, int b) {
    if (HasPlatform()) {
        return Platform().Rand(a, b);
    }
    if (a > b) {
        std::swap(a, b);
    }
    return std::uniform_int_distribution<int>(a, b)(FallbackRandom());
}

int GameMillisecs() { return HasPlatform() ? Platform().Millisecs() : 0; }

float GameMouseX() { return TInputControllerMouse::GetInstance().GetX(); }
float GameMouseY() { return TInputControllerMouse::GetInstance().GetY(); }
bool GameMouseHit() { return TInputControllerMouse::GetInstance().IsMouseHit(0) != 0; }
bool GameMouseDown() { return TInputControllerMouse::GetInstance().IsMouseDown(0) != 0; }
bool GameMouseUp() { return TInputControllerMouse::GetInstance().IsMouseUp(0) != 0; }

void GameShowPointer() {}
void GameHidePointer() {}

bool GameProfileSmashHint() { return Profile().smashHint; }
void GameProfileClearSmashHint() { Profile().smashHint = false; }
int GameProfileGameScore(const std::string&, int) { return 0; }
int GameLevelBestMoves(const std::string&, int) { return 999; }
void GameProfileAddLevelScore(const std::string&, int, int, int, int, int, int) {}
bool GameProfileHighQuality() { return true; }
void GameResetProfileState() { Profile() = TProfileState(); }

void GameReportMatch(int count) { TAchievementMgr::GetInstance().ReportMatch(count); }
void GameReportTripleCombo() { TAchievementMgr::GetInstance().ReportTripleCombo(); }

int GameLaunchParticle(const std::string&, float, float) { return 0; }
void GameSoftKillParticle(int) {}
void GameHardKillParticle(int) {}
void GameMoveParticle(int, float, float) {}

void GameMetricsAdd(const std::string&, const std::string&) {}

void GamePlayIngameMusic() {}
void GamePlayBananaMusic() {}

void GameDrawTextCentered(int font, const std::string& text, float x, float y) {
    (void)font;
    if (!HasPlatform() || !Platform().DisplayOpen() || text.empty()) {
        return;
    }
    TPlatform& platform = Platform();
    const int width = platform.TextWidth(text);
    const int height = platform.TextHeight(text);
    platform.DrawText(text, x - float(width) / 2.0f, y - float(height) / 2.0f);
}

std::string GameAchievementsSerialize() {
    TByteStream stream;
    TAchievementMgr::GetInstance().Serialize(stream);
    return stream.Data();
}

void GameAchievementsDeSerialize(const std::string& bytes) {
    TByteStream stream(bytes);
    TAchievementMgr::GetInstance().DeSerialize(stream);
}

std::string GameProfileName() { return std::string(); }

void GameReportGameCompleted(TGameEventPtr event) {
    TAchievementMgr::GetInstance().ReportGameCompleted(std::move(event));
}
