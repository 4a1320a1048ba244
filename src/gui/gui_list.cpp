/*
 * Implements a vertical scrollbar and a scrolling text list that uses it. The scrollbar keeps the
 * bar's pixel offset barY inside its track and maps it to a value between minValue and maxValue;
 * its two arrow buttons, a press on the track and dragging all move the bar. The list rebuilds the
 * scrollbar's range from its own heights on every Update and Render, and turns the value into a
 * pixel offset for drawing and hit testing. It tracks a hovered and a selected entry, both -1 when
 * there is none.
 */
#include "gui/gui_list.h"

#include <algorithm>
#include <cmath>

#include "app/input_controller_mouse.h"
#include "app/util_image.h"
#include "gui/gui_skin.h"

namespace {
// The order must match the enum below, which indexes this array.
const char* const kBarImages[] = {"border.png", "bartop.png", "barmiddle.png", "barbottom.png",
                                  "barsign.png"};
enum { BORDER, BARTOP, BARMIDDLE, BARBOTTOM, BARSIGN };

TImagePtr BarImage(int which) {
    // Each image is a strip of three cells: the state cells (normal, hover, dragged) for the bar
    // parts, and top, middle and bottom for the border.
    return TGuiSkin::Strip(TGuiSkin::Path(std::string("scrollbar/vertical/") + kBarImages[which]),
                           3);
}

int Height(const TImagePtr& image) {
    return image ? image->Height() : 0;
}
}  // namespace

// --- TGuiScrollbarVertical ---

TGuiScrollbarVertical::TGuiScrollbarVertical() {
    LoadImages();
    const TImagePtr border = BarImage(BORDER);
    // 16 is the width used when the border image is missing.
    rect.w = border ? border->Width() : 16;
    const std::string folder = TGuiSkin::Path("scrollbar/vertical/");
    // Both buttons start at the bar's origin until UpdateScrollbarButtons places them; Create
    // throws if an arrow image is missing.
    upBtn = TGuiWidgetImagebutton::Create(folder + "btn_up.png", rect.x, rect.y, false);
    AddChild(upBtn);
    downBtn = TGuiWidgetImagebutton::Create(folder + "btn_down.png", rect.x, rect.y, false);
    upBtn->focusable = downBtn->focusable = false;  // the list walks its lines by itself
    AddChild(downBtn);
}

void TGuiScrollbarVertical::LoadImages() {
    for (int i = BORDER; i <= BARSIGN; ++i) {
        // The results are discarded; this only requests every bar image once at construction.
        BarImage(i);
    }
}

void TGuiScrollbarVertical::SetWidgetHeight(int total) {
    // Leaves room so that the track and both arrow buttons together fill total.
    rect.h = total - upBtn->rect.h - downBtn->rect.h;
}

void TGuiScrollbarVertical::UpdateScrollbarButtons() {
    // Both arrows sit below the track, up then down; MoveBar(0) clamps barY again in case the
    // track got shorter.
    upBtn->rect.SetXY(rect.x, rect.y + rect.h);
    downBtn->rect.SetXY(rect.x, rect.y + rect.h + upBtn->rect.h);
    MoveBar(0);
}

float TGuiScrollbarVertical::GetBarHeight() const {
    // The bar shrinks as the range grows but never below 16: a 200-pixel track with values 0 to 3
    // gets 196 / 4 = 49.
    return std::max(16.0f, float(rect.h - 4) / (maxValue - minValue + 1));
}

float TGuiScrollbarVertical::GetValue() const {
    const float free = float(rect.h - 4) - GetBarHeight();
    if (free <= 0) {
        return 0;
    }
    // Linear in barY: with that 49-pixel bar 147 pixels are free, so barY 49 gives 1.0; a track
    // with no free room reports 0.
    return std::min(maxValue, std::max(minValue, minValue + (maxValue - minValue) / free * barY));
}

void TGuiScrollbarVertical::MoveBar(int delta) {
    const float limit = float(rect.h) - GetBarHeight() - 4;
    // Never outside the track, even when the track is shorter than the bar.
    barY = std::max(0.0f, std::min(std::max(0.0f, barY + float(delta)), limit));
}

bool TGuiScrollbarVertical::IsMouseOverScrollbar() const {
    const float my = TGuiSystem::Mouse().GetY();
    const float top = float(rect.y + VERTICAL_PADDING) + barY;
    // Checks only the vertical position, with both ends exclusive.
    return top < my && my < top + GetBarHeight();
}

void TGuiScrollbarVertical::StartDragging() {
    // Stores the grab point's offset inside the bar; 0 or more means dragging, and the -1 set on
    // release means not.
    startDrag = int(TGuiSystem::Mouse().GetY() - (float(rect.y + VERTICAL_PADDING) + barY));
}

void TGuiScrollbarVertical::OnMouseHit() {
    TGuiWidget::OnMouseHit();
    if (IsMouseOverScrollbar()) {
        StartDragging();
        return;
    }
    const float my = TGuiSystem::Mouse().GetY();
    const float top = float(rect.y + VERTICAL_PADDING) + barY;
    const int page = int(GetBarHeight());
    // A press on the track moves the bar one page of its own height toward the mouse, and if the
    // bar now lies under the mouse the press becomes a drag.
    MoveBar(my > top ? page : -page);
    if (IsMouseOverScrollbar()) {
        StartDragging();
    }
}

void TGuiScrollbarVertical::OnMouseMove(int, int dy) {
    if (startDrag < 0) {
        return;
    }
    const float my = TGuiSystem::Mouse().GetY();
    const float grab = float(rect.y + VERTICAL_PADDING) + barY + float(startDrag);
    const int move = -dy;
    // A step down is skipped while the mouse is above the grab point, and a step up while it is
    // below, so after the bar stops at an end of the track it waits until the mouse comes back to
    // where it was grabbed.
    if ((move > 0 && my < grab) || (move < 0 && my > grab)) {
        return;
    }
    MoveBar(move);
}

void TGuiScrollbarVertical::OnMouseUp() {
    TGuiWidget::OnMouseUp();
    startDrag = -1;
}

void TGuiScrollbarVertical::Update() {
    // Moves a tenth of the bar height for each frame an arrow is clicked; the 16-pixel minimum bar
    // still gives a step of 1.
    const int step = int(GetBarHeight() / 10);
    if (upBtn->IsClicked()) {
        MoveBar(-step);
    }
    if (downBtn->IsClicked()) {
        MoveBar(step);
    }
}

void TGuiScrollbarVertical::Render() {
    DrawBorder();
    DrawBar();
}

void TGuiScrollbarVertical::DrawBorder() {
    const TImagePtr border = BarImage(BORDER);
    TPlatform& gfx = Platform();
    if (!border) {
        gfx.SetColor(40, 40, 40);
        gfx.DrawRect(float(rect.x), float(rect.y), float(rect.w), float(rect.h));
        gfx.SetColor(255, 255, 255);
        return;
    }
    // b is one cell's height: caps at both ends and the middle cell repeated between them.
    const int b = border->Height();
    gfx.DrawImage(*border, float(rect.x), float(rect.y), 0);
    TUtilImage::DrawRepeated(*border, rect.x, rect.y + b, rect.w, rect.h - 2 * b, 1);
    gfx.DrawImage(*border, float(rect.x), float(rect.y + rect.h - b), 2);
}

void TGuiScrollbarVertical::DrawBar() {
    TPlatform& gfx = Platform();
    int cell = 0;
    if (startDrag >= 0) {
        cell = 2;
    } else if (TGuiSystem::GetHoverWidget() == this && IsMouseOverScrollbar()) {
        cell = 1;
    }
    const TImagePtr top = BarImage(BARTOP), middle = BarImage(BARMIDDLE),
                    bottom = BarImage(BARBOTTOM), sign = BarImage(BARSIGN);
    const int barH = int(GetBarHeight());
    const int barTop = rect.y + int(barY) + VERTICAL_PADDING;
    // Without the bar images a plain rectangle marks the bar.
    if (!top || !middle || !bottom) {
        gfx.SetColor(180, 140, 80);
        gfx.DrawRect(float(rect.x + 2), float(barTop), float(rect.w - 4), float(barH));
        gfx.SetColor(255, 255, 255);
        return;
    }
    const int borderW = BarImage(BORDER) ? BarImage(BORDER)->Width() : rect.w;
    // The bar is centred on the border's width.
    const int bx = rect.x + borderW / 2 - top->Width() / 2;
    // The +1 overlaps the bottom cap by a pixel so no gap shows between the parts.
    TUtilImage::DrawRepeated(*middle, bx, barTop + top->Height(), middle->Width(),
                             barH - top->Height() - bottom->Height() + 1, cell);
    gfx.DrawImage(*top, float(bx), float(barTop), cell);
    gfx.DrawImage(*bottom, float(bx), float(barTop + barH - bottom->Height()), cell);
    if (sign) {
        gfx.DrawImage(*sign, float(rect.x + borderW / 2 - sign->Width() / 2),
                      float(barTop + barH / 2 - Height(sign) / 2), cell);
    }
}

// --- TGuiWidgetList ---

TGuiWidgetList::TGuiWidgetList() {
    rect = TRect(100, 100, 500, 340);
    scrollbar = new TGuiScrollbarVertical();
    AddChild(scrollbar);
    // entryHeight must be known before the first hit test or draw; UpdateScrollbar measures it
    // again later.
    MeasureEntryHeight();
}

void TGuiWidgetList::MeasureEntryHeight() {
    TPlatform& gfx = Platform();
    const TImageFontPtr previous = gfx.GetImageFont();
    TGuiSkin::SelectFont(font);
    // One line is the height of a "W" in the list's font plus 10, e.g. 26 for a 16-pixel font; the
    // previous font is put back so measuring leaves the current font unchanged.
    entryHeight = gfx.TextHeight("W") + 10;
    gfx.SetImageFont(previous);
}

void TGuiWidgetList::UpdateScrollbar() {
    MeasureEntryHeight();
    // Runs on every Update and Render, so size changes and new entries take effect at once.
    scrollbar->rect.SetXY(rect.x + rect.w - scrollbar->rect.w, rect.y);
    scrollbar->SetWidgetHeight(rect.h);
    scrollbar->minValue = 0;
    scrollbar->currValue = 0;
    // maxValue counts the hidden part in display heights: a 1000-pixel list in a 300-pixel view
    // gives 700 / 300, about 2.33, so value times display height is the pixel offset.
    scrollbar->maxValue = std::max(0.0f, GetListHeight() - GetDisplayHeight()) / GetDisplayHeight();
    scrollbar->UpdateScrollbarButtons();
    if (GetListHeight() <= GetDisplayHeight()) {
        scrollbar->Hide();
    } else if (visible) {
        scrollbar->Show();
    }
}

void TGuiWidgetList::AddEntry(const std::string& text, const void* object) {
    // The object pointer is kept as given and only handed back by GetSelectedObject.
    entries.push_back({text, object});
}

void TGuiWidgetList::ClearEntries() {
    entries.clear();
    // Reset together with the entries so neither index points past the new list.
    hovered = -1;
    selected = -1;
}

const void* TGuiWidgetList::GetSelectedObject() const {
    if (selected < 0 || selected >= int(entries.size())) {
        return nullptr;
    }
    return entries[size_t(selected)].object;
}

void TGuiWidgetList::Update() {
    TGuiWidget::Update();
    UpdateScrollbar();
    // For example a value of 1.0 in a 300-pixel view scrolls by 300 pixels.
    offsetY = int(scrollbar->GetValue() * GetDisplayHeight());
    const int wheel = TGuiSystem::Mouse().GetMouseWheel();
    if (wheel != 0 && TGuiSystem::GetHoverWidget() == this) {
        // A notch scrolls a few lines, whatever the list's length (the wheel toward the
        // player scrolls down).
        const float hidden = GetListHeight() - GetDisplayHeight();
        if (hidden > 0) {
            const float free = float(scrollbar->rect.h - 4) - scrollbar->GetBarHeight();
            // List pixels are scaled to bar pixels by free / hidden: 78 list pixels with 147 free
            // and 700 hidden give 16.38, rounded to 16, and at least 1 so a notch always moves the
            // bar.
            const float perNotch =
                std::max(1.0f, std::round(float(WHEEL_LINES * entryHeight) * free / hidden));
            scrollbar->MoveBar(int(-float(wheel) * perNotch));
            offsetY = int(scrollbar->GetValue() * GetDisplayHeight());
        }
        // The entries moved under a still mouse, so hovered is worked out again.
        OnMouseMove(0, 0);
    }
}

void TGuiWidgetList::OnMouseMove(int, int) {
    if (entryHeight <= 0) {
        hovered = -1;
        return;
    }
    const float my = TGuiSystem::Mouse().GetY();
    const float pos = my + float(offsetY) - float(rect.y);
    // For my 150, rect.y 100 and offset 30 this gives 80 / 26 = entry 3; negative positions give
    // -1 directly, since int(-0.5) would truncate to 0 and pick entry 0.
    const int index = pos < 0 ? -1 : int(pos) / entryHeight;
    hovered = (index >= 0 && index < int(entries.size())) ? index : -1;
}

void TGuiWidgetList::OnMouseOver() {
    TGuiWidget::OnMouseOver();
    OnMouseMove(0, 0);
}

void TGuiWidgetList::OnMouseOut() {
    TGuiWidget::OnMouseOut();
    hovered = -1;
}

void TGuiWidgetList::OnMouseClick() {
    // A click below the last entry keeps the current selection.
    if (hovered >= 0) {
        selected = hovered;
    }
}

void TGuiWidgetList::Render() {
    TPlatform& gfx = Platform();
    UpdateScrollbar();
    TGuiSkin::SelectFont(font);
    // The content width leaves out the scrollbar only while it shows, and the viewport clips the
    // entries to it.
    const int c = rect.w - (scrollbar->visible ? scrollbar->rect.w : 0);
    gfx.SetViewport(rect.x, rect.y, c, rect.h);
    DrawParchmentField(rect.x, rect.y, c, rect.h, 0);
    for (int k = 0; k < int(entries.size()); ++k) {
        const int top = rect.y - offsetY + k * entryHeight;
        // Entries wholly above or below the view are skipped.
        if (top > rect.y + rect.h || top + entryHeight < rect.y) {
            continue;
        }
        if (k == selected || k == hovered) {
            DrawSelectionBand(rect.x + 3, top + 2, c - 6, entryHeight - 4, k == selected);
        }
        SetInkColor();
        gfx.DrawText(entries[size_t(k)].text, float(rect.x + PADDING), float(top + 5));
    }
    gfx.SetColor(255, 255, 255);
    gfx.SetAlpha(1.0f);
    // The colour, alpha and full-screen viewport are restored so later widgets draw unclipped.
    gfx.SetViewport(0, 0, gfx.VirtualWidth(), gfx.VirtualHeight());
}

bool TGuiWidgetList::WantsFocusKey(int key) const {
    return key == KEY_UP || key == KEY_DOWN;
}

void TGuiWidgetList::OnFocusKey(int key) {
    if (entries.empty()) {
        return;
    }
    const int last = int(entries.size()) - 1;
    // From no selection both keys go to entry 0; at either end the index stays where it is.
    selected = key == KEY_UP ? std::max(0, selected - 1) : std::min(last, selected + 1);
    // Setting clicked lets callers polling IsClicked react to a key move.
    clicked = true;
}
