/*
 * Shows the tile strip's frames as a grid of cells inside the frame window and turns a click on a
 * cell into selectedTile. SetImage sizes the inner area from the frame width. FrameAt and Render
 * walk the cells in the same order, left to right and wrapping at the inner area's right edge, so
 * an index FrameAt returns is the frame Render draws at that spot. The pick happens during Render,
 * from the hover widget and the click state.
 */
#include "editor/gui_tile_selector.h"

#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "text/game_fonts.h"

TGuiTileSelector::TGuiTileSelector() {
    rect = TRect(525, 170, 260, 100);
    title = GetLocalizedKey("levelEditor", "tileSelector").str();
    status = GetLocalizedKey("levelEditor", "stateEverythingsFine").str();
}

void TGuiTileSelector::SetImage(TImagePtr tileImage, int frameCount) {
    image = std::move(tileImage);
    frames = frameCount;
    // Cells are taken as square: the height also comes from the frame width. With no image both
    // sizes are 0.
    const int w = image ? image->Width() : 0;
    SetInnerWidth(w * PER_ROW);
    // One row more than frames / PER_ROW: 20 frames of width 40 give an inner area of 240 by 160
    // (four rows).
    SetInnerHeight(w * (frames / PER_ROW + 1));
}

void TGuiTileSelector::Update() {
    TGuiWidgetFrame::Update();
    mouseMove = false;
}

void TGuiTileSelector::OnMouseMove(int, int) {
    mouseMove = true;
}

int TGuiTileSelector::FrameAt(int x, int y) const {
    if (!image) {
        return -1;
    }
    const int tw = image->Width(), th = image->Height();
    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    const int right = ix + GetInnerWidth();
    int px = ix, py = iy;
    for (int i = 0; i < frames; ++i) {
        if (px < x && py < y && px + tw > x && py + th > y) {
            return i;
        }
        px += tw;
        // The wrap goes by the inner width, not by PER_ROW; with the width SetImage sets, it comes
        // after six cells.
        if (px >= right) {
            px = ix;
            py += th;
        }
    }
    return -1;
}

void TGuiTileSelector::Render() {
    TPlatform& gfx = Platform();
    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    gfx.SetViewport(ix, iy, GetInnerWidth(), GetInnerHeight());
    // A 70% black wash under the cells, limited by the viewport to the inner area.
    gfx.SetColor(0, 0, 0);
    gfx.SetAlpha(0.7f);
    gfx.DrawRect(float(rect.x), float(rect.y), float(rect.w), float(rect.h));
    gfx.SetColor(255, 255, 255);
    gfx.SetAlpha(1);
    if (image) {
        const TInputControllerMouse& mouse = TGuiSystem::Mouse();
        // A cell counts as hovered only while the pointer is over this panel; elsewhere no cell is
        // hovered and a click cannot pick one.
        const int hovered = TGuiSystem::GetHoverWidget() == this
                                ? FrameAt(int(mouse.GetX()), int(mouse.GetY()))
                                : -1;
        if (hovered >= 0 && IsClicked()) {
            selectedTile = hovered;
        }
        const int tw = image->Width(), th = image->Height();
        const int right = ix + GetInnerWidth();
        int px = ix, py = iy;
        for (int i = 0; i < frames; ++i) {
            if (i == hovered) {
                gfx.SetColor(0, 0, 255);
                gfx.SetAlpha(0.9f);
                gfx.DrawRect(float(px), float(py), float(tw), float(th));
            }
            if (i == selectedTile) {
                gfx.SetColor(255, 0, 255);
                gfx.SetAlpha(1);
                gfx.DrawRect(float(px), float(py), float(tw), float(th));
            }
            // Colour and alpha go back to plain so the frame is drawn untinted over its highlight.
            gfx.SetColor(255, 255, 255);
            gfx.SetAlpha(1);
            gfx.DrawImage(*image, float(px), float(py), i);
            px += tw;
            if (px >= right) {
                px = ix;
                py += th;
            }
        }
    }
    gfx.SetViewport(0, 0, gfx.VirtualWidth(), gfx.VirtualHeight());
    // The frame's own drawing after this uses the small font, when that font is loaded.
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.small) {
        gfx.SetImageFont(fonts.small->font);
    }
    TGuiWidgetFrame::Render();
}
