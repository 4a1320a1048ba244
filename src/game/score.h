// The score panel at the right of the game screen: player name, score, par and moves on
// three swinging signs, and the parrot on parrot levels.
#pragma once

#include <array>
#include <string>

#include "platform/image.h"

class TScore {
  public:
    TScore();

    void SetParrotImage(TImagePtr image) { parrotImg = std::move(image); }
    void SetParrot(bool flag) { renderParrot = flag; }
    void UpdateName(const std::string& name) { playerName = name; }
    void UpdateScore(int total);
    void UpdatePar(int n);
    void UpdateMoves(int n);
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
