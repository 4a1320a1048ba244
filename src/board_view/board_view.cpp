/*
 * Draws the board each frame from the level's state, and draws nothing when there is no platform
 * or no open display. Render paints back to front: the specials layer, the game tiles, then ice
 * and teleporters over them, explosions, the hover box and drag arrow, the teleporter's flying
 * sparks, and last the coins. The monkey, bananas and hint arrows are drawn by their own calls.
 * Colour, alpha, scale and rotation are shared platform state, and each routine that changes one
 * puts it back to its neutral value before returning.
 */
#include "board_view/board_view.h"

#include <algorithm>
#include <cmath>

#include "board_input/board_pointer.h"
#include "platform/platform.h"
#include "rules/level.h"

namespace {
bool CanDraw() {
    return HasPlatform() && Platform().DisplayOpen();
}

// A falling sprite at its size and fade (and turn); the drawing state is put back after.
void DrawFalling(const TImagePtr& img, float x, float y, int frame, float zoom, float alpha,
                 float rotation = 0) {
    // With no image, nothing is drawn and no drawing state is touched.
    if (!img) {
        return;
    }
    TPlatform& platform = Platform();
    platform.SetAlpha(alpha);
    platform.SetScale(zoom, zoom);
    // Rotation is set only when it is non-zero, and it is put back to 0 after the draw.
    if (rotation != 0) {
        platform.SetRotation(rotation);
    }
    platform.DrawImage(*img, x, y, frame);
    if (rotation != 0) {
        platform.SetRotation(0);
    }
    platform.SetScale(1, 1);
    platform.SetAlpha(1);
}

TSpriteSize SizeOf(const TImagePtr& image) {
    // An absent image gives a default-constructed size.
    return image ? TSpriteSize{image->Width(), image->Height()} : TSpriteSize{};
}
}  // namespace

void TBoardView::Attach(TLevel& level) const {
    // The sizes are read from the current images, so a missing picture passes an empty size to the
    // level.
    level.SetCoinSize(SizeOf(imgCoins));
    level.SetBananaSize(SizeOf(imgBanana));
}

void TBoardView::Render(const TLevel& level, const TBoardPointer* pointer) const {
    if (!CanDraw()) {
        return;
    }
    // Each later call draws over the earlier ones, so this order sets what covers what.
    RenderLayer(level, TLevel::LAYER_SPECIALS);
    RenderLayer(level, TLevel::LAYER_GAME);
    RenderForegroundLayer(level);
    RenderExplosions(level);
    RenderHovered(level, pointer);
    // Sparks are drawn only while a teleporter flight exists and its image is loaded.
    if (const TTeleporter* flight = level.GetTeleporter(); flight != nullptr && sparksImage) {
        Platform().DrawImage(*sparksImage, flight->GetX(), flight->GetY(),
                             int(flight->sparksFrame));
    }
    RenderCoins(level);
}

void TBoardView::RenderHovered(const TLevel& level, const TBoardPointer* pointer) const {
    const TTile* hovered = level.GetHoveredTile();
    if (hovered == nullptr) {
        return;
    }
    TPlatform& platform = Platform();
    const float x = float(hovered->GetScreenX());
    const float y = float(hovered->GetScreenY());
    // The hover box is drawn only while waiting for a move, 2 pixels up and left of the tile.
    if (level.GetState() == TLevel::STATE_WAITING_FOR_PLAYERS_NEXT_MOVE && hoverBox) {
        platform.DrawImage(*hoverBox, x - 2, y - 2);
    }
    if (arrows) {
        // The arrow frames are 0 left, 1 up, 2 right and 3 down, each drawn just beyond that side
        // of the tile.
        switch (level.GetArrowDirection()) {
            case TLevelStates::DIR_RIGHT:
                platform.DrawImage(*arrows, x + 38, y, 2);
                break;
            case TLevelStates::DIR_LEFT:
                platform.DrawImage(*arrows, x - 43, y, 0);
                break;
            case TLevelStates::DIR_DOWN:
                platform.DrawImage(*arrows, x, y + 39, 3);
                break;
            case TLevelStates::DIR_UP:
                platform.DrawImage(*arrows, x, y - 43, 1);
                break;
            default:
                break;
        }
    }
    // The carried item is drawn only over the playfield, which is where UpdateSpecialItems hides
    // the system pointer.
    if (pointer != nullptr && level.GetState() == TLevel::STATE_USE_SPECIAL_ITEM &&
        pointer->IsPointerOverPlayfield()) {
        RenderSpecialItem(level, *pointer);
    }
}

void TBoardView::RenderLayer(const TLevel& level, int layer) const {
    if (!tiles || layer < 0 || layer >= TLevel::LAYERS || !CanDraw()) {
        return;
    }
    TPlatform& platform = Platform();
    // t goes up by one every 15 ms and is used as degrees, so the pulse swings between 185 and 255
    // once every 360 × 15 = 5400 ms.
    const int t = platform.Millisecs() / 15;
    const int pulse = int(220.0 + 35.0 * std::sin(double(t) * 3.14159265358979 / 180.0));
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            const TTile* tile = level.GetTile(layer, x, y);
            // Cells with no tile or with an invalid id are skipped; on the other layers the tile's
            // id is the frame to draw.
            if (tile == nullptr || !TTile::IsValidId(tile->id)) {
                continue;
            }
            const float sx = float(tile->GetScreenX());
            const float sy = float(tile->GetScreenY());
            if (layer != TLevel::LAYER_SPECIALS) {
                platform.DrawImage(*tiles, sx, sy, tile->id);
                continue;
            }
            // Ice is left for RenderForegroundLayer, so it lies over the game tile.
            if (tile->id == TTile::ICE) {
                continue;  // drawn over the game tile
            }
            // In editor mode every special is drawn plain, teleporters included, with no pulse.
            if (level.World().editorMode) {
                platform.DrawImage(*tiles, sx, sy, tile->id);
                continue;
            }
            if (tile->id == TTile::TELEPORTER) {
                continue;  // animated in the foreground
            }
            if (TTile::IsArrow(tile->id) || tile->id == TTile::PAINT_POT) {
                platform.SetColor(pulse, pulse, pulse);
                platform.DrawImage(*tiles, sx, sy, tile->id);
                platform.SetColor(255, 255, 255);
                continue;
            }
            int frame = tile->id;
            // An activated spike with a game tile standing on it is drawn as the spike's base
            // frame.
            if (frame == TTile::SPIKE_ACTIVATED &&
                level.GetTile(TLevel::LAYER_GAME, x, y) != nullptr) {
                frame = TTile::SPIKE_BASE;
            }
            platform.DrawImage(*tiles, sx, sy, frame);
        }
    }
}

void TBoardView::RenderForegroundLayer(const TLevel& level) const {
    if (!CanDraw()) {
        return;
    }
    TPlatform& platform = Platform();
    for (int x = 0; x < TLevel::WIDTH; ++x) {
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            const TTile* tile = level.GetTile(TLevel::LAYER_SPECIALS, x, y);
            if (tile == nullptr) {
                continue;
            }
            if (tile->id == TTile::ICE && tiles) {
                platform.DrawImage(*tiles, float(tile->GetScreenX()), float(tile->GetScreenY()),
                                   TTile::ICE);
            } else if (tile->id == TTile::TELEPORTER && teleporterImage) {
                // The teleporter is drawn at the cell's centre, with the frame the level animates.
                platform.DrawImage(*teleporterImage, float(tile->CentreX()), float(tile->CentreY()),
                                   int(level.GetTeleporterFrame()));
            }
        }
    }
}

void TBoardView::RenderSpecialItem(const TLevel& level, const TBoardPointer& pointer) const {
    if (!CanDraw()) {
        return;
    }
    TPlatform& platform = Platform();
    const int mx = int(pointer.PointerX());
    const int my = int(pointer.PointerY());
    if (pointer.hoverSpecialItem && hoverBox) {
        // The box frames the cell under the pointer, where the drop would land.
        const int cx = TLevel::GetPosXFromScreenX(mx, true);
        const int cy = TLevel::GetPosYFromScreenY(my, true);
        platform.DrawImage(*hoverBox, float(TTile::CellLeft(cx)), float(TTile::CellTop(cy)));
    }
    if (level.GetHoveredTile() != nullptr && tiles) {
        // The carried item follows the pointer, offset 11 pixels up and left, and uses the hovered
        // tile's id as its frame.
        platform.DrawImage(*tiles, float(mx - 11), float(my - 11), level.GetHoveredTile()->id);
    }
}

void TBoardView::RenderExplosions(const TLevel& level) const {
    TPlatform& platform = Platform();
    if (explosionImg) {
        for (const auto& sprite : level.World().explosions) {
            // Each explosion is tinted with its own colour; the colour goes back to white
            // afterwards, even when there is no image.
            platform.SetColor(sprite->r, sprite->g, sprite->B);
            platform.DrawImage(*explosionImg, float(sprite->X), float(sprite->Y),
                               int(sprite->frame));
        }
    }
    platform.SetColor(255, 255, 255);
}

void TBoardView::RenderCoins(const TLevel& level) const {
    for (const auto& coin : level.World().coins) {
        DrawFalling(imgCoins, coin->x, coin->y, int(coin->frame), coin->zoom, coin->alpha);
    }
}

void TBoardView::RenderMonkey(const TLevel& level) const {
    const TMonkey& monkey = level.GetMonkey();
    if (monkey.state != TMonkey::ACTIVE || !CanDraw()) {
        return;
    }
    if (monkeyShadow) {
        // The shadow sits 4 pixels right of the monkey, at a fixed height of 504.
        Platform().DrawImage(*monkeyShadow, monkey.x + 4, 504, 0);
    }
    if (monkeyImg) {
        Platform().DrawImage(*monkeyImg, monkey.x, float(TMonkey::Y), int(monkey.frame));
    }
}

void TBoardView::RenderBananas(const TLevel& level) const {
    if (!CanDraw()) {
        return;
    }
    for (const auto& banana : level.World().bananas) {
        DrawFalling(imgBanana, banana->x, banana->y, 0, banana->zoom, banana->alpha,
                    banana->rotation);
    }
}

void TBoardView::RenderHintArrows(const TLevel& level) const {
    if (!CanDraw()) {
        return;
    }
    TPlatform& platform = Platform();
    // The time comes from the level's services, the same clock that endTime is compared against.
    const int now = level.Services().Millisecs();
    for (const auto& arrow : level.World().hintArrows) {
        if (!hintArrowImage || now >= arrow->endTime) {
            continue;
        }
        // The arrow fades over its last second; for example, 500 ms left gives alpha 0.5, and
        // anything over 1000 ms gives full alpha.
        platform.SetAlpha(std::min(1.0f, float(arrow->endTime - now) / 1000.0f));
        // now / 10 is used as degrees, so the arrow bobs 10 pixels about a point 30 above its
        // cell, once every 3600 ms.
        const float wave = std::sin(float(now / 10) * 3.14159265358979f / 180.0f);
        platform.DrawImage(*hintArrowImage, float(arrow->X + 20), float(arrow->Y - 30) + 10 * wave,
                           0);
    }
    platform.SetAlpha(1);
}
