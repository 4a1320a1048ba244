// A headless game folder for widget tests: the real fonts and language files, plain generated
// skins of the right sizes in a folder of their own, a fresh widget list and profile folder,
// and a way to step frames with a scripted mouse.
#pragma once

#include <string>

#include "gui/gui_base.h"
#include "test_support.h"

// Writes every skin image the widgets load into `folder` (ending in '/'), plain colours at
// the sizes the widgets expect.
void WriteGuiSkins(const std::string& folder);

class GuiTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One game frame: the mouse controller's refresh, then ProcessMessages.
    void Frame();
    void Frames(int count);
    void MoveTo(float x, float y);
    void Press();
    void Release();
    // Move, press, release: one frame each.
    void ClickAt(float x, float y);
    void Type(const std::string& latin1);
    void Key(int key);
    // Frames until the slider or bar under the mouse has followed a drag.
    void DragTo(float x, float y, int steps);

    std::string skinFolder;
    std::string profileDir;

  private:
    std::string previousDir;
};
