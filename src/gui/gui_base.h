// The game's retained widget toolkit: one global widget list in drawing order (later = on top),
// hover, press, click and modal handling once a frame, and drawing in list order.
//
// Widgets belong to the GUI system. Create them with `new` (or a class's Create) and keep
// plain pointers; TGuiSystem::ClearWidgets (a scene's OnLeave) or RemoveWidget destroys them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"

class TInputControllerMouse;

class TRect {
  public:
    TRect() = default;
    TRect(int x, int y, int w, int h) : x(x), y(y), w(w), h(h) {}
    static TRect Create(int x, int y, int w, int h) { return TRect(x, y, w, h); }
    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetW() const { return w; }
    int GetH() const { return h; }
    int GetX2() const { return x + w; }
    int GetY2() const { return y + h; }
    // Both edges count as inside: the rectangle covers w + 1 by h + 1 pixels.
    bool IsInRect(int px, int py) const { return x <= px && px <= x + w && y <= py && py <= y + h; }
    void Move(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void SetXY(int nx, int ny) {
        x = nx;
        y = ny;
    }
    void SetWidth(int nw) { w = nw; }
    void SetHeight(int nh) { h = nh; }

    int x = 0, y = 0, w = 0, h = 0;
};

class TPoint {
  public:
    TPoint() = default;
    TPoint(int x, int y) : x(x), y(y) {}
    static TPoint Create(int x, int y) { return TPoint(x, y); }
    int x = 0, y = 0;
};

class TColor {
  public:
    TColor() = default;
    TColor(int r, int g, int b) : r(r), g(g), b(b) {}
    static TColor Create(int r, int g, int b) { return TColor(r, g, b); }
    // Makes it the current drawing colour.
    void Set() const;
    int r = 0, g = 0, b = 0;
};

class TGuiWidget;

class TGuiBase {
  public:
    virtual ~TGuiBase() = default;

    virtual void Render() = 0;
    virtual void Update() = 0;
    virtual void OnMouseOver() = 0;
    virtual void OnMouseOut() = 0;
    virtual void OnMouseHit() = 0;
    virtual void OnMouseDown() = 0;
    virtual void OnRMouseDown() = 0;
    virtual void OnRMouseUp() = 0;
    virtual void OnRMouseHit() = 0;
    virtual void OnMouseUp() = 0;
    virtual void OnActivate() = 0;
    virtual void OnMouseMove(int dx, int dy) = 0;
    virtual void OnMouseClick() = 0;
    virtual void ToFront() = 0;
    virtual void ToBack() = 0;
    virtual bool IsChildOf(const TGuiBase* other) const = 0;
    virtual void Hide();
    virtual void Show();
    virtual void SetAutoRender(bool flag);

    TRect rect;
    bool visible = false;
    bool autoRender = true;
    bool isModal = false;
    std::vector<TGuiWidget*> childs;
};

class TGuiWidget : public TGuiBase {
  public:
    enum TWidgetState { NOTHING = 0, HOVER = 1, DOWN = 2 };

    TGuiWidget();
    ~TGuiWidget() override;
    TGuiWidget(const TGuiWidget&) = delete;
    TGuiWidget& operator=(const TGuiWidget&) = delete;

    void Render() override {}
    void Update() override;
    void OnMouseOver() override;
    void OnMouseOut() override;
    void OnMouseHit() override;
    void OnMouseDown() override {}
    void OnRMouseDown() override {}
    void OnRMouseUp() override {}
    void OnRMouseHit() override {}
    void OnMouseUp() override;
    void OnActivate() override;
    void OnMouseMove(int, int) override {}
    void OnMouseClick() override {}
    void ToFront() override;
    void ToBack() override;
    bool IsChildOf(const TGuiBase* other) const override;
    void Hide() override;

    bool IsMouseEntered();
    void AddChild(TGuiWidget* child);
    void RemoveChild(TGuiWidget* child);
    TWidgetState GetWidgetState() const { return widgetState; }
    bool IsClicked() const { return clicked; }
    // Moves the widget by this frame's mouse movement (dragging).
    void OnMove();
    // Enter and Escape while this widget is the modal element (requesters press their
    // buttons); called at the end of ProcessMessages.
    virtual void OnShortcutKeys() {}
    // Keyboard focus: whether Tab stops here, whether a key is this widget's while it has
    // the focus (Enter, Space, arrows), and what the key does.
    virtual bool AcceptsFocus() const { return false; }
    virtual bool WantsFocusKey(int) const { return false; }
    virtual void OnFocusKey(int) {}

    TWidgetState widgetState = NOTHING;
    int id = 0;
    TGuiWidget* parent = nullptr;
    TColor color{255, 255, 255};
    bool clicked = false;
    bool entered = false;
};

class TGuiSystem {
  public:
    // A new, empty widget list (destroying any old widgets); takes the mouse controller.
    static void Init();
    static void RenderAll(bool dimBehindModal);
    static void ClearWidgets();
    static void HideAllWidgets();
    // Removes and destroys the widget and its descendants.
    static void RemoveWidget(TGuiWidget* widget);
    static TGuiWidget* GetModalElement();
    static void ProcessMessages();

    // Folder prefix of the skin images ("gfx/gui/" in the game).
    static void SetImageFolder(const std::string& folder);
    static const std::string& GetImageFolder();
    // The skin image kept under `key`, made by `load` the first time (a null result is kept
    // too, so a missing file is looked for once); every widget shares it until Init.
    static TImagePtr SkinImage(const std::string& key, const std::function<TImagePtr()>& load);
    static void ClearSkinImages();

    static const std::vector<TGuiWidget*>& GetWidgets();
    static TGuiWidget* GetHoverWidget();
    static TGuiWidget* GetActiveWidget();
    static void SetActiveWidget(TGuiWidget* widget);
    // The widget with the keyboard focus while its frame shows (after Tab), else null.
    static TGuiWidget* GetFocusWidget();
    static void SetFocusWidget(TGuiWidget* widget);
    static void HideFocus();
    // The widgets Tab walks now, in reading order (top to bottom, then left to right): the
    // visible ones that take the focus, inside the dialog in front when there is one.
    static std::vector<TGuiWidget*> FocusOrder();
    static TInputControllerMouse& Mouse();
    static bool Contains(const TGuiWidget* widget);

    // Bookkeeping for TGuiWidget's constructor and destructor.
    static void Register(TGuiWidget* widget);
    static void Unregister(TGuiWidget* widget);
    static void MoveToEnd(TGuiWidget* widget);
    static void MoveToStart(TGuiWidget* widget);
};
