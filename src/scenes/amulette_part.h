// One piece of the achievements amulet: its picture, and the wedge of the amulet it covers,
// which decides when the pointer is on it.
#pragma once

#include <memory>
#include <vector>

#include "gui/gui_base.h"
#include "platform/image.h"
#include "player/achievement.h"

// A closed polygon for hit tests.
class TPath {
  public:
    // Even-odd rule with half-open edges, so two wedges sharing an edge never both claim a
    // point on it, except where the drawn wedges really overlap.
    bool IsPointInsideArea(double x, double y) const;
    int AddPoint(int x, int y);

    std::vector<TPoint> Points;
};

class TAmulettePart {
  public:
    virtual ~TAmulettePart() = default;
    static std::unique_ptr<TAmulettePart> Create(TImagePtr img, int x, int y,
                                                 const TAchievement* achievement);
    virtual TAmulettePart& AddPoint(int px, int py);
    virtual int Render();
    virtual int RenderText();
    // Hover follows the mouse controller's position.
    virtual int Update();
    int UpdateAt(double mouseX, double mouseY);

    TPath path;
    TImagePtr img;
    int x = 0, y = 0;
    const TAchievement* achievement = nullptr;  // the profile's record, borrowed
    bool hover = false;
};
