// Whatever shows a board's score, par and moves (the game's score panel, TScore). The board
// reports each change as it happens; a board nobody shows reports to none.
#pragma once

class TScoreListener {
  public:
    virtual ~TScoreListener() = default;
    // The island's score before this level plus this level's counted score.
    virtual void UpdateScore(int total) = 0;
    virtual void UpdatePar(int n) = 0;
    virtual void UpdateMoves(int n) = 0;
    // The level is a parrot level.
    virtual void SetParrot(bool flag) = 0;
};
