/*
 * Runs the captain's hints and lost-board warnings. Update gives each new settled position a
 * serial and gets its verdict from the clear-board check, the proven way, or the background
 * worker, dropping answers for older serials. TakeAnswer warns once of a lost board, and a
 * requested hint is delivered and paid for only once an answer exists. The Render methods draw the
 * pulsing glows, arrow and thinking box.
 */
#include "scenes/captain_counsel.h"

#include <cmath>

#include "app/game_event.h"
#include "app/localization.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level.h"
#include "solver/proven_pars.h"
#include "text/game_fonts.h"

namespace {
constexpr float kCell = 38, kBoardX = 47, kBoardY = 122;
constexpr float kPi = 3.14159265358979f;
// The arrow picture points down and to the right; these turn it (clockwise) to each way.
float ArrowTurn(int direction) {
    switch (direction) {
        case TLevelStates::DIR_LEFT:
            return 135;
        case TLevelStates::DIR_RIGHT:
            return -45;
        case TLevelStates::DIR_UP:
            return -135;
        default:
            return 45;
    }
}

// 0..1, once round a second: the glow breathes.
float Pulse() {
    // At 250 ms into a second it is 1, at 750 ms 0, at 0 and 500 ms 0.5.
    return 0.5f + 0.5f * std::sin(float(TGameServices::GetInstance().Millisecs() % 1000) / 1000.0f *
                                  2 * kPi);
}

// The fill's alpha runs 0.3..0.6 and the 3-pixel border's 0.7..1.0 with the given pulse.
void GlowCell(TPlatform& platform, int x, int y, float alpha) {
    const float left = kBoardX + float(x) * kCell, top = kBoardY + float(y) * kCell;
    platform.SetColor(255, 214, 90);
    platform.SetAlpha(0.3f + 0.3f * alpha);
    platform.DrawRect(left, top, kCell, kCell);
    platform.SetAlpha(0.7f + 0.3f * alpha);
    constexpr float edge = 3;
    platform.DrawRect(left, top, kCell, edge);
    platform.DrawRect(left, top + kCell - edge, kCell, edge);
    platform.DrawRect(left, top, edge, kCell);
    platform.DrawRect(left + kCell - edge, top, edge, kCell);
}
}  // namespace

TCaptainCounsel::TCaptainCounsel(int price, double seconds) : price(price), seconds(seconds) {
    // Without a platform nothing loads and RenderHint skips the arrow; MidHandle lets it turn
    // about its centre.
    if (HasPlatform()) {
        arrow = Platform().LoadImage("gfx/ingame/hintarrow.png");
        if (arrow) {
            arrow->MidHandle();
        }
    }
}

TCaptainCounsel::~TCaptainCounsel() = default;

const TParWay* TCaptainCounsel::Way() const {
    // Before the first Update levelId is -1, so no way is found and no hint is offered.
    return levelId < 0 ? nullptr : TProvenPars::GetInstance().Find(levelSet, levelId);
}

void TCaptainCounsel::Update(TLevel& level) {
    const std::string& set = TGame::GetInstance().GetCurrentLevelset();
    // A new level or level set resets the hint count and the one-time warning.
    if (set != levelSet || level.GetLevelIndex() != levelId) {
        levelSet = set;
        levelId = level.GetLevelIndex();
        hintsUsed = 0;
        settledSeen = false;
        warned = false;
    }
    if (!level.IsSettled() || level.GetLevelCompleted()) {
        // A move under way: whatever was asked is about the position being left.
        if (settledSeen && !answered) {
            worker.Cancel();
        }
        settledSeen = false;
        shown = false;
        hintWanted = false;
        return;
    }
    const TBoardState position = level.CaptureState();
    // Only the ids are compared; while settledSeen holds, a position with the same ids asks
    // nothing again.
    if (!settledSeen || position.ids != settled.ids) {
        settled = position;
        settledSeen = true;
        NewPosition(level);
    }
    int from = 0;
    TCounsel counsel;
    // An answer tagged with an older serial than the current position's is ignored.
    if (worker.Poll(from, counsel) && from == serial) {
        TakeAnswer(counsel);
    }
}

void TCaptainCounsel::NewPosition(const TLevel& level) {
    serial += 1;
    answered = false;
    answer = TCounsel();
    lost = false;
    shown = false;
    hintWanted = false;
    worker.Cancel();
    // A cleared board needs no search; its COMPLETE answer is one Deliver ignores.
    if (level.IsBoardClear()) {
        answered = true;
        answer.kind = TCounsel::COMPLETE;
        return;
    }
    TCounsel known;
    const TParWay* way = Way();
    if (way != nullptr && way->Advise(settled, known)) {
        TakeAnswer(known);
        return;
    }
    // Otherwise the worker searches with the `seconds` budget, and Update picks its answer up by
    // serial.
    worker.Ask(serial, CounselPosition(level), seconds);
}

void TCaptainCounsel::TakeAnswer(const TCounsel& counsel) {
    answered = true;
    answer = counsel;
    if (answer.kind == TCounsel::HINT) {
        warned = false;  // the board can be cleared again: a later loss is news
    } else if (answer.kind == TCounsel::LOST) {
        lost = true;
        // While a hint is pending the warning is left to Deliver, so it is said only once.
        if (!warned && !hintWanted) {
            warned = true;
            Say("boardLost");
            TGameServices::GetInstance().PlaySfx("varr.ogg");
            TGameEventSystem::PushEvent(TGameEventTalk::Create(1));
        }
    }
    if (hintWanted) {
        Deliver();
    }
}

void TCaptainCounsel::AskForHint(const TLevel& level) {
    if (Way() == nullptr || !settledSeen || !level.IsSettled() || shown || hintWanted) {
        return;
    }
    const TUserProfile* profile = TUserProfile::GetCurrent();
    // No profile counts as too poor; the message names the price.
    if (profile == nullptr || profile->GetCoins() < price) {
        Say("hintTooDear", price);
        TGameServices::GetInstance().PlaySfx("click2.ogg");
        return;
    }
    hintWanted = true;
    // Without an answer yet, Thinking holds until TakeAnswer delivers.
    if (answered) {
        Deliver();
    }
}

void TCaptainCounsel::Deliver() {
    hintWanted = false;
    switch (answer.kind) {
        case TCounsel::HINT:
            // An unparsable move returns before charging, with nothing shown.
            if (!TMove::Parse(answer.move, hint)) {
                return;
            }
            if (TUserProfile* profile = TUserProfile::GetCurrent()) {
                profile->hintCoins += price;
                TUserProfile::Save();  // paid is paid, whatever happens next
            }
            hintsUsed += 1;
            shown = true;
            TGameServices::GetInstance().PlaySfx("open_hintwindow.ogg");
            break;
        case TCounsel::LOST:
            warned = true;
            Say("boardLost");
            TGameServices::GetInstance().PlaySfx("varr.ogg");
            TGameEventSystem::PushEvent(TGameEventTalk::Create(1));
            break;
        case TCounsel::UNKNOWN:
            Say("hintNoAnswer");
            break;
        case TCounsel::COMPLETE:
            break;
    }
}

void TCaptainCounsel::Say(const std::string& key, int price) {
    // Reads the title from key + "Title" and fills the price into the text.
    const std::string title = GetLocalizedKey("ingameMessages", key + "Title").str();
    const std::string text = GetLocalizedKey("ingameMessages", key).Assign("price", price).str();
    TMessageSystem::Create(title, text, false, true);
}

void TCaptainCounsel::RenderHint() const {
    if (!shown || !HasPlatform()) {
        return;
    }
    TPlatform& platform = Platform();
    const float pulse = Pulse();
    GlowCell(platform, hint.x, hint.y, pulse);
    if (hint.kind == TMove::USE_ITEM) {
        // An item's target cell glows in opposite phase to the item, so the two alternate.
        GlowCell(platform, hint.tx, hint.ty, 1 - pulse);
    }
    platform.SetColor(255, 255, 255);
    platform.SetAlpha(1);
    if (hint.kind == TMove::SLIDE && arrow) {
        // For cell x = 2 the centre is 47 + 2.5 * 38 = 142; the arrow is pushed 0.9 cell plus up
        // to 4 pixels that way, and the old rotation is restored after.
        const float cx = kBoardX + (float(hint.x) + 0.5f) * kCell;
        const float cy = kBoardY + (float(hint.y) + 0.5f) * kCell;
        const float reach = 0.9f * kCell + 4 * pulse;
        const float rotation = platform.GetRotation();
        platform.SetRotation(ArrowTurn(hint.direction));
        platform.DrawImage(*arrow, cx + reach * float(TLevelStates::StepX(hint.direction)),
                           cy + reach * float(TLevelStates::StepY(hint.direction)));
        platform.SetRotation(rotation);
    }
}

void TCaptainCounsel::RenderThinking(const TGameFont& font) const {
    if (!Thinking() || !HasPlatform()) {
        return;
    }
    TPlatform& platform = Platform();
    const std::string text = GetLocalizedKey("ingameMessages", "captainThinking").str();
    const float w = float(font.GetWidth(text)) + 16;
    // Centres the box on kBoardX + 190 = 237, with 8 pixels of padding each side of the text.
    const float x = kBoardX + 190 - w / 2, y = kBoardY + 4;
    platform.SetColor(40, 26, 14);
    platform.SetAlpha(0.75f);
    platform.DrawRect(x, y, w, 30);
    platform.SetColor(255, 255, 255);
    platform.SetAlpha(0.6f + 0.4f * Pulse());
    font.Draw(text, x + 8, y + 4);
    platform.SetAlpha(1);
}

void TCaptainCounsel::RenderUndoGlow(float x, float y, float w, float h) const {
    if (!lost || !HasPlatform()) {
        return;
    }
    TPlatform& platform = Platform();
    const float pulse = Pulse();
    constexpr float spread = 9;
    platform.SetColor(255, 214, 90);
    // Three rings, outermost first, each grown up to 9 * ring / 3 pixels (ring 3: 5.4 to 9 with
    // the pulse); their alphas stack where they overlap.
    for (int ring = 3; ring >= 1; --ring) {
        const float grow = spread * float(ring) / 3 * (0.6f + 0.4f * pulse);
        platform.SetAlpha(0.3f * (0.5f + 0.5f * pulse));
        platform.DrawOval(x - grow, y - grow, w + 2 * grow, h + 2 * grow);
    }
    platform.SetColor(255, 255, 255);
    platform.SetAlpha(1);
}
