// The level editor's tile palette: every tile kind in rows of six; a click picks the kind
// the author paints with.
#pragma once

#include "gui/gui_frame.h"
#include "platform/image.h"

class TGuiTileSelector : public TGuiWidgetFrame {
  public:
    static constexpr int PER_ROW = 6;

    TGuiTileSelector();
    void Render() override;
    void Update() override;
    void OnMouseMove(int x, int y) override;
    virtual void SetImage(TImagePtr tileImage, int frameCount);
    // The frame whose cell holds (x, y) strictly inside; -1 on a cell border or off the cells.
    int FrameAt(int x, int y) const;

    TImagePtr image;
    int frames = 0;
    int selectedTile = 0;
    bool mouseMove = false;
};
