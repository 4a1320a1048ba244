// A board built cell by cell in the test, with the module state the rules share reset.
#pragma once

#include <string>
#include <vector>

#include "board_input/board_pointer.h"
#include "board_view/board_view.h"
#include "game/game_services.h"
#include "game/score.h"
#include "rules/level.h"
#include "test_support.h"

struct TPlace {
    int layer;
    int x, y;
    int id;
    std::string key = "";
};

// Empties the board (Init of level 0) and puts the tiles in; coins are counted.
void BuildBoard(TLevel& level, const std::vector<TPlace>& places, bool parrot = false);

// One frame of the mouse (button 0) as the controller would report it.
void Mouse(float x, float y, bool down, bool hit = false, bool up = false);

class BoardTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    void Build(const std::vector<TPlace>& places, bool parrot = false);
    // Starts a move from code and runs frames until the board has settled; the number of
    // frames it took.
    int Play(int x, int y, int direction);
    int RunUntilSettled();
    // All score earned so far, counted or not.
    int Score() const { return level->GetLevelscore() + level->GetAddLevelScore(); }

    std::unique_ptr<TScore> panel;
    std::unique_ptr<TLevel> level;
    // The mouse plays the board; the view draws it (with no artwork until a test gives some).
    TBoardPointer pointer{TGameServices::GetInstance()};
    TBoardView view;
};
