#include "editor/gui_level_props.h"

#include "app/localization.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_textbox.h"
#include "text/game_fonts.h"

namespace {
TGuiWidgetTextbox* Field(TGuiWidget* parent, int x, int y, int w, int maxLen) {
    TGuiWidgetTextbox* box = TGuiWidgetTextbox::CreateTextbox(x, y, w, 20);
    box->maxLen = maxLen;
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.small) {
        box->font = fonts.small->font;
    }
    box->textColor = TColor(255, 255, 255);
    parent->AddChild(box);
    return box;
}

TGuiWidgetButton* Button(TGuiWidget* parent, const std::string& text, int x, int y) {
    TGuiWidgetButton* button = TGuiWidgetButton::Create(text, x, y, 25, 20);
    parent->AddChild(button);
    return button;
}

void SelectSmallFont() {
    if (const TGameFonts& fonts = TGameFonts::GetInstance(); fonts.small) {
        Platform().SetImageFont(fonts.small->font);
    }
}
}  // namespace

TGuiLevelProps::TGuiLevelProps() {
    rect = TRect(453, 3, 320, 200);
    title = GetLocalizedKey("levelEditor", "level").str();
    status = GetLocalizedKey("levelEditor", "stateEverythingsFine").str();
    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    islandName = Field(this, ix + 100, iy + 8, 200, 25);
    currentLevel = Field(this, islandName->rect.x, islandName->rect.y + 20 + 10, 55, 4);
    currentLevel->SetText("1");
    levels = Field(this, currentLevel->rect.x + 55 + 20, currentLevel->rect.y, 55, 4);
    levels->allowedChars = "0123456789";
    levelPlus = Button(this, "+", levels->rect.x + 99, levels->rect.y);
    levelMinus = Button(this, "-", levelPlus->rect.x - 30, levels->rect.y);
    moveLeft = Button(this, "<<", levelMinus->rect.x, levelMinus->rect.y + 40);
    moveRight = Button(this, ">>", levelPlus->rect.x, levelPlus->rect.y + 40);
    chkParrot = new TGuiWidgetSoundCheckbox();
    chkParrot->rect.SetXY(currentLevel->rect.x, currentLevel->rect.y + 75);
    AddChild(chkParrot);
}

void TGuiLevelProps::Update() {
    TGuiWidgetFrame::Update();
}

void TGuiLevelProps::SeperateLine(int& x, int& y) {
    TPlatform& gfx = Platform();
    gfx.SetColor(238, 238, 238);
    gfx.DrawLine(float(x), float(y), float(x + 287), float(y));
    gfx.SetColor(85, 85, 85);
    gfx.DrawLine(float(x), float(y + 1), float(x + 287), float(y + 1));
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
    // Each label sits level with its row of widgets, so a taller font never pushes a label
    // off the row it names.
    int x = ix + PADDING, y = iy + PADDING;
    auto label = [&](const char* key, const TGuiWidget& row) {
        const std::string text = GetLocalizedKey("levelEditor", key).str();
        y = row.rect.y + row.rect.h / 2 - gfx.TextHeight(text) / 2;
        gfx.DrawText(text, float(x), float(y));
    };
    label("islandName", *islandName);
    label("levels", *currentLevel);
    gfx.DrawText("/", float(currentLevel->rect.x + currentLevel->rect.w + 7), float(y));
    y = currentLevel->rect.y + currentLevel->rect.h + 9;
    SeperateLine(x, y);
    label("moveLevel", *moveLeft);
    y = moveLeft->rect.y + moveLeft->rect.h + 7;
    SeperateLine(x, y);
    label("parrot", *chkParrot);
    gfx.SetViewport(0, 0, gfx.VirtualWidth(), gfx.VirtualHeight());
    TGuiWidgetFrame::Render();
}
