// Draws a board: its cells on the floor and game layers, the ice and the turning teleporters
// over them, the hovered piece's frame and drag arrow, the item carried under the pointer,
// and the board's actors (explosion sprites, the teleporter's sparks, flying coins, the monkey,
// its bananas, hint arrows). It owns the board's artwork and reads the board without changing
// it; the board itself keeps only the sizes its rules use (see Attach).
#pragma once

#include "platform/image.h"

class TBoardPointer;
class TLevel;

class TBoardView {
  public:
    void SetTilesImage(TImagePtr image) { tiles = std::move(image); }
    void SetBananaImage(TImagePtr image) { imgBanana = std::move(image); }
    void SetExplosionImage(TImagePtr image) { explosionImg = std::move(image); }
    void SetTeleporterImage(TImagePtr image) { teleporterImage = std::move(image); }
    void SetSparksImage(TImagePtr image) { sparksImage = std::move(image); }
    void SetHoverBoxImage(TImagePtr image) { hoverBox = std::move(image); }
    void SetCoinsImage(TImagePtr image) { imgCoins = std::move(image); }
    void SetArrowImage(TImagePtr image) { arrows = std::move(image); }
    void SetHintArrowImage(TImagePtr image) { hintArrowImage = std::move(image); }
    void SetMonkeyImage(TImagePtr image, TImagePtr shadow) {
        monkeyImg = std::move(image);
        monkeyShadow = std::move(shadow);
    }
    // Gives the board the sizes of the coin and the banana pictures: flying coins and
    // bananas fall by them.
    void Attach(TLevel& level) const;

    // The board with what the pointer shows on it (pointer null: a board nobody plays by
    // hand). Nothing is drawn without an open display.
    void Render(const TLevel& level, const TBoardPointer* pointer) const;
    void RenderLayer(const TLevel& level, int layer) const;
    void RenderForegroundLayer(const TLevel& level) const;
    // The carried item under the pointer, with the drop frame where it may go.
    void RenderSpecialItem(const TLevel& level, const TBoardPointer& pointer) const;
    void RenderMonkey(const TLevel& level) const;
    void RenderBananas(const TLevel& level) const;
    void RenderHintArrows(const TLevel& level) const;

  private:
    void RenderHovered(const TLevel& level, const TBoardPointer* pointer) const;
    void RenderExplosions(const TLevel& level) const;
    void RenderCoins(const TLevel& level) const;

    TImagePtr tiles, hoverBox, arrows, imgCoins, imgBanana, teleporterImage, explosionImg,
        sparksImage, monkeyImg, monkeyShadow, hintArrowImage;
};
