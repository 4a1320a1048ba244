// TEMPORARY stub until the GUI lands.
#include "game/game.h"
#include "game/game_services.h"
#include "game/level.h"
#include "game/message_system.h"
#include "game/score.h"
#include "scenes/game_scene.h"
void TSceneGame::CreateButtons() {}
void TSceneGame::CreateOptionsWindow() {}
void TSceneGame::DestroyWidgets() {}
bool TSceneGame::OptionsWindowVisible() const {
    return false;
}
void TSceneGame::OnEscape() {}
void TSceneGame::UpdateRequester() {}
void TSceneGame::UpdateWidgets() {}
void TSceneGame::RenderButtons() {}
void TSceneGame::RenderTooltips() {}
void TSceneGame::RenderWidgets() {}
void TSceneGame::OpenRequester(const std::string&, bool, const std::string&, TGameEventPtr) {}
bool TSceneGame::OnOpenRequester(TGameEvent&) {
    return true;
}
void TSceneGame::OnLevelCompleted(TGameEvent&) {}
bool TSceneGame::OnGameOver(TGameEvent&) {
    return true;
}
void TSceneGame::ShowOptionsWindow() {}
bool TSceneGame::EscapeForScene() const {
    return true;
}
