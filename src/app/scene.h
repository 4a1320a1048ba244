// Every screen of the game is a scene: updated and drawn once a frame, entered and left
// by the application when it switches screens.
#pragma once

#include <string>

class TScene {
  public:
    virtual ~TScene() = default;
    virtual int Update() = 0;
    virtual int Render() = 0;
    virtual int OnEnter() = 0;
    virtual int OnLeave() = 0;

    std::string name;
};
