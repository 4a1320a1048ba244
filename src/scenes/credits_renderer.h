// The main menu's ticker of credit lines, and its zooming logo.
#pragma once

#include <string>
#include <vector>

#include "platform/image.h"

class CreditsRenderer {
  public:
    enum TState { FADE_IN = 0, SHOW_TEXT = 1, FADE_OUT = 2 };
    static constexpr float FADE_SPEED = 0.02f;

    CreditsRenderer();
    // Rebuilds the lines from the current language.
    int LocaUpdate();
    int Update();
    int Render();
    // Longer lines stay longer: 30 updates a word, plus 30.
    int GetDelayLength() const;

    std::vector<std::string> credits;
    int counter = 0;
    TState state = FADE_IN;
    float alpha = 0;
    int timer = 0;
    int delayLength = 0;
    int preStartDelay = 200;

  private:
    const std::string& CurrentLine() const;
};

class TLogo {
  public:
    static constexpr float FADE_SPEED = 0.005f;
    static constexpr float SCALE_SPEED = 0.01f;
    static constexpr float DEST_SCALE = 0.5f;

    TLogo();
    int Update();
    int Render();

    float fade = 0;
    float scale = 1.5f;
    TImagePtr logo;
    float x = 0, y = 85;
};
