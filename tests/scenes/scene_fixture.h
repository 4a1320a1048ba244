// A game scene in the real game folder, entered on a small level set written by the test:
// level 1 and 2 each hold a pair of blue pieces on the top row with a coin between them and
// a pair of pink pieces on row 7.
#pragma once

#include <string>

#include "app/application.h"
#include "scenes/game_scene.h"
#include "test_support.h"

class GameSceneTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Enters the scene on level n (1-based) of the set.
    void Enter(int n = 1);
    void EnterAndSkipGetReady(int n = 1);
    // One frame: the clock, the scene's update and drawing; hits and releases last a frame.
    void Frame();
    static void Mouse(float x, float y, bool down, bool hit = false, bool up = false);
    // Presses on cell (x, y), drags to cell (tx, ty), releases, and waits for the board.
    void Drag(int x, int y, int tx, int ty);
    void CtrlZ();
    void WaitUntilSettled();
    // Presses OK on every requester that opens within a few frames.
    void DismissRequesters();

    TApplication* app = nullptr;
    TSceneGame* scene = nullptr;
    std::string setPath;

  private:
    std::string previousDir;
    bool entered = false;
};
