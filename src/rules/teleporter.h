// The flight of a tile from one teleporter to the next along a swinging curve.
#pragma once

#include <memory>

#include "rules/level_states.h"

class TBoardServices;
class TTile;

class TTeleporter {
  public:
    enum TState { S_FORWARD = 0, S_REVERSE = 1 };

    static std::unique_ptr<TTeleporter> Create(TBoardServices& services, float x0, float y0,
                                               float x1, float y1, int effect, TTile* tile,
                                               int mapDX, int mapDY,
                                               TLevelStates::TDirection direction);
    bool DestinationReached() const;
    // Ends the flight at once where it is going: a board resolving a move without frames
    // takes the whole flight as one step.
    void Land();
    void RandomizeCurve();
    void Update();
    float GetAccFactor() const;
    float GetX() const;
    float GetY() const;
    void Reverse();

    float x = 0, y = 0;
    float dx = 0, dy = 0;
    int steps = 0, stepsDone = 0;
    int particleEffect = 0;
    TTile* tile = nullptr;  // borrowed: the tile in transit belongs to the board
    int mapDX = 0, mapDY = 0;
    TLevelStates::TDirection direction = TLevelStates::DIR_NONE;
    TState state = S_FORWARD;
    float curveStep = 0;
    int startDelay = 0;
    int curveWidth = 0;
    float sparksFrame = 0;
    TBoardServices* services = nullptr;  // borrowed from the board
};
