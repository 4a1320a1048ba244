/*
 * Implements the base modal dialog and its yes/no prompt. A requester draws a frame from a
 * nine-cell strip, an optional icon, a small kicker line, a headline scaled to fit and wrapped
 * body text. AutoResize measures the same pieces to set the height, centres the dialog on the
 * virtual screen and then places the buttons. Update refreshes the localized texts and handles OK
 * and the optional share buttons, while OnShortcutKeys turns Enter and Escape into button presses.
 * The constructor and Show drop Enter and Escape hits still pending from earlier, so they cannot
 * answer the new dialog.
 */
#include "gui/gui_requester.h"

#include "app/application.h"
#include "app/game_config.h"
#include "app/localization.h"
#include "app/util_font.h"
#include "app/util_image.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_skin.h"
#include "gui/gui_textbox.h"
#include "platform/platform.h"
#include "text/game_fonts.h"

namespace {
// Body text keeps clear of the frame's planks and reads as a paragraph, not a list.
constexpr int TEXT_INDENT = TGuiWidgetRequester::PADDING + 10;
constexpr float TEXT_LINE_SPACING = 1.25f;

TImagePtr FrameStrip() {
    // The strip holds a 3 by 3 grid of square FRAME_CELL cells: corners 0, 2, 6 and 8, edges 1, 3,
    // 5 and 7, and the centre 4.
    return TGuiSkin::Strip(TGuiSkin::Path(TGuiWidgetRequester::FRAME_IMAGE), 9,
                           TGuiWidgetRequester::FRAME_CELL, TGuiWidgetRequester::FRAME_CELL);
}

TGuiWidgetSoundButton* NewDialogButton(TGuiWidget* owner) {
    auto* button = new TGuiWidgetSoundButton();
    button->font = TGuiSkin::RequesterFont();
    owner->AddChild(button);
    return button;
}
}  // namespace

TGuiWidgetRequester::TGuiWidgetRequester() {
    isModal = true;
    DropPendingAnswerKeys();
    ok = NewDialogButton(this);
    // A provisional position and width, kept until AutoPosOkButton runs.
    ok->rect.x = 100;
    ok->rect.w = 100;
}

void TGuiWidgetRequester::LocaUpdate() {
    ok->text = GetLocalizedKey("dialogs", "ok").str();
}

void TGuiWidgetRequester::CreateShareButtons(const std::string& headline,
                                             const std::string& subheadline,
                                             const std::string& description,
                                             const std::string& message) {
    const TGameConfig& config = TGameConfig::GetInstance();
    // Without social features no share buttons are made, and Update skips the null pointers.
    if (!config.UseSocialFeatures()) {
        return;
    }
    // The share buttons are placed from OK's row, so this must be called after OK is positioned:
    // Facebook sits 75 pixels in from the right edge, Twitter 50 to its left, both 5 above OK.
    facebook = TGuiWidgetImagebutton::Create("gfx/misc/facebook.png", rect.x + rect.w - 75,
                                             ok->rect.y - 5, false);
    twitter = TGuiWidgetImagebutton::Create("gfx/misc/twitter.png", facebook->rect.x - 50,
                                            ok->rect.y - 5, false);
    AddChild(facebook);
    AddChild(twitter);
    facebookUrl = config.GetFacebookShareUrl(headline, subheadline, description, message);
    twitterUrl = config.GetTwitterShareUrl(message);
}

namespace {
int FontLineHeight(const TGameFont* font) {
    if (font == nullptr || !font->font) {
        return 0;
    }
    // The font stays selected on the platform afterwards, so callers select the body font again
    // before measuring or drawing text.
    Platform().SetImageFont(font->font);
    return Platform().TextHeight("W");
}

int KickerStep() {
    return FontLineHeight(TGameFonts::GetInstance().small.get());
}

// The large font's height leaves room for its outline and shadow; a little less is a line.
int HeadlineStep(float fit) {
    // For example, a 40-pixel headline line at fit 0.8 advances int(40 * 0.8 * 0.9) = 28.
    return int(float(FontLineHeight(TGameFonts::GetInstance().headline.get())) * fit * 0.9f);
}
}  // namespace

int TGuiWidgetRequester::HeadingHeight() const {
    // Follows the same y steps Render takes for the kicker and headline, with the same room and
    // fit, so AutoResize reserves the space the heading is drawn in.
    int height = kicker.empty() ? 0 : KickerStep();
    if (!headline.empty() && TGameFonts::GetInstance().headline) {
        const int room = rect.w - 2 * TEXT_INDENT - (icon ? icon->Width() + 20 : 0);
        const int width = TGameFonts::GetInstance().headline->GetWidth(headline);
        height += HeadlineStep(width > room ? float(room) / float(width) : 1.0f);
    }
    return height;
}

void TGuiWidgetRequester::AutoResize() {
    TPlatform& gfx = Platform();
    TGuiSkin::SelectFont(TGuiSkin::RequesterFont());
    rect.x = gfx.VirtualWidth() / 2 - rect.w / 2;
    // The height is the wrapped body text at the dialog's inner width, plus 100 for margins and
    // the button row, plus the heading; the dialog is then centred on both axes.
    rect.h = TUtilFont::GetHeight(text, rect.w - 2 * TEXT_INDENT, TEXT_LINE_SPACING,
                                  TGuiSkin::DialogTextScale()) +
             100 + HeadingHeight();
    rect.y = gfx.VirtualHeight() / 2 - rect.h / 2;
    AutoPosOkButton();
}

void TGuiWidgetRequester::AutoPosOkButton() {
    // OK sits 70 above the bottom, centred across the width.
    ok->rect.y = rect.y + rect.h - 70;
    ok->rect.x = rect.x + rect.w / 2 - ok->rect.w / 2;
}

void TGuiWidgetRequester::PlayOpenSound() {
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_REQUESTER_OPEN, 1.0f);
}

void TGuiWidgetRequester::PlayCloseSound() {
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_REQUESTER_CLOSE, 1.0f);
}

void TGuiWidgetRequester::OnOk() {
    PlayCloseSound();
    // The event is moved out, so it is pushed at most once however often OK fires.
    if (onCompleteEvent) {
        TGameEventSystem::PushEvent(std::move(onCompleteEvent));
    }
    Hide();
}

void TGuiWidgetRequester::RenderFrame() {
    DrawRequesterFrame(rect.x, rect.y, rect.w, rect.h);
}

void DrawRequesterFrame(int x, int y, int w, int h) {
    TPlatform& gfx = Platform();
    const TImagePtr strip = FrameStrip();
    if (!strip) {
        // No skin: a plain dark panel keeps the dialog readable.
        gfx.SetColor(40, 32, 24);
        gfx.DrawRect(float(x), float(y), float(w), float(h));
        gfx.SetColor(255, 255, 255);
        return;
    }
    constexpr int C = TGuiWidgetRequester::FRAME_CELL;
    // The centre and edges are tiled first, each edge spanning the size minus two cells, and the
    // corners are drawn last, on top.
    TUtilImage::DrawRepeated(*strip, x + C, y + C, w - 2 * C, h - 2 * C, 4);
    TUtilImage::DrawRepeated(*strip, x + C, y, w - 2 * C, C, 1);
    TUtilImage::DrawRepeated(*strip, x + C, y + h - C, w - 2 * C, C, 7);
    TUtilImage::DrawRepeated(*strip, x, y + C, C, h - 2 * C, 3);
    TUtilImage::DrawRepeated(*strip, x + w - C, y + C, C, h - 2 * C, 5);
    gfx.DrawImage(*strip, float(x), float(y), 0);
    gfx.DrawImage(*strip, float(x + w - C), float(y), 2);
    gfx.DrawImage(*strip, float(x), float(y + h - C), 6);
    gfx.DrawImage(*strip, float(x + w - C), float(y + h - C), 8);
}

void TGuiWidgetRequester::Render() {
    TPlatform& gfx = Platform();
    RenderFrame();
    if (icon) {
        // Inside the top right corner, standing on the frame rather than on its corner cap.
        gfx.DrawImage(*icon, float(rect.x + rect.w - icon->Width() - 28),
                      float(rect.y - icon->Height() / 2));
    }
    // Text is clipped to the frame's inset for the rest of Render, and the clip is cleared at the
    // end.
    gfx.SetTextBox(rect.x + FRAME_TEXT_INSET, rect.y + FRAME_TEXT_INSET,
                   rect.w - 2 * FRAME_TEXT_INSET, rect.h - 2 * FRAME_TEXT_INSET);
    const TGameFonts& fonts = TGameFonts::GetInstance();
    int y = rect.y + PADDING;
    // The heading keeps clear of the icon standing in the top right corner.
    const int room = rect.w - 2 * TEXT_INDENT - (icon ? icon->Width() + 20 : 0);
    if (!kicker.empty() && fonts.small) {
        // The kicker is drawn in gold, and the colour goes back to white for what follows.
        gfx.SetColor(255, 214, 110);
        fonts.small->Draw(kicker, float(rect.x + TEXT_INDENT), float(y));
        gfx.SetColor(255, 255, 255);
        y += KickerStep();
    }
    if (!headline.empty() && fonts.headline) {
        const int width = fonts.headline->GetWidth(headline);
        const float fit = width > room ? float(room) / float(width) : 1.0f;
        // The headline shrinks to the room left by the icon, and the scale is reset to 1
        // afterwards.
        gfx.SetScale(fit, fit);
        fonts.headline->Draw(headline, float(rect.x + TEXT_INDENT), float(y));
        gfx.SetScale(1, 1);
        y += HeadlineStep(fit);
    }
    // FontLineHeight left a heading font selected, so the body font is selected again.
    TGuiSkin::SelectFont(TGuiSkin::RequesterFont());
    TUtilFont::Draw(text, rect.x + TEXT_INDENT, y, rect.w - 2 * TEXT_INDENT, TEXT_LINE_SPACING,
                    TGuiSkin::DialogTextScale());
    gfx.SetTextBox(0, 0, 0, 0);
}

void TGuiWidgetRequester::Update() {
    // Texts are refreshed every frame so a language change shows at once.
    LocaUpdate();
    TGuiWidget::Update();
    if (ok->IsClicked()) {
        OnOk();
    }
    if (facebook != nullptr && facebook->IsClicked()) {
        TApplication::GetInstance().NavigateToURL(facebookUrl);
    }
    if (twitter != nullptr && twitter->IsClicked()) {
        TApplication::GetInstance().NavigateToURL(twitterUrl);
    }
}

void TGuiWidgetRequester::Show() {
    PlayOpenSound();
    DropPendingAnswerKeys();
    TGuiWidget::Show();
}

void TGuiWidgetRequester::DropPendingAnswerKeys() {
    // Enter or Escape pressed before the dialog opened (a dialog made in the middle of play
    // opens visible) was meant for what was there before: it must not answer this one.
    if (HasPlatform()) {
        // Each KeyHit read takes up that key's pending hit. The guard lets a requester be built
        // before any platform exists.
        Platform().KeyHit(KEY_ENTER);
        Platform().KeyHit(KEY_ESCAPE);
    }
}

void TGuiWidgetRequester::Hide() {
    TGuiWidget::Hide();
    // The icon is dropped on close, so the next showing has none unless one is set again.
    icon = nullptr;
}

void TGuiWidgetRequester::OnShortcutKeys() {
    TPlatform& platform = Platform();
    // A multi-line text box keeps Enter for its line breaks.
    const auto* box = dynamic_cast<const TGuiWidgetTextbox*>(TGuiSystem::GetActiveWidget());
    // When a multi-line box in this dialog has focus, Enter is not even read, so its hit stays
    // pending for the box.
    const bool enterForBox = box != nullptr && box->multiline && box->IsChildOf(this);
    if (!enterForBox && platform.KeyHit(KEY_ENTER) != 0 && ok != nullptr && ok->visible) {
        ok->Press();
        // Returning after Enter keeps Escape from acting in the same frame.
        return;
    }
    TGuiWidgetButton* escape = EscapeButton();
    if (platform.KeyHit(KEY_ESCAPE) != 0 && escape != nullptr && escape->visible) {
        escape->Press();
    }
}

TGuiRequesterPrompt::TGuiRequesterPrompt() {
    rect.w = 500;
    text = GetLocalizedKey("dialogs", "deleteUser").str();
    ok->text = GetLocalizedKey("dialogs", "yes").str();
    ok->rect.w = 200;
    cancel = NewDialogButton(this);
    cancel->text = GetLocalizedKey("dialogs", "no").str();
    cancel->rect.x = 100;
    cancel->rect.w = 200;
    AutoResize();
    AutoPosOkButton();
}

void TGuiRequesterPrompt::LocaUpdate() {
    ok->text = GetLocalizedKey("dialogs", "yes").str();
    cancel->text = GetLocalizedKey("dialogs", "no").str();
}

// Yes goes on the left and No on the right, each 25 in from its edge; a 500-wide prompt at x 150
// puts yes at 175 and no at 425. Cancel is skipped while it is null.
void TGuiRequesterPrompt::AutoPosOkButton() {
    ok->rect.y = rect.y + rect.h - 70;
    ok->rect.x = rect.x + 25;
    if (cancel != nullptr) {
        cancel->rect.y = ok->rect.y;
        cancel->rect.x = rect.x + rect.w - cancel->rect.w - 25;
    }
}

void TGuiRequesterPrompt::OnCancel() {
    Hide();
}

void TGuiRequesterPrompt::Update() {
    // No is handled before the base Update, which refreshes the texts and handles yes.
    if (cancel->IsClicked()) {
        OnCancel();
    }
    TGuiWidgetRequester::Update();
}

void TGuiRequesterPrompt::OnOk() {
    // Unlike the base, OK here neither closes the prompt nor pushes an event; the owner watches
    // the OK button and hides the prompt itself, as the profile list does.
    PlayCloseSound();
}
