// A vertical list of entries, one line each, with hover and selection, wheel scrolling and a
// scroll bar that shows only when the entries do not fit.
#pragma once

#include <string>
#include <vector>

#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "platform/platform.h"

class TGuiScrollbarVertical : public TGuiWidget {
  public:
    static constexpr int VERTICAL_PADDING = 2;

    // Throws the image button's error when the step buttons' images are missing.
    TGuiScrollbarVertical();
    // Places the step buttons under the track and re-clamps the bar.
    void UpdateScrollbarButtons();
    // The whole height, step buttons included.
    void SetWidgetHeight(int total);
    static void LoadImages();
    void DrawBar();
    void DrawBorder();
    float GetBarHeight() const;
    void StartDragging();
    bool IsMouseOverScrollbar() const;
    void MoveBar(int delta);
    float GetValue() const;
    void Update() override;
    void Render() override;
    void OnMouseHit() override;
    void OnMouseMove(int dx, int dy) override;
    void OnMouseUp() override;

    float maxValue = 0, currValue = 0, minValue = 0;
    float barValue = 0;
    float barY = 0;
    int startDrag = -1;
    TGuiWidgetImagebutton* upBtn = nullptr;
    TGuiWidgetImagebutton* downBtn = nullptr;
};

// One line of a list: its text and the object it stands for (borrowed, may be null).
struct TGuiListEntry {
    std::string text;
    const void* object = nullptr;
};

class TGuiWidgetList : public TGuiWidget {
  public:
    static constexpr int PADDING = 10;
    // Lines one wheel notch scrolls.
    static constexpr int WHEEL_LINES = 3;

    TGuiWidgetList();
    void UpdateScrollbar();
    void AddEntry(const std::string& text, const void* object = nullptr);
    void ClearEntries();
    float GetDisplayHeight() const { return float(rect.h); }
    float GetListHeight() const { return float(entries.size()) * float(entryHeight); }
    // The object of the selected entry, or null.
    const void* GetSelectedObject() const;
    void Update() override;
    void Render() override;
    void OnMouseOver() override;
    void OnMouseMove(int dx, int dy) override;
    void OnMouseClick() override;
    void OnMouseOut() override;
    bool AcceptsFocus() const override { return true; }
    bool WantsFocusKey(int key) const override;
    // Up and Down select the line above or below, as a click on it would.
    void OnFocusKey(int key) override;

    int entryHeight = 0;
    int hovered = -1;   // index of the entry under the mouse, -1 for none
    int selected = -1;  // index of the last clicked entry, -1 for none
    std::vector<TGuiListEntry> entries;
    int offsetY = 0;
    TImageFontPtr font;
    TGuiScrollbarVertical* scrollbar = nullptr;

  private:
    void MeasureEntryHeight();
};
