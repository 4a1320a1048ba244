// The score panel at the right of the game screen: player name, score, par and moves on
// three swinging signs, and the parrot on parrot levels.
#pragma once

#include <array>
#include <string>

#include "platform/image.h"
#include "rules/score_listener.h"

// The board reports its score, par, moves and parrot to the panel (TScoreListener).
class TScore : public TScoreListener {
  public:
    TScore();

    void SetParrotImage(TImagePtr image) { parrotImg = std::move(image); }
    void SetParrot(bool flag) override { renderParrot = flag; }
    void UpdateName(const std::string& name) { playerName = name; }
    void UpdateScore(int total) override;
    void UpdatePar(int n) override;
    void UpdateMoves(int n) override;
    void IncrementMoves();
    void UpdateParAndMovesString();
    void Update();
    void Render();

    std::array<TImagePtr, 3> chain;
    TImagePtr parrotImg;
    bool renderParrot = false;
    std::string playerName;
    std::string scoreString;
    std::string parMovesString;
    int par = 0;
    int moves = 0;
    int score = 0;  // the total last shown, for tools and tests
};
