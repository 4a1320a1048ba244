// Small pieces the menu screens share.
#pragma once

#include <string>

class TGuiWidgetButton;
class TGuiWidgetSoundButton;

struct TRotatedPoint {
    float x = 0, y = 0;
};

// (x, y) turned about (cx, cy) by `degrees`, the way the rocking cabins turn their pictures,
// so lamps and lights stay where the drawn lamp is.
TRotatedPoint RotateAbout(float x, float y, float cx, float cy, float degrees);

// A menu button in the game's text font: label, top-left corner and width.
TGuiWidgetSoundButton* CreateSoundButton(const std::string& text, int x, int y, int width);

// Switches to a scene this build may not have yet: a missing one is reported to the player
// and the current screen stays, instead of ending the game.
void SwitchToSceneIfPresent(const std::string& sceneName);

// Escape goes back the way `back` does on a screen with a way back, unless a dialog is in
// front (it answers Escape itself). Call after the widgets' update, before asking the button.
void EscapePressesBack(TGuiWidgetButton* back);
