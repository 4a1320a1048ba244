// What the mouse player (TBoardPointer) asks of the world outside the board: the pointer's
// position, the left button, showing or hiding the pointer and whether it touches a drawn
// picture. The board itself never asks any of it; the game answers with its real mouse
// (game/game_services.h), tests with watches of their own.
#pragma once

struct TDrawnImage;

class TPointerServices {
  public:
    virtual ~TPointerServices() = default;

    // The pointer's position on the screen and the left button (button 0).
    virtual float MouseX() = 0;
    virtual float MouseY() = 0;
    virtual bool MouseHit() = 0;
    virtual bool MouseDown() = 0;
    virtual bool MouseUp() = 0;
    virtual void ShowPointer() = 0;
    virtual void HidePointer() = 0;
    // The pointer's picture meets `drawn` where it is drawn.
    virtual bool PointerTouches(const TDrawnImage& drawn) = 0;
};
