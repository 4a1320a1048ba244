/*
 * Draws a window frame from five skin images (title bar, side borders, bottom border and a status
 * strip) and converts between the outer rectangle and the inner content area by subtracting their
 * sizes. A press in the title bar of a frame whose style has the STYLE_DRAG bit starts a drag.
 * From then on Update moves the frame and its direct children every frame, until the release
 * clears the flag.
 */
#include "gui/gui_frame.h"

#include "app/input_controller_mouse.h"
#include "app/util_image.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"

int ImageW(const TImagePtr& image) {
    // A missing image measures 0, so the inner geometry below still works without the skin.
    return image ? image->Width() : 0;
}

int ImageH(const TImagePtr& image) {
    return image ? image->Height() : 0;
}

namespace {
void Repeat(const TImagePtr& image, int x, int y, int w, int h) {
    if (image) {
        TUtilImage::DrawRepeated(*image, x, y, w, h, 0);
    }
}
}  // namespace

TGuiWidgetFrame::TGuiWidgetFrame() {
    InitWidget();
}

TGuiWidgetFrame* TGuiWidgetFrame::Create(int x, int y, int w, int h, int style) {
    auto* frame = new TGuiWidgetFrame();
    frame->rect = TRect(x, y, w, h);
    frame->style = style;
    return frame;
}

void TGuiWidgetFrame::InitWidget() {
    topBar = TGuiSkin::Image(TGuiSkin::Path("window/topbar.png"));
    rightBorder = TGuiSkin::Image(TGuiSkin::Path("window/rightborder.png"));
    leftBorder = TGuiSkin::Image(TGuiSkin::Path("window/leftborder.png"));
    bottomBorder = TGuiSkin::Image(TGuiSkin::Path("window/bottomborder.png"));
    resizeBottom = TGuiSkin::Image(TGuiSkin::Path("window/bgresize.png"));
}

void TGuiWidgetFrame::SetInnerWidth(int iw) {
    // The outer width adds both side borders: with 4-pixel borders, SetInnerWidth(300) makes
    // rect.w 308.
    rect.w = iw + ImageW(leftBorder) + ImageW(rightBorder);
}

void TGuiWidgetFrame::SetInnerHeight(int ih) {
    // The status strip and the bottom border both lie below the content, so both count, along with
    // the title bar.
    rect.h = ih + ImageH(topBar) + ImageH(bottomBorder) + ImageH(resizeBottom);
}

int TGuiWidgetFrame::GetInnerWindowX() const {
    return rect.x + ImageW(leftBorder);
}

int TGuiWidgetFrame::GetInnerWindowY() const {
    return rect.y + ImageH(topBar);
}

int TGuiWidgetFrame::GetInnerWidth() const {
    return rect.w - ImageW(rightBorder) - ImageW(leftBorder);
}

int TGuiWidgetFrame::GetInnerHeight() const {
    return rect.h - ImageH(topBar) - ImageH(bottomBorder) - ImageH(resizeBottom);
}

TRect TGuiWidgetFrame::StatusStrip() const {
    const int stripH = ImageH(resizeBottom);
    // The strip lies directly above the bottom border and spans the inner width.
    return TRect(GetInnerWindowX(), rect.y + rect.h - stripH - ImageH(bottomBorder),
                 GetInnerWidth(), stripH);
}

void TGuiWidgetFrame::Render() {
    // The side borders are drawn last, over the ends of the bottom strips they overlap.
    DrawTopBar();
    DrawBottomBorder();
    DrawRightBorder();
    DrawLeftBorder();
}

void TGuiWidgetFrame::DrawTopBar() {
    Repeat(topBar, rect.x, rect.y, rect.w, ImageH(topBar));
    TGuiSkin::SelectFont(font);
    Platform().DrawText(title, float(rect.x + 2), float(rect.y + 6));
}

void TGuiWidgetFrame::DrawRightBorder() {
    const int w = ImageW(rightBorder);
    // Runs from below the title bar to the frame's bottom edge.
    Repeat(rightBorder, rect.x + rect.w - w, rect.y + ImageH(topBar), w, rect.h - ImageH(topBar));
}

void TGuiWidgetFrame::DrawLeftBorder() {
    Repeat(leftBorder, rect.x, rect.y + ImageH(topBar), ImageW(leftBorder),
           rect.h - ImageH(topBar));
}

void TGuiWidgetFrame::DrawBottomBorder() {
    TPlatform& gfx = Platform();
    const int bottomH = ImageH(bottomBorder), stripH = ImageH(resizeBottom);
    // The status strip goes down first, so its text and then the bottom border are drawn on top of
    // it.
    Repeat(resizeBottom, rect.x, rect.y + rect.h - stripH - bottomH, rect.w, stripH);
    gfx.SetColor(204, 204, 204);
    TGuiSkin::SelectFont(font);
    // Centred on the strip, so a taller font does not run over the bottom border; a longer
    // translation shrinks rather than running under the right border.
    const TRect strip = StatusStrip();
    DrawFittedLine(status, strip.x, strip.y, strip.w, strip.h);
    gfx.SetColor(255, 255, 255);
    Repeat(bottomBorder, rect.x, rect.y + rect.h - bottomH, rect.w, bottomH);
}

void TGuiWidgetFrame::OnMouseHit() {
    const TInputControllerMouse& mouse = TGuiSystem::Mouse();
    const int mx = int(mouse.GetX()), my = int(mouse.GetY());
    // Only the title bar band above the inner area starts a drag; the right and bottom edges are
    // exclusive here, unlike IsInRect.
    if ((style & STYLE_DRAG) != 0 && rect.x <= mx && mx < rect.x + rect.w && rect.y <= my &&
        my < GetInnerWindowY()) {
        startDrag = true;
    }
}

void TGuiWidgetFrame::OnMouseUp() {
    TGuiWidget::OnMouseUp();
    startDrag = false;
}

void TGuiWidgetFrame::Update() {
    TGuiWidget::Update();
    if (startDrag) {
        OnMove();
        // Only direct children are moved by this loop, each by the same mouse movement as the
        // frame.
        for (TGuiWidget* child : childs) {
            child->OnMove();
        }
    }
}
