/*
 * Shows a purchase prompt with a level's price in coins and bananas, drawn on a plate image
 * between the text and the buttons. SetReqCoinsAndBananas stores the price.
 * SetEnoughCoinsAndBananas chooses between the offer text and the "not enough" text, hides OK when
 * either resource is short, and relabels cancel. Show applies that choice again, and every
 * AutoResize places the plate again, so a change of text moves it with the buttons. Render draws
 * each figure in red when its resource is short.
 */
#include "scenes/gui_unlock_level.h"

#include <string>

#include "app/localization.h"
#include "app/util_font.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

namespace {
const TGameFont& PriceFont() {
    return *TGameFonts::GetInstance().text;
}
}  // namespace

TGuiUnlockLevel::TGuiUnlockLevel() {
    text = GetLocalizedKey("dialogs", "unlockLevelFor").str();
    AutoResize();
}

void TGuiUnlockLevel::LocaUpdate() {
    // The cancel button reads "Scurvy!" only while the purse is too light.
    ok->text = GetLocalizedKey("dialogs", "yes").str();
    cancel->text = GetLocalizedKey("dialogs", CanAfford() ? "no" : "scurvy").str();
}

void TGuiUnlockLevel::AutoResize() {
    TGuiRequesterPrompt::AutoResize();
    // The base size gets 80 extra pixels for the plate. The box is centred vertically again and OK
    // drops 50 pixels, with cancel kept on OK's row.
    rect.h += 80;
    rect.y = Platform().VirtualHeight() / 2 - rect.h / 2;
    ok->rect.y += 50;
    cancel->rect.y = ok->rect.y;
    PlaceImage();
}

// The plate sits between the text and the buttons; a longer text moves it down with them.
void TGuiUnlockLevel::PlaceImage() {
    if (!img) {
        return;
    }
    // The price font is set first because the text's height is measured in it, at 1.5 line
    // spacing. The plate is then centred horizontally and placed midway between the text's bottom
    // and the top of the buttons.
    Platform().SetImageFont(PriceFont().font);
    const int textBottom =
        rect.y + PADDING + TUtilFont::GetHeight(text, rect.w - 2 * PADDING, 1.5f);
    imgX = rect.x + rect.w / 2 - img->Width() / 2;
    imgY = textBottom + (ok->rect.y - textBottom) / 2 - img->Height() / 2;
}

void TGuiUnlockLevel::SetImage(TImagePtr image) {
    img = std::move(image);
    PlaceImage();
}

void TGuiUnlockLevel::SetReqCoinsAndBananas(int reqCoins, int reqBananas) {
    coins = reqCoins;
    bananas = reqBananas;
}

void TGuiUnlockLevel::SetEnoughCoinsAndBananas(bool haveCoins, bool haveBananas) {
    enoughCoins = haveCoins;
    enoughBananas = haveBananas;
    // When either resource is short, OK is hidden, cancel becomes "scurvy" and is centred alone
    // once the resize has placed it.
    if (!CanAfford()) {
        text = GetLocalizedKey("dialogs", "notEnoughToUnlockLevel").str();
        ok->Hide();
        LocaUpdate();
        AutoResize();
        cancel->rect.x = rect.x + rect.w / 2 - cancel->rect.w / 2;
    } else {
        text = GetLocalizedKey("dialogs", "unlockLevelFor").str();
        ok->Show();
        LocaUpdate();
        AutoResize();
    }
}

void TGuiUnlockLevel::Show() {
    TGuiRequesterPrompt::Show();
    // Each opening rebuilds the text, labels and layout from the stored flags, so flags set while
    // the prompt was hidden take effect.
    SetEnoughCoinsAndBananas(enoughCoins, enoughBananas);
}

void TGuiUnlockLevel::Render() {
    TGuiRequesterPrompt::Render();
    if (!img) {
        return;
    }
    TPlatform& gfx = Platform();
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    gfx.DrawImage(*img, float(imgX), float(imgY));
    const TGameFont& font = PriceFont();
    if (!enoughCoins) {
        gfx.SetColor(255, 0, 0);
    }
    font.Draw(std::to_string(coins), float(imgX + 64), float(imgY + 30));
    gfx.SetColor(255, 255, 255);
    if (!enoughBananas) {
        gfx.SetColor(255, 0, 0);
    }
    font.Draw(std::to_string(bananas), float(imgX + 175), float(imgY + 30));
    gfx.SetColor(255, 255, 255);
}
