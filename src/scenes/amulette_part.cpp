/*
 * Hit-tests the pointer against an amulet piece's polygon and draws the piece: fully when its
 * achievement is reached, at half alpha while hovered, otherwise not at all. The hover flag set by
 * Update or UpdateAt decides both that faint picture and whether RenderText draws the name and
 * description strip.
 */
#include "scenes/amulette_part.h"

#include "app/input_controller_mouse.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

bool TPath::IsPointInsideArea(double x, double y) const {
    bool inside = false;
    if (Points.empty()) {
        return false;
    }
    // Starting j at the last point makes the first edge checked the closing one, from the last
    // point back to the first.
    size_t j = Points.size() - 1;
    for (size_t i = 0; i < Points.size(); ++i) {
        const double xi = Points[i].x, yi = Points[i].y;
        const double xj = Points[j].x, yj = Points[j].y;
        // The y test needs yi != yj, so the division never sees zero; the x test asks whether the
        // edge crosses the ray to the right of the point. For the square (0,0)-(10,10), the point
        // (5,5) crosses only the edge at x = 10: inside.
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) &&
            x < (y - yi) * (xj - xi) / (yj - yi) + xi) {
            inside = !inside;
        }
        j = i;
    }
    return inside;
}

int TPath::AddPoint(int x, int y) {
    Points.push_back(TPoint::Create(x, y));
    return 0;
}

std::unique_ptr<TAmulettePart> TAmulettePart::Create(TImagePtr img, int x, int y,
                                                     const TAchievement* achievement) {
    auto part = std::make_unique<TAmulettePart>();
    part->img = std::move(img);
    part->x = x;
    part->y = y;
    part->achievement = achievement;
    return part;
}

TAmulettePart& TAmulettePart::AddPoint(int px, int py) {
    path.AddPoint(px, py);
    return *this;
}

int TAmulettePart::Update() {
    const TInputControllerMouse& mouse = TInputControllerMouse::GetInstance();
    return UpdateAt(mouse.GetX(), mouse.GetY());
}

int TAmulettePart::UpdateAt(double mouseX, double mouseY) {
    hover = path.IsPointInsideArea(mouseX, mouseY);
    return 0;
}

int TAmulettePart::Render() {
    if (!img) {
        return 0;
    }
    TPlatform& gfx = Platform();
    // A missing achievement counts as not reached.
    const bool earned = achievement != nullptr && achievement->reached != 0;
    if (earned) {
        gfx.SetAlpha(1);
        gfx.DrawImage(*img, float(x), float(y));
    } else if (hover) {
        gfx.SetAlpha(0.5f);
        gfx.DrawImage(*img, float(x), float(y));
    }
    gfx.SetAlpha(1);
    return 0;
}

int TAmulettePart::RenderText() {
    if (!hover || achievement == nullptr) {
        return 0;
    }
    TPlatform& gfx = Platform();
    gfx.SetColor(0, 0, 0);
    gfx.SetAlpha(0.7f);
    gfx.DrawRect(0, 520, float(gfx.VirtualWidth()), 570);
    gfx.SetColor(255, 255, 255);
    gfx.SetAlpha(1);
    const TGameFonts& fonts = TGameFonts::GetInstance();
    fonts.text->Draw(achievement->GetName(), 20, 530);
    fonts.small->Draw(achievement->GetDesc(), 20, 560);
    return 0;
}
