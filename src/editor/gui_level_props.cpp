#include "editor/gui_level_props.h"

#include <algorithm>

#include "app/localization.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_textbox.h"
#include "text/game_fonts.h"

namespace {
constexpr int WIDTH = 347;    // to the right edge of the screen: the island name gets 200 pixels
constexpr int NUMBER_W = 44;  // room for "100" and the field's borders
constexpr int BUTTON_W = 25, BUTTON_H = 20;
constexpr int GAP = 6;     // between a label and its widget, and between groups on a row
constexpr int MARGIN = 4;  // right of the widgets, which bring their own borders
constexpr int SPACE = 1;   // above, between and below the rows
constexpr int DIVIDE = 6;  // the row gap that holds the separating line

TGuiWidgetTextbox* Field(TGuiWidget* parent, int x, int y, int w, int h, int maxLen) {
    TGuiWidgetTextbox* box = TGuiWidgetTextbox::CreateTextbox(x, y, w, h);
    box->maxLen = maxLen;
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.small) {
        box->font = fonts.small->font;
    }
    parent->AddChild(box);
    return box;
}

TGuiWidgetButton* Button(TGuiWidget* parent, const std::string& text, int x, int y) {
    TGuiWidgetButton* button = TGuiWidgetButton::Create(text, x, y, BUTTON_W, BUTTON_H);
    parent->AddChild(button);
    return button;
}

void SelectSmallFont() {
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.small) {
        Platform().SetImageFont(fonts.small->font);
    }
}

std::string Text(const char* key) {
    return GetLocalizedKey("levelEditor", key).str();
}
}  // namespace

// The rows are measured in the small font of the current language, so the longest labels
// (German) still leave every widget whole; the panel keeps its top-right place and ends
// above the tile palette.
TGuiLevelProps::TGuiLevelProps() {
    title = Text("level");
    status = Text("stateEverythingsFine");
    SelectSmallFont();
    TPlatform& gfx = Platform();
    const int textH = gfx.TextHeight("G");
    auto width = [&](const char* key) { return gfx.TextWidth(Text(key)); };

    // A field holds a line of text between its two border lines, or as much of one as the
    // room above the palette leaves.
    const int borders = ImageH(bottomBorder) * 2;
    chkParrot = new TGuiWidgetSoundCheckbox();
    const int parrotH = chkParrot->rect.h;
    const int lastRowH = std::max({parrotH, BUTTON_H, textH});
    const int chrome = ImageH(topBar) + ImageH(bottomBorder) + ImageH(resizeBottom);
    const int room = BOTTOM - chrome - lastRowH - 3 * SPACE - DIVIDE;
    const int fieldH = std::min(textH + borders, room / 2);
    const int innerH = 2 * fieldH + lastRowH + 3 * SPACE + DIVIDE;
    rect = TRect(453, std::max(0, BOTTOM - chrome - innerH), WIDTH, chrome + innerH);

    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    const int left = ix + PADDING, right = ix + GetInnerWidth() - MARGIN;
    auto label = [&](size_t i, const char* key, int x, int rowY, int rowH) {
        labels[i] = {key, TRect(x - rect.x, rowY + (rowH - textH) / 2 - rect.y, width(key), textH)};
    };

    // Island name and the level fields share one column, right of the longer label.
    const int column = left + std::max(width("islandName"), width("levels")) + GAP;
    int y = iy + SPACE;
    label(0, "islandName", left, y, fieldH);
    islandName = Field(this, column, y, right - column, fieldH, 25);

    y += fieldH + SPACE;
    label(1, "levels", left, y, fieldH);
    currentLevel = Field(this, column, y, NUMBER_W, fieldH, 4);
    currentLevel->SetText("1");
    const int slashW = gfx.TextWidth("/");
    slash =
        TRect(column + NUMBER_W + GAP - rect.x, y + (fieldH - textH) / 2 - rect.y, slashW, textH);
    levels = Field(this, column + NUMBER_W + 2 * GAP + slashW, y, NUMBER_W, fieldH, 4);
    levels->allowedChars = "0123456789";
    const int buttonY = y + (fieldH - BUTTON_H) / 2;
    levelMinus = Button(this, "-", levels->rect.x + NUMBER_W + 2 * GAP, buttonY);
    levelPlus = Button(this, "+", levelMinus->rect.x + 30, buttonY);

    y += fieldH + DIVIDE;
    separatorY = y - DIVIDE / 2 - 1 - rect.y;
    label(2, "moveLevel", left, y, lastRowH);
    const int moveX = left + width("moveLevel") + GAP;
    moveLeft = Button(this, "<<", moveX, y + (lastRowH - BUTTON_H) / 2);
    moveRight = Button(this, ">>", moveX + 30, moveLeft->rect.y);
    // The parrot flag sits at the right end of the same row.
    chkParrot->rect.SetXY(right - chkParrot->rect.w, y + (lastRowH - parrotH) / 2);
    AddChild(chkParrot);
    label(3, "parrot", chkParrot->rect.x - GAP - width("parrot"), y, lastRowH);
}

TRect TGuiLevelProps::OnScreen(TRect r) const {
    r.Move(rect.x, rect.y);
    return r;
}

std::array<TGuiLevelProps::TLabel, 4> TGuiLevelProps::Labels() const {
    std::array<TLabel, 4> placed = labels;
    for (TLabel& entry : placed) {
        entry.rect = OnScreen(entry.rect);
    }
    return placed;
}

TRect TGuiLevelProps::Slash() const {
    return OnScreen(slash);
}

void TGuiLevelProps::Update() {
    TGuiWidgetFrame::Update();
}

void TGuiLevelProps::SeperateLine(int& x, int& y) {
    TPlatform& gfx = Platform();
    const float end = float(GetInnerWindowX() + GetInnerWidth() - MARGIN);
    gfx.SetColor(238, 238, 238);
    gfx.DrawLine(float(x), float(y), end, float(y));
    gfx.SetColor(85, 85, 85);
    gfx.DrawLine(float(x), float(y + 1), end, float(y + 1));
    gfx.SetColor(255, 255, 255);
    y += 12;
}

void TGuiLevelProps::Render() {
    TPlatform& gfx = Platform();
    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    gfx.SetViewport(ix, iy, GetInnerWidth(), GetInnerHeight());
    gfx.Cls();
    SelectSmallFont();
    gfx.SetColor(255, 255, 255);
    for (const TLabel& entry : Labels()) {
        gfx.DrawText(Text(entry.key), float(entry.rect.x), float(entry.rect.y));
    }
    const TRect at = Slash();
    gfx.DrawText("/", float(at.x), float(at.y));
    int x = ix + PADDING, y = rect.y + separatorY;
    SeperateLine(x, y);
    gfx.SetViewport(0, 0, gfx.VirtualWidth(), gfx.VirtualHeight());
    TGuiWidgetFrame::Render();
}
