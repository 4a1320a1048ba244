// The game scene's widgets: the three buttons, requesters and the in-game options window.
#include <algorithm>
#include <string>

#include "app/localization.h"
#include "app/pointer.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/score.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "gui/gui_requester.h"
#include "gui/gui_skin.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "player/achievement.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scenes/captain_counsel.h"
#include "scenes/game_scene.h"
#include "scenes/level_complete_requester.h"
#include "scenes/options_window_ingame.h"
#include "solver/proven_pars.h"
#include "text/game_fonts.h"

namespace {
// An image button, or none when its picture is missing (the scene names it once).
TGuiWidgetImagebutton* ImageButton(const TImagePtr& probe, const std::string& file, int x, int y) {
    // When the probe image failed to load, no button is made and the caller gets null. Every later
    // use of skull, undo, restart and spyglass in this file checks for null first.
    if (!probe) {
        return nullptr;
    }
    TGuiWidgetImagebutton* button = TGuiWidgetImagebutton::Create(file, x, y, false);
    // Auto render is off so these buttons are drawn only by RenderButtons, in its fixed order and
    // after the undo glow.
    button->SetAutoRender(false);
    return button;
}

// A null widget never counts as clicked, so a button whose picture was missing is simply inert.
bool Clicked(const TGuiWidget* widget) {
    return widget != nullptr && widget->IsClicked();
}
}  // namespace

void TSceneGame::CreateButtons() {
    // Each picture is loaded once as a probe, and the same path is handed to the button. Positions
    // are in virtual-screen pixels.
    skull = ImageButton(LoadArtwork("gfx/ingame/skull.png"), "gfx/ingame/skull.png", 462, 411);
    undo = ImageButton(LoadArtwork("gfx/ingame/undo.png"), "gfx/ingame/undo.png", 460, 335);
    restart =
        ImageButton(LoadArtwork("gfx/ingame/restart.png"), "gfx/ingame/restart.png", 460, 394);
    // Laid over the spyglass painted on the deck.
    spyglass =
        ImageButton(LoadArtwork("gfx/ingame/spyglass.png"), "gfx/ingame/spyglass.png", 312, 28);
}

void TSceneGame::CreateOptionsWindow() {
    optionsWindow = new TGuiOptionsWindowIngame();
    optionsWindow->Hide();
}

// ClearWidgets removes every GUI widget, so all the scene's widget pointers are set to null. This
// keeps the null checks in OptionsWindowVisible, RequesterVisible and UpdateWidgets from reaching
// removed widgets.
void TSceneGame::DestroyWidgets() {
    TGuiSystem::ClearWidgets();
    skull = undo = restart = spyglass = nullptr;
    msgBox = nullptr;
    optionsWindow = nullptr;
}

bool TSceneGame::OptionsWindowVisible() const {
    return optionsWindow != nullptr && optionsWindow->visible;
}

bool TSceneGame::RequesterVisible() const {
    return msgBox != nullptr && msgBox->visible;
}

// Escape shows the pointer and opens the in-game options window. EscapeForScene decides whether
// the scene gets Escape at all.
void TSceneGame::OnEscape() {
    pointer->Show();
    ShowOptionsWindow();
}

bool TSceneGame::EscapeForScene() const {
    // While a requester or the options window is up, Escape belongs to it.
    return TGuiSystem::GetModalElement() == nullptr;
}

// Needs a non-null msgBox. OK runs the requester's own OnOk. Once the requester is no longer
// visible, for whatever reason, it is removed from the GUI system and msgBox is cleared, so
// BoardTakesKeys can pass again.
void TSceneGame::UpdateRequester() {
    if (msgBox->ok->IsClicked()) {
        msgBox->OnOk();
    }
    if (!msgBox->visible) {
        TGuiSystem::RemoveWidget(msgBox);
        msgBox = nullptr;
    }
}

void TSceneGame::UpdateWidgets() {
    const bool interrupted = MessageInterrupts();
    // While a requester, a blocking message or the options window is up, the scene's buttons are
    // hidden only around ProcessMessages, so they get no hover or clicks. They are shown again
    // afterwards so they still render. The skull stays live during a message, so the options can
    // still be opened. The spyglass's visibility is matched to the counsel again further down.
    if (msgBox != nullptr || interrupted || OptionsWindowVisible()) {
        std::vector<TGuiWidgetImagebutton*> hidden;
        if (!interrupted) {
            hidden.push_back(skull);
        }
        hidden.push_back(undo);
        hidden.push_back(restart);
        hidden.push_back(spyglass);
        for (TGuiWidgetImagebutton* button : hidden) {
            if (button != nullptr) {
                button->Hide();
            }
        }
        TGuiSystem::ProcessMessages();
        for (TGuiWidgetImagebutton* button : hidden) {
            if (button != nullptr) {
                button->Show();
            }
        }
    } else {
        TGuiSystem::ProcessMessages();
    }

    // The hover sound plays on the frame the mouse enters the skull.
    if (skull != nullptr && skull->IsMouseEntered()) {
        TGameServices::GetInstance().PlaySfx("hover.ogg");
    }
    if (Clicked(skull)) {
        TGameServices::GetInstance().PlaySfx("click1.ogg");
        ShowOptionsWindow();
    }
    // Undo and restart are refused while a message blocks play, even if the button reports a
    // click.
    if (Clicked(undo) && !MessageInterrupts()) {
        level->Undo();
    }
    if (Clicked(restart) && !MessageInterrupts()) {
        level->Restart(false);
    }
    // Show or Hide is called only when the counsel's offer differs from the button's state. The
    // spyglass is visible exactly while a hint is offered.
    if (spyglass != nullptr && counsel) {
        // No proven way, no hint.
        if (counsel->HintOffered() != spyglass->visible) {
            counsel->HintOffered() ? spyglass->Show() : spyglass->Hide();
        }
        if (spyglass->IsClicked() && !MessageInterrupts()) {
            TGameServices::GetInstance().PlaySfx("click1.ogg");
            counsel->AskForHint(*level);
        }
    }
}

void TSceneGame::ShowOptionsWindow() {
    // Does nothing when the window was never created or has been cleared. The skull goes behind
    // first, so the raised window covers it.
    if (optionsWindow == nullptr) {
        return;
    }
    if (skull != nullptr) {
        skull->ToBack();
    }
    optionsWindow->Show();
    optionsWindow->ToFront();
}

void TSceneGame::RenderButtons() {
    // The counsel's glow is drawn before the buttons so the undo button sits on top of it. Buttons
    // are rendered here by hand because their auto render is off.
    if (counsel && undo != nullptr && undo->visible) {
        counsel->RenderUndoGlow(float(undo->rect.x), float(undo->rect.y), float(undo->rect.w),
                                float(undo->rect.h));
    }
    for (TGuiWidgetImagebutton* button : {undo, restart, skull, spyglass}) {
        if (button != nullptr && button->visible) {
            button->Render();
        }
    }
}

void TSceneGame::RenderTooltips() {
    // Only undo, restart and the spyglass have tips, and the spyglass tip carries the counsel's
    // hint price. With no hover, or any other widget, the tip is empty and nothing is drawn.
    const TGuiWidget* hover = TGuiSystem::GetHoverWidget();
    std::string tip;
    if (hover != nullptr && hover == undo) {
        tip = GetLocalizedKey("dialogs", "undo").str();
    } else if (hover != nullptr && hover == restart) {
        tip = GetLocalizedKey("dialogs", "restartLevel").str();
    } else if (hover != nullptr && hover == spyglass && counsel) {
        tip = GetLocalizedKey("dialogs", "hint").Assign("price", counsel->Price()).str();
    }
    if (tip.empty()) {
        return;
    }
    const TRect box = TooltipBox(*gameFonts->text, tip, hover->rect);
    DrawInfoBox(box.x, box.y, box.w, box.h);
    // Text is drawn inside the box's bounds and the text box is reset to zero afterwards. Lines
    // are wrapped to the inner width inside the padding, each TOOLTIP_LINE pixels below the last.
    Platform().SetTextBox(box.x, box.y, box.w, box.h);
    const std::vector<std::string> lines = gameFonts->text->Wrap(tip, box.w - 2 * TOOLTIP_PADDING);
    for (size_t n = 0; n < lines.size(); ++n) {
        gameFonts->text->Draw(lines[n], float(box.x + TOOLTIP_PADDING),
                              float(box.y + TOOLTIP_PADDING + int(n) * TOOLTIP_LINE));
    }
    Platform().SetTextBox(0, 0, 0, 0);
}

TRect TSceneGame::TooltipBox(const TGameFont& font, const std::string& tip, const TRect& button) {
    // Right of the button it explains, never over the other buttons: the room left to the
    // screen's edge is the widest the box gets, a longer tip wraps onto a second line.
    const int x = button.x + button.w + TOOLTIP_GAP;
    // The room to the screen's edge is never less than 80 pixels. A button near the right edge
    // still gets an 80-pixel-wide box, even if that runs past the edge.
    const int room = std::max(80, Platform().VirtualWidth() - TOOLTIP_GAP - x);
    const std::vector<std::string> lines = font.Wrap(tip, room - 2 * TOOLTIP_PADDING);
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, font.GetWidth(line));
    }
    // The box shrinks to the widest wrapped line plus padding but never exceeds the room. Its
    // height is one TOOLTIP_LINE per line plus padding above and below, and it is centred on the
    // button's middle: a 40-high button at y 300 and a 30-high box give y 305.
    const int w = std::min(room, widest + 2 * TOOLTIP_PADDING);
    const int h = int(lines.size()) * TOOLTIP_LINE + 2 * TOOLTIP_PADDING;
    return TRect(x, button.y + button.h / 2 - h / 2, w, h);
}

void TSceneGame::RenderWidgets() {
    TGuiSystem::RenderAll(true);
}

bool TSceneGame::OnOpenRequester(TGameEvent& event) {
    // Returns false, leaving the event unhandled, while a requester is already visible. Otherwise
    // the event's completion event is moved into the new requester.
    if (RequesterVisible()) {
        return false;
    }
    // The event must be a TGameEventRequester; the cast is not checked.
    auto& requester = static_cast<TGameEventRequester&>(event);
    OpenRequester(requester.MSG, requester.requesterId == TGameEventRequester::ACHIEVEMENT,
                  requester.achievementName, std::move(requester.onCompleteEvent));
    return true;
}

void TSceneGame::OpenRequester(const std::string& text, bool isAchievement,
                               const std::string& achievementName, TGameEventPtr onCompleteEvent) {
    // Any previous requester is removed before the new one takes msgBox.
    if (msgBox != nullptr) {
        TGuiSystem::RemoveWidget(msgBox);
    }
    auto* requester = new TGuiWidgetRequester();
    // The width is fixed at 450, and AutoResize fits the height to the text.
    requester->rect.w = 450;
    requester->SetText(text);
    requester->AutoResize();
    requester->onCompleteEvent = std::move(onCompleteEvent);
    if (isAchievement) {
        TGameServices::GetInstance().PlaySfx("achievement1.ogg");
        requester->SetIcon(bootyImg);
        // The news heads the notice: "Achievement unlocked!" small in gold, the achievement's
        // own name large, then what the player did.
        const size_t lineEnd = text.find('\n');
        if (lineEnd != std::string::npos && !achievementName.empty()) {
            requester->kicker = text.substr(0, lineEnd);
            requester->headline = achievementName;
            requester->SetText(text.substr(lineEnd + 1));
        }
        requester->AutoResize();
        // Without a current profile, the player name is empty and the collected count is "0". The
        // four localized strings feed the share buttons.
        const TUserProfile* profile = TUserProfile::GetCurrent();
        TUtilIniKey unlocked = GetLocalizedKey("achievements", "unlocked");
        TUtilIniKey player = GetLocalizedKey("achievements", "playerUnlockedAchievement");
        player.Assign("playerName", profile != nullptr ? profile->name : std::string());
        TUtilIniKey congratulation = GetLocalizedKey("achievements", "playerCongratulation");
        congratulation.Assign("collected", profile != nullptr
                                               ? std::to_string(profile->GetUnlockedAchievements())
                                               : std::string("0"));
        congratulation.Assign("sum", TAchievement::NUM_ACHIEVEMENTS);
        TUtilIniKey just = GetLocalizedKey("achievements", "justUnlocked");
        just.Assign("achievementName", achievementName);
        requester->CreateShareButtons(unlocked.str(), player.str(), congratulation.str(),
                                      just.str());
    }
    msgBox = requester;
}

void TSceneGame::OnLevelCompleted(TGameEvent&) {
    // Replaces any open requester with the results requester. It is filled from the level and the
    // score's move count, and the profile's own records are 0 when no profile is current. The same
    // figures are then logged as one metrics line.
    if (msgBox != nullptr) {
        TGuiSystem::RemoveWidget(msgBox);
    }
    auto* requester = new TGuiLevelCompleteRequester();
    const std::string& island = TGame::GetInstance().GetIslandName();
    const int id = level->GetLevelIndex();
    const TUserProfile* profile = TUserProfile::GetCurrent();
    const int moves = score->moves;
    // Passes this run, the player's best and the all-time best for this island and level.
    requester->SetMoves(moves, profile != nullptr ? profile->GetBestMoves(island, id) : 0,
                        TUserProfile::GetLevelBestMoves(island, id));
    requester->SetCoins(level->GetCoinsCollected(), level->GetAllCoins());
    requester->SetBananas(level->GetBananasLaunched(), level->GetBananasCollected());
    requester->SetTime(level->GetTimer(),
                       profile != nullptr ? profile->GetLevelTime(island, id) : 0,
                       TUserProfile::GetBestLevelTime(island, id));
    requester->SetScore(level->GetLevelscore(),
                        profile != nullptr ? profile->GetLevelScore(island, id) : 0,
                        TUserProfile::GetLevelHighScore(island, id), level->GetGlobalscore(),
                        level->GetGlobalscore() + level->GetLevelscore());
    // The verdict compares the moves with the proven par of the current level set. Hints used
    // count only when a counsel exists.
    requester->SetVerdict(
        moves, TProvenPars::GetInstance().Par(TGame::GetInstance().GetCurrentLevelset(), id),
        counsel ? counsel->HintsUsed() : 0);
    msgBox = requester;
    TMetrics::Add("LEVEL_COMPLETED",
                  "level=" + std::to_string(id) + "&moves=" + std::to_string(moves) +
                      "&coins=" + std::to_string(level->GetCoinsCollected()) +
                      "&bananas=" + std::to_string(level->GetBananasCollected()) +
                      "&time=" + std::to_string(level->GetTimer()) +
                      "&score=" + std::to_string(level->GetLevelscore()));
}

bool TSceneGame::OnGameOver(TGameEvent& event) {
    // Returns false, leaving the event unhandled, while a message blocks. Otherwise it returns
    // true but creates the message only when the scene is not already in game over. The message is
    // drawn on the panel, wraps to the panel's inner width and leaves the game when finished.
    if (MessageInterrupts()) {
        return false;
    }
    if (msgBox != nullptr) {
        msgBox->Hide();
    }
    if (state != STATE_GAMEOVER) {
        TGameMessage* message = TMessageSystem::Create(
            GetLocalizedKey("ingameMessages", "gameOver").str(),
            GameOverText(static_cast<TGameEventGameOver&>(event).reason), true, false);
        message->onPanel = true;
        message->wrapWidth = GAME_OVER_PANEL_W - 2 * GAME_OVER_TEXT_INSET;
        message->onFinishedEvent = TGameEventLeaveGame::Create();
        TGameServices::GetInstance().PlaySfx("vplank.ogg");
        TGameEventSystem::PushEvent(TGameEventTalk::Create(2));
    }
    return true;
}

std::string TSceneGame::GameOverText(int reason) const {
    // The text is chosen by reason: island done, level damaged, or quit for any other reason. The
    // level is shown one-based, and as 1 when there is no level. It is followed by the profile's
    // total score, which is 0 without a profile.
    const char* what = reason == TGameEventGameOver::ISLAND_DONE     ? "gameOverIslandDone"
                       : reason == TGameEventGameOver::LEVEL_DAMAGED ? "gameOverDamaged"
                                                                     : "gameOverQuit";
    const TUserProfile* profile = TUserProfile::GetCurrent();
    const int total = profile != nullptr ? profile->GetScore() : 0;
    const std::string happened = GetLocalizedKey("ingameMessages", what)
                                     .Assign("level", level ? level->GetLevelIndex() + 1 : 1)
                                     .Assign("island", TGame::GetInstance().GetIslandName())
                                     .str();
    return happened + " " +
           GetLocalizedKey("ingameMessages", "gameOverToHall").Assign("score", total).str();
}

void TSceneGame::RenderGameOverPanel() const {
    const TGameMessage* message = TMessageSystem::Current();
    // Drawn only while the current message is a panel message that is not yet destroyed.
    if (message == nullptr || !message->onPanel || message->state == TGameMessage::DESTROYED) {
        return;
    }
    // A parchment panel on the board, the booty chest above the headline: it fades in and out
    // with the message's zoom.
    TPlatform& gfx = Platform();
    // The panel is centred on the corner five cells across and five cells down from the
    // playfield's origin.
    constexpr int CX = TTile::PLAYFIELD_OFFSET_X + 5 * TTile::CELL_WIDTH;
    constexpr int CY = TTile::PLAYFIELD_OFFSET_Y + 5 * TTile::CELL_HEIGHT;
    constexpr int CHEST = 72;
    const int lines = message->subText.empty()
                          ? 0
                          : int(TGameServices::GetInstance()
                                    .WrapText(2, message->subText, message->wrapWidth)
                                    .size());
    // The top leaves room above the headline for the 72-pixel chest and its margins. The bottom
    // grows by one sub-line height per wrapped line beyond the first, so three lines add two. The
    // height is never less than two frame cells.
    const int top = CY + int(TGameMessage::HEADLINE_DY) - 34 - CHEST - 10;
    const int bottom = CY + int(TGameMessage::SUB_TEXT_DY) +
                       std::max(0, lines - 1) * int(TGameMessage::SUB_LINE_HEIGHT) + 50;
    const int h = std::max(2 * TGuiWidgetRequester::FRAME_CELL, bottom - top);
    // The panel's alpha is the message's zoom clamped to 0..1, so it fades with the message.
    gfx.SetAlpha(std::clamp(message->zoom, 0.0f, 1.0f));
    DrawRequesterFrame(CX - GAME_OVER_PANEL_W / 2, top, GAME_OVER_PANEL_W, h);
    if (bootyImg) {
        // The chest is scaled to 72 pixels tall, with max(1, …) keeping a zero height from
        // dividing. It is centred on CX 14 pixels below the top, and scale and alpha are reset
        // afterwards.
        const float scale = float(CHEST) / float(std::max(1, bootyImg->Height()));
        gfx.SetScale(scale, scale);
        gfx.DrawImage(*bootyImg, float(CX) - float(bootyImg->Width()) * scale / 2, float(top + 14));
        gfx.SetScale(1, 1);
    }
    gfx.SetAlpha(1);
}
