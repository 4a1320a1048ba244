/*
 * Manages every widget through one shared state. Each TGuiWidget adds itself to a global list when
 * built and removes itself when destroyed. List order is draw order: the end draws last and sits
 * in front. ProcessMessages, called once a frame, picks the widget under the mouse (only within
 * the front modal dialog), updates every visible widget, sends hits, releases and clicks, moves
 * keyboard focus and hands shortcut keys to the modal. Every path that destroys a widget also
 * clears the hover, pressed, active, modal and focus pointers that refer to it.
 */
#include "gui/gui_base.h"

#include <algorithm>
#include <map>

#include "app/input_controller_mouse.h"
#include "gui/gui_skin.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace {

struct TGuiState {
    // The first five pointers mean: hover, the front-most widget under the mouse; pressed, the one
    // hit and waiting for the release; active, the one that takes typing; modal, the front modal
    // dialog; and focus, the keyboard focus, which is drawn and used only while focusShown is set.
    std::vector<TGuiWidget*> widgets;
    TGuiWidget* hover = nullptr;
    TGuiWidget* pressed = nullptr;
    TGuiWidget* active = nullptr;
    TGuiWidget* modal = nullptr;
    TGuiWidget* focus = nullptr;
    bool focusShown = false;
    TInputControllerMouse* mouse = nullptr;
    std::string imageFolder = "data/gui/default/";
    std::map<std::string, TImagePtr> skinImages;
    int idCounter = 0;
};

TGuiState& State() {
    static TGuiState state;
    return state;
}

// All parent and child links are cut before any delete. Each destructor then finds no parent to
// call back into and no child to touch, so the order of deletion does not matter.
void DestroyAll(std::vector<TGuiWidget*> widgets) {
    // Out of the list first, so each destructor finds nothing left to unlink there.
    for (TGuiWidget* widget : widgets) {
        for (TGuiWidget* child : widget->childs) {
            child->parent = nullptr;
        }
        widget->childs.clear();
        widget->parent = nullptr;
    }
    for (TGuiWidget* widget : widgets) {
        delete widget;
    }
}

// Tab and Shift+Tab walk the focus; the focused widget takes its keys. Runs before the
// dialog's own Enter and Escape, so a focused button answers Enter rather than OK.
void HandleFocusKeys(TGuiState& state) {
    TPlatform& platform = Platform();
    const bool tab = platform.KeyHit(KEY_TAB) != 0;
    // With no Tab pressed and no focus frame showing, there is no work to do.
    if (!tab && !state.focusShown) {
        return;  // no frame, nothing to walk: the usual mouse frame costs nothing here
    }
    const std::vector<TGuiWidget*> order = TGuiSystem::FocusOrder();
    const auto at = std::find(order.begin(), order.end(), state.focus);
    // A focus that has left the order (hidden, removed, or outside the modal) is dropped along
    // with its frame.
    if (at == order.end()) {
        state.focus = nullptr;
        state.focusShown = false;
    }
    if (tab && !order.empty()) {
        const bool back = platform.KeyDown(KEY_SHIFT);
        const int count = int(order.size());
        // With no current focus, Tab starts at the first widget and Shift+Tab at the last.
        int index =
            at == order.end() ? (back ? count - 1 : 0) : int(at - order.begin()) + (back ? -1 : 1);
        // Wraps both ways: with 4 widgets, Shift+Tab from index 0 gives -1, then (-1 % 4 + 4) % 4
        // = 3.
        index = (index % count + count) % count;
        state.focus = order[size_t(index)];
        state.focusShown = true;
        // Typing follows the focus: a name box takes the keys once Tab reaches it.
        state.active = state.focus;
    }
    if (state.focus == nullptr || !state.focusShown) {
        return;
    }
    for (int key : {KEY_ENTER, KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN}) {
        // Each key is checked against the focus as it stands at that moment, because OnFocusKey
        // may move the focus.
        if (state.focus != nullptr && state.focus->WantsFocusKey(key) &&
            platform.KeyHit(key) != 0) {
            state.focus->OnFocusKey(key);
        }
    }
}

// Children come before their parent, deepest first.
void CollectDescendants(TGuiWidget* widget, std::vector<TGuiWidget*>& out) {
    for (TGuiWidget* child : widget->childs) {
        CollectDescendants(child, out);
        out.push_back(child);
    }
}

}  // namespace

void TColor::Set() const {
    Platform().SetColor(r, g, b);
}

// --- TGuiBase ---

void TGuiBase::Hide() {
    visible = false;
    for (TGuiWidget* child : childs) {
        child->Hide();
    }
}

void TGuiBase::Show() {
    visible = true;
    for (TGuiWidget* child : childs) {
        child->Show();
    }
}

void TGuiBase::SetAutoRender(bool flag) {
    autoRender = flag;
    for (TGuiWidget* child : childs) {
        child->SetAutoRender(flag);
    }
}

// --- TGuiWidget ---

TGuiWidget::TGuiWidget() {
    // Ids count up from 1 and are shared by all widgets, with one new id per construction.
    id = ++State().idCounter;
    visible = true;
    rect = TRect(0, 0, 100, 100);
    TGuiSystem::Register(this);
}

// The children stay alive and only lose their parent link. Unregister also clears any hover,
// pressed, active, modal or focus pointer to this widget.
TGuiWidget::~TGuiWidget() {
    for (TGuiWidget* child : childs) {
        child->parent = nullptr;
    }
    if (parent != nullptr) {
        parent->RemoveChild(this);
    }
    TGuiSystem::Unregister(this);
}

void TGuiWidget::Update() {
    // clicked is set by OnMouseUp after this frame's updates have run, so it stays true until the
    // next frame's Update.
    clicked = false;
    // State is reset only while the left button is up, so a pressed widget keeps DOWN even when
    // the mouse leaves it.
    if (TGuiSystem::Mouse().IsMouseDown(TInputControllerMouse::BUTTON_LEFT) == 0) {
        widgetState = TGuiSystem::GetHoverWidget() == this ? HOVER : NOTHING;
    }
}

void TGuiWidget::OnMouseOver() {
    if (widgetState == NOTHING) {
        widgetState = HOVER;
    }
    entered = true;
}

void TGuiWidget::OnMouseOut() {
    if (widgetState == HOVER) {
        widgetState = NOTHING;
    }
    entered = false;
}

void TGuiWidget::OnMouseHit() {
    widgetState = DOWN;
}

void TGuiWidget::OnMouseUp() {
    widgetState = NOTHING;
    if (TGuiSystem::GetHoverWidget() == this) {
        clicked = true;
        widgetState = HOVER;
    }
}

void TGuiWidget::OnActivate() {
    ToFront();
}

void TGuiWidget::ToFront() {
    TGuiSystem::MoveToEnd(this);
    // Moving the parent first and then each child after it keeps the children drawn over their
    // parent.
    for (TGuiWidget* child : std::vector<TGuiWidget*>(childs)) {
        child->ToFront();
    }
}

void TGuiWidget::ToBack() {
    for (TGuiWidget* child : std::vector<TGuiWidget*>(childs)) {
        child->ToBack();
    }
    // Children are moved to the start first, then the parent goes in front of them, so the parent
    // still draws first.
    TGuiSystem::MoveToStart(this);
}

bool TGuiWidget::IsChildOf(const TGuiBase* other) const {
    // A null ancestor admits every widget, so with no modal dialog every widget passes the modal
    // filter.
    if (other == nullptr) {
        return true;
    }
    if (parent == nullptr) {
        return false;
    }
    if (parent == other) {
        return true;
    }
    return parent->IsChildOf(other);
}

void TGuiWidget::Hide() {
    TGuiBase::Hide();
    clicked = false;
}

bool TGuiWidget::IsMouseEntered() {
    // Reports a mouse entry once, then clears it.
    const bool result = entered;
    entered = false;
    return result;
}

void TGuiWidget::AddChild(TGuiWidget* child) {
    // Null and self are ignored. A child that already has a parent is moved, never linked twice.
    if (child == nullptr || child == this) {
        return;
    }
    if (child->parent != nullptr) {
        child->parent->RemoveChild(child);
    }
    childs.push_back(child);
    child->parent = this;
}

void TGuiWidget::RemoveChild(TGuiWidget* child) {
    const auto it = std::find(childs.begin(), childs.end(), child);
    if (it != childs.end()) {
        childs.erase(it);
        child->parent = nullptr;
    }
}

void TGuiWidget::OnMove() {
    const TInputControllerMouse& mouse = TGuiSystem::Mouse();
    rect.Move(int(-mouse.GetDX()), int(-mouse.GetDY()));
}

// --- TGuiSystem ---

void TGuiSystem::Init() {
    // Destroys any widgets left from before and empties the skin cache.
    ClearWidgets();
    ClearSkinImages();
    State().mouse = &TInputControllerMouse::GetInstance();
}

void TGuiSystem::RenderAll(bool dimBehindModal) {
    TGuiState& state = State();
    TPlatform& gfx = Platform();
    const std::vector<TGuiWidget*> snapshot = state.widgets;
    for (TGuiWidget* widget : snapshot) {
        // The snapshot survives widgets that removed others during Render; Contains skips the ones
        // already gone.
        if (!Contains(widget) || !widget->visible || !widget->autoRender) {
            continue;
        }
        // The dim is drawn just before the modal, so everything earlier in the list sits under it,
        // and the modal and later widgets sit above.
        if (dimBehindModal && widget == state.modal) {
            gfx.SetColor(0, 0, 0);
            gfx.SetAlpha(0.7f);
            gfx.DrawRect(0, 0, float(gfx.VirtualWidth()), float(gfx.VirtualHeight()));
            gfx.SetColor(255, 255, 255);
            gfx.SetAlpha(1.0f);
        }
        widget->Render();
    }
    // The focus frame is drawn last, over every widget.
    if (TGuiWidget* focus = GetFocusWidget(); focus != nullptr && focus->visible) {
        DrawFocusFrame(focus->rect.x, focus->rect.y, focus->rect.w, focus->rect.h);
    }
}

void TGuiSystem::ClearWidgets() {
    TGuiState& state = State();
    state.hover = state.pressed = state.active = state.modal = state.focus = nullptr;
    state.focusShown = false;
    std::vector<TGuiWidget*> all;
    // Swapping empties the list before deleting, so each destructor's Unregister finds nothing to
    // erase.
    all.swap(state.widgets);
    DestroyAll(std::move(all));
}

void TGuiSystem::HideAllWidgets() {
    for (TGuiWidget* widget : std::vector<TGuiWidget*>(State().widgets)) {
        widget->Hide();
    }
}

void TGuiSystem::RemoveWidget(TGuiWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    std::vector<TGuiWidget*> doomed;
    CollectDescendants(widget, doomed);
    doomed.push_back(widget);
    // Detached first, so the surviving parent keeps no pointer to a deleted child.
    if (widget->parent != nullptr) {
        widget->parent->RemoveChild(widget);
    }
    TGuiState& state = State();
    for (TGuiWidget* w : doomed) {
        const auto it = std::find(state.widgets.begin(), state.widgets.end(), w);
        if (it != state.widgets.end()) {
            state.widgets.erase(it);
        }
        // A destroyed widget must not stay referenced as hover, pressed, active or modal.
        Unregister(w);
    }
    DestroyAll(std::move(doomed));
}

TGuiWidget* TGuiSystem::GetModalElement() {
    const auto& widgets = State().widgets;
    // Searching from the end makes the front-most visible modal win.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if ((*it)->visible && (*it)->isModal) {
            return *it;
        }
    }
    return nullptr;
}

void TGuiSystem::ProcessMessages() {
    TGuiState& state = State();
    if (state.mouse == nullptr) {
        state.mouse = &TInputControllerMouse::GetInstance();
    }
    const TInputControllerMouse& mouse = *state.mouse;
    constexpr int LEFT = TInputControllerMouse::BUTTON_LEFT;
    constexpr int RIGHT = TInputControllerMouse::BUTTON_RIGHT;

    TGuiWidget* oldHover = state.hover;
    state.modal = GetModalElement();

    // Hover is worked out again only while the left button is up, so it stays put during a drag.
    // The last match in list order is the front-most widget.
    if (mouse.IsMouseDown(LEFT) == 0) {
        state.hover = nullptr;
        const int mx = int(mouse.GetX());
        const int my = int(mouse.GetY());
        for (TGuiWidget* widget : state.widgets) {
            if (widget->visible && widget->IsChildOf(state.modal) &&
                widget->rect.IsInRect(mx, my)) {
                state.hover = widget;
            }
        }
    }

    // Updates may show, hide or reorder widgets; walk a copy and skip the ones destroyed.
    for (TGuiWidget* widget : std::vector<TGuiWidget*>(state.widgets)) {
        if (Contains(widget) && widget->visible) {
            widget->Update();
        }
    }

    if (state.hover != oldHover) {
        if (state.hover != nullptr) {
            state.hover->OnMouseOver();
        }
        if (oldHover != nullptr && Contains(oldHover)) {
            oldHover->OnMouseOut();
        }
    }

    // Any left click first takes typing away. A click on a widget gives it back below, and a click
    // on empty space leaves no widget active.
    if (mouse.IsMouseHit(LEFT) != 0) {
        state.active = nullptr;
    }

    if (TGuiWidget* hover = state.hover; hover != nullptr) {
        if (mouse.IsMouseHit(LEFT) != 0) {
            hover->OnMouseHit();
            state.pressed = hover;
            state.active = hover;
            hover->OnActivate();
        }
        // The later checks read hover again, because a handler may have destroyed the widget, and
        // Unregister sets hover to null.
        if (state.hover != nullptr && mouse.IsMouseHit(RIGHT) != 0) {
            state.hover->OnRMouseHit();
            state.pressed = state.hover;
            state.active = state.hover;
            state.hover->OnActivate();
        }
        if (state.hover != nullptr && mouse.IsMouseDown(LEFT) != 0) {
            state.hover->OnMouseDown();
        }
        if (state.hover != nullptr && mouse.IsMouseDown(RIGHT) != 0) {
            state.hover->OnRMouseDown();
        }
        if (state.hover != nullptr && (mouse.GetDX() != 0 || mouse.GetDY() != 0)) {
            state.hover->OnMouseMove(int(mouse.GetDX()), int(mouse.GetDY()));
        }
    }

    if (mouse.IsMouseUp(RIGHT) != 0 && state.hover != nullptr) {
        state.hover->OnRMouseUp();
    }

    if (state.pressed != nullptr && mouse.IsMouseUp(LEFT) != 0) {
        TGuiWidget* pressed = state.pressed;
        pressed->OnMouseUp();
        // A click counts only when the release lands on the same widget that was pressed, and that
        // widget still exists.
        if (Contains(pressed) && pressed == state.hover) {
            pressed->OnMouseClick();
        }
        state.pressed = nullptr;
    }

    // A hidden widget stops taking typing.
    if (state.active != nullptr && !state.active->visible) {
        state.active = nullptr;
    }

    // Moving the mouse hides the focus frame until Tab is pressed again.
    if (mouse.GetDX() != 0 || mouse.GetDY() != 0) {
        state.focusShown = false;  // the mouse is back in charge
    }
    HandleFocusKeys(state);

    // Keyboard shortcuts go to the dialog in front, after the mouse had its say.
    if (state.modal != nullptr && Contains(state.modal) && state.modal->visible) {
        state.modal->OnShortcutKeys();
    }
}

TImagePtr TGuiSystem::SkinImage(const std::string& key, const std::function<TImagePtr()>& load) {
    auto& images = State().skinImages;
    if (auto it = images.find(key); it != images.end()) {
        return it->second;
    }
    // Null results are cached too, so a failed load is not retried until ClearSkinImages.
    TImagePtr image = load();
    images[key] = image;
    return image;
}

void TGuiSystem::ClearSkinImages() {
    State().skinImages.clear();
}

void TGuiSystem::SetImageFolder(const std::string& folder) {
    State().imageFolder = folder;
}

const std::string& TGuiSystem::GetImageFolder() {
    return State().imageFolder;
}

const std::vector<TGuiWidget*>& TGuiSystem::GetWidgets() {
    return State().widgets;
}

TGuiWidget* TGuiSystem::GetHoverWidget() {
    return State().hover;
}

TGuiWidget* TGuiSystem::GetActiveWidget() {
    return State().active;
}

void TGuiSystem::SetActiveWidget(TGuiWidget* widget) {
    State().active = widget;
}

TGuiWidget* TGuiSystem::GetFocusWidget() {
    const TGuiState& state = State();
    return state.focusShown ? state.focus : nullptr;
}

void TGuiSystem::SetFocusWidget(TGuiWidget* widget) {
    TGuiState& state = State();
    state.focus = widget;
    state.focusShown = widget != nullptr;
}

void TGuiSystem::HideFocus() {
    State().focusShown = false;
}

std::vector<TGuiWidget*> TGuiSystem::FocusOrder() {
    const TGuiWidget* modal = GetModalElement();
    std::vector<TGuiWidget*> order;
    for (TGuiWidget* widget : State().widgets) {
        // Only widgets inside the modal qualify, never the modal itself. With no modal, every
        // visible widget that accepts focus does.
        if (widget->visible && widget->AcceptsFocus() && widget != modal &&
            widget->IsChildOf(modal)) {
            order.push_back(widget);
        }
    }
    // Sorted by row, then column: (x 10, y 50) comes before (x 5, y 60). The stable sort keeps
    // list order for widgets at the same spot.
    std::stable_sort(order.begin(), order.end(), [](const TGuiWidget* a, const TGuiWidget* b) {
        return a->rect.y != b->rect.y ? a->rect.y < b->rect.y : a->rect.x < b->rect.x;
    });
    return order;
}

TInputControllerMouse& TGuiSystem::Mouse() {
    TGuiState& state = State();
    if (state.mouse == nullptr) {
        state.mouse = &TInputControllerMouse::GetInstance();
    }
    return *state.mouse;
}

bool TGuiSystem::Contains(const TGuiWidget* widget) {
    const auto& widgets = State().widgets;
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

void TGuiSystem::Register(TGuiWidget* widget) {
    State().widgets.push_back(widget);
}

void TGuiSystem::Unregister(TGuiWidget* widget) {
    TGuiState& state = State();
    const auto it = std::find(state.widgets.begin(), state.widgets.end(), widget);
    if (it != state.widgets.end()) {
        state.widgets.erase(it);
    }
    // Clears every reference to the widget, so no state pointer is left dangling after it is
    // deleted.
    for (TGuiWidget** ref :
         {&state.hover, &state.pressed, &state.active, &state.modal, &state.focus}) {
        if (*ref == widget) {
            *ref = nullptr;
        }
    }
}

void TGuiSystem::MoveToEnd(TGuiWidget* widget) {
    auto& widgets = State().widgets;
    const auto it = std::find(widgets.begin(), widgets.end(), widget);
    // Does nothing for a widget that is not in the list.
    if (it != widgets.end()) {
        widgets.erase(it);
        widgets.push_back(widget);
    }
}

void TGuiSystem::MoveToStart(TGuiWidget* widget) {
    auto& widgets = State().widgets;
    const auto it = std::find(widgets.begin(), widgets.end(), widget);
    if (it != widgets.end()) {
        widgets.erase(it);
        widgets.insert(widgets.begin(), widget);
    }
}
