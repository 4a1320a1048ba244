/*
 * Implements an editable text field inside a frame. Update reads navigation keys and typed
 * characters only while the box is the active widget. Render lays the text out glyph by glyph,
 * wrapping lines and drawing the caret. cPos is the cursor index between characters, from 0 to the
 * text's length. cursorJump is set by OnMouseHit and cleared at the start of Update, and while it
 * is set Render moves cPos to where the pointer is. InsertChar and RemoveChar are virtual so the
 * sound variant can add a click to each edit.
 */
#include "gui/gui_textbox.h"

#include <algorithm>

#include "app/input_controller_mouse.h"
#include "app/util_image.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_skin.h"

TGuiWidgetTextbox::TGuiWidgetTextbox() {
    // A thin line on top instead of a title bar, and no status strip.
    topBar = bottomBorder;
    resizeBottom = nullptr;
}

TGuiWidgetTextbox* TGuiWidgetTextbox::CreateTextbox(int x, int y, int w, int h) {
    auto* box = new TGuiWidgetTextbox();
    box->rect = TRect(x, y, w, h);
    box->style = 0;
    return box;
}

TGuiWidgetTextboxSound* TGuiWidgetTextboxSound::CreateTextbox(int x, int y, int w, int h) {
    auto* box = new TGuiWidgetTextboxSound();
    box->rect = TRect(x, y, w, h);
    box->style = 0;
    return box;
}

void TGuiWidgetTextbox::SetText(const std::string& newText) {
    // A negative maxLen keeps nothing; for example maxLen 3 and "hello" keep "hel", and the cursor
    // is pulled back to the new length.
    text = newText.substr(0, size_t(std::max(0, maxLen)));
    cPos = std::clamp(cPos, 0, int(text.size()));
}

void TGuiWidgetTextbox::InsertChar(const std::string& character) {
    if (character.empty() || int(text.size()) >= maxLen) {
        return;
    }
    // Only the first byte of the string is checked and inserted; an empty allowedChars allows
    // every character.
    if (!allowedChars.empty() && allowedChars.find(character[0]) == std::string::npos) {
        return;
    }
    // The cursor is clamped first, in case it was set beyond the text.
    cPos = std::clamp(cPos, 0, int(text.size()));
    text.insert(size_t(cPos), 1, character[0]);
    ++cPos;
}

void TGuiWidgetTextbox::RemoveChar(int position) {
    // Positions count from 1, so 1 removes the first character and 0 is rejected.
    if (text.empty() || position < 1 || position > int(text.size())) {
        return;
    }
    text.erase(size_t(position - 1), 1);
    // The cursor moves back one step wherever the removed character was; the Delete key in Update
    // relies on this and undoes it.
    cPos = std::max(0, cPos - 1);
}

void TGuiWidgetTextboxSound::InsertChar(const std::string& character) {
    TGuiWidgetTextbox::InsertChar(character);
    // The click plays even when the insert was refused.
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK2COPY, 1.0f);
}

void TGuiWidgetTextboxSound::RemoveChar(int position) {
    TGuiWidgetTextbox::RemoveChar(position);
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_CLICK2COPY, 1.0f);
}

void TGuiWidgetTextbox::DrawTopBar() {
    if (topBar) {
        TUtilImage::DrawRepeated(*topBar, rect.x, rect.y, rect.w, topBar->Height(), 0);
    }
}

int TGuiWidgetTextbox::GetInnerHeight() const {
    return rect.h - ImageH(topBar) - ImageH(bottomBorder);
}

void TGuiWidgetTextbox::DrawBottomBorder() {
    if (bottomBorder) {
        TUtilImage::DrawRepeated(*bottomBorder, rect.x, rect.y + rect.h - bottomBorder->Height(),
                                 rect.w, bottomBorder->Height(), 0);
    }
}

void TGuiWidgetTextbox::OnActivate() {
    TGuiWidgetFrame::OnActivate();
    // Typing starts clean: nothing typed before the box got the focus lands in it.
    Platform().FlushKeys();
}

void TGuiWidgetTextbox::OnMouseHit() {
    TGuiSystem::SetActiveWidget(this);
    // This flag makes the next Render move the cursor under the pointer.
    cursorJump = true;
}

void TGuiWidgetTextbox::Update() {
    // Cleared before the frame update, so a click moves the cursor only during the Render that
    // follows it.
    cursorJump = false;
    TGuiWidgetFrame::Update();
    if (TGuiSystem::GetActiveWidget() != this) {
        return;
    }
    TPlatform& platform = Platform();
    // The length is taken before any edit; the Delete check uses it.
    const int length = int(text.size());
    if (platform.KeyHit(KEY_LEFT) != 0) {
        cPos = std::max(0, cPos - 1);
    }
    if (platform.KeyHit(KEY_RIGHT) != 0) {
        cPos = std::min(int(text.size()), cPos + 1);
    }
    if (platform.KeyHit(KEY_DELETE) != 0 && cPos < length) {
        // The character after the cursor is removed; for example with cPos 2 in "abcd", 'c' goes,
        // RemoveChar sets cPos to 1, and the increment restores it to 2.
        RemoveChar(cPos + 1);
        ++cPos;
    }
    if (platform.KeyHit(KEY_HOME) != 0) {
        cPos = 0;
    }
    if (platform.KeyHit(KEY_END) != 0) {
        cPos = int(text.size());
    }
    for (int c = platform.GetChar(); c != 0; c = platform.GetChar()) {
        // Only the low byte is kept, so larger character codes fold into the range 0 to 255.
        c &= 0xff;
        if (c == KEY_BACKSPACE) {
            if (cPos > 0) {
                RemoveChar(cPos);
            }
        } else if (c == KEY_ENTER && !multiline) {
            // Enter in a single-line box gives up the focus and leaves any further characters
            // unread this frame.
            TGuiSystem::SetActiveWidget(nullptr);
            break;
        } else if (c == KEY_ENTER || (c > 31 && c != 127 && (c < 128 || c > 159))) {
            // Control characters (tab, escape, the C1 range) never reach the text.
            InsertChar(std::string(1, char(c)));
        }
    }
}

void TGuiWidgetTextbox::Render() {
    TPlatform& gfx = Platform();
    const int ix = GetInnerWindowX(), iy = GetInnerWindowY();
    const int iw = GetInnerWidth(), ih = GetInnerHeight();
    gfx.SetViewport(ix, iy, iw, ih);
    const bool active = TGuiSystem::GetActiveWidget() == this;
    // The paper is lightest while typing goes here, lighter under the pointer, and plain
    // otherwise.
    DrawParchmentField(ix, iy, iw, ih, active ? 2 : (TGuiSystem::GetHoverWidget() == this ? 1 : 0));

    TGuiSkin::SelectFont(font);
    const int lineHeight = gfx.TextHeight("G");
    const int right = ix + iw;
    const TInputControllerMouse& mouse = TGuiSystem::Mouse();
    // The caret shows for 400 ms out of every 800.
    const bool blinkOn = (gfx.Millisecs() / 400) % 2 == 0;
    int penX = ix + PADDING, penY = iy + PADDING;
    if (!multiline) {
        // One line sits in the middle of the box, whatever the font's height.
        penY = iy + (ih - lineHeight) / 2;
    }
    const int length = int(text.size());
    // The loop runs once more than the length, so step i draws character i-1 and then the caret
    // can sit at position i, after the last character too.
    for (int i = 0; i <= length; ++i) {
        textColor.Set();
        if (i > 0) {
            const unsigned char c = static_cast<unsigned char>(text[size_t(i - 1)]);
            // The word runs from this character up to and including the next space; for example
            // "ab cd" at i = 1 gives "ab ".
            const size_t space = text.find(' ', size_t(i - 1));
            const std::string word =
                text.substr(size_t(i - 1),
                            space == std::string::npos ? std::string::npos : space - size_t(i) + 2);
            const std::string glyph(1, char(c));
            const int charW = gfx.TextWidth(glyph);
            // Whole words move to the next line; a word longer than a line breaks where it
            // overflows.
            const bool atLineStart = penX == ix + PADDING;
            const bool wordStart =
                i == 1 || text[size_t(i - 2)] == ' ' || text[size_t(i - 2)] == '\r';
            // A line breaks on Enter, on a word starting here that would cross the right edge, or
            // on a single glyph that would.
            if (c == KEY_ENTER ||
                (!atLineStart && wordStart && penX + gfx.TextWidth(word) >= right) ||
                (!atLineStart && penX + charW >= right)) {
                penY += lineHeight;
                penX = ix + PADDING;
            }
            // Enter and other control characters take no width and are not drawn.
            if (c > 31) {
                gfx.DrawText(glyph, float(penX), float(penY));
                penX += charW;
            }
        }
        if (active && i == cPos && blinkOn) {
            // A thin caret, the ink's colour, between the letters (or after the last).
            SetInkColor();
            // At the end of the text the caret sits 2 pixels further right.
            gfx.DrawRect(float(penX + (cPos == length ? 2 : 0)), float(penY + 3), 2,
                         float(lineHeight - 8));
        }
        // Later matches overwrite earlier ones, so the cursor lands at the last position whose pen
        // is above and left of the pointer.
        if (cursorJump && float(penX) < mouse.GetX() && float(penY) < mouse.GetY()) {
            cPos = i;
        }
        // Layout stops at maxLen characters.
        if (i >= maxLen) {
            break;
        }
    }
    gfx.SetColor(255, 255, 255);
    // The viewport is reset to the whole virtual screen before the frame draws around the field.
    gfx.SetViewport(0, 0, gfx.VirtualWidth(), gfx.VirtualHeight());
    TGuiWidgetFrame::Render();
}
