/*
 * Holds small helpers the menu scenes share: turning a point about a centre, making a sound button
 * in the game's text font, switching scene only when it exists, and letting Escape press a back
 * button.
 */
#include "scenes/scene_helpers.h"

#include <cmath>

#include "app/application.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

TRotatedPoint RotateAbout(float x, float y, float cx, float cy, float degrees) {
    // The offset runs from the point to the centre and is subtracted back after turning. For
    // example, (10, 0) about (0, 0) by 90 degrees gives dx -10, dy 0, rx 0, ry -10, and so (0,
    // 10).
    const double r = double(degrees) * M_PI / 180.0;
    const double dx = double(cx - x);
    const double dy = double(cy - y);
    const double rx = dx * std::cos(r) - dy * std::sin(r);
    const double ry = dx * std::sin(r) + dy * std::cos(r);
    return {float(double(cx) - rx), float(double(cy) - ry)};
}

TGuiWidgetSoundButton* CreateSoundButton(const std::string& text, int x, int y, int width) {
    auto* button = new TGuiWidgetSoundButton();  // the widget list owns it
    button->SetText(text);
    button->rect.SetXY(x, y);
    button->rect.SetWidth(width);
    button->font = TGameFonts::GetInstance().text->font;
    return button;
}

void SwitchToSceneIfPresent(const std::string& sceneName) {
    TApplication& app = TApplication::GetInstance();
    // For an unknown name the player is told and no next scene is set, so the current one keeps
    // running.
    if (app.FindScene(sceneName) == nullptr) {
        Platform().Notify("The screen \"" + sceneName + "\" is not part of this build yet.");
        return;
    }
    app.SetNextScene(sceneName);
}

void EscapePressesBack(TGuiWidgetButton* back) {
    // Nothing happens with no button, a hidden button, or a modal element in front.
    if (back == nullptr || !back->visible || TGuiSystem::GetModalElement() != nullptr) {
        return;
    }
    if (Platform().KeyHit(KEY_ESCAPE) != 0) {
        back->Press();
    }
}
