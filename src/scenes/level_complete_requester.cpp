/*
 * Shows the level-complete results: five cards for moves, coins, time, bananas and score, a
 * running new total and a par verdict, with map, replay and next-level buttons. The scene fills it
 * through the Set methods. Update then waits briefly and counts the animated values up one at a
 * time (moves, coins, bananas, then the total), launching a particle burst where each starts.
 * Render draws the current counts every frame. TStatValue holds each counter's target, shown value
 * and the delay after the target is reached.
 */
#include "scenes/level_complete_requester.h"

#include <algorithm>

#include "app/localization.h"
#include "app/util_application.h"
#include "app/util_time_formatter.h"
#include "game/game_services.h"
#include "game/particle_system.h"
#include "gui/gui_button.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"
#include "rules/game.h"
#include "text/game_fonts.h"

namespace {
std::string Text(const std::string& key) {
    return GetLocalizedKey("dialogs", key).str();
}

// Pads one-digit values with a leading zero: 7 becomes "07", and 12 stays "12".
std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Measures a line's height as the height of "W" in that font. It leaves the font set on the
// platform.
int FontHeight(const TGameFont& font) {
    TPlatform& platform = Platform();
    platform.SetImageFont(font.font);
    return platform.TextHeight("W");
}

// Our fonts' line heights leave room for their outlines, more than the results were laid
// out for: steps are capped so every box stays within its row and clear of the buttons.
constexpr int kMaxTitleStep = 60;
constexpr int kMaxBoxHeadStep = 29;
constexpr int kMaxBoxLineStep = 22;
// Each box sits on its own card, a shade darker than the parchment, so the five read as five
// groups rather than one table.
constexpr int CARD_W = 210;
constexpr int CARD_LEFT = 12;
// The rows of boxes, the new total and the par verdict's line below it, clear of the buttons.
constexpr int ROW_STEP = 104;
constexpr int TOTAL_STEP = 110;
constexpr int VERDICT_DY = 54;
constexpr int TOTAL_ICON = 40;
constexpr int PAR_ICON = 18;

// The step is the font's height times LINE_HEIGHT, but never more than the cap. With a cap of 22,
// any larger scaled height gives 22.
int Step(const TGameFont& font, int cap) {
    return std::min(cap, int(float(FontHeight(font)) * TGuiLevelCompleteRequester::LINE_HEIGHT));
}

// A picture for the results, top left handle; null (and nothing drawn) when it is missing.
TImagePtr LoadIcon(const std::string& file, int frames = 1, int cell = 0) {
    TPlatform& platform = Platform();
    // Animated strips are cut into square cells of the given size. The handle moves to the top
    // left so draw positions are the icon's corner.
    TImagePtr image =
        frames > 1 ? platform.LoadAnimImage(file, cell, cell, 0, frames) : platform.LoadImage(file);
    if (image) {
        image->SetHandle(0, 0);
    }
    return image;
}

// Draws the icon's first frame fitted into a size x size square at (x, y).
void DrawIcon(const TImage* icon, float x, float y, int size) {
    if (icon == nullptr) {
        return;
    }
    TPlatform& platform = Platform();
    // Scales by the larger side so the whole frame fits, with the max against 1 guarding a zero
    // size. An icon 36 wide and 18 high fitted to 18 is scaled by 0.5 and sits 4.5 pixels down
    // from the top. The caller's scale is restored afterwards.
    const int side = std::max({icon->Width(), icon->Height(), 1});
    const float scale = float(size) / float(side);
    float oldX = 1, oldY = 1;
    platform.GetScale(oldX, oldY);
    platform.SetScale(scale, scale);
    platform.DrawImage(*icon, x + (float(size) - float(icon->Width()) * scale) / 2,
                       y + (float(size) - float(icon->Height()) * scale) / 2, 0);
    platform.SetScale(oldX, oldY);
}

void DrawCard(int x, int y, int w, int h) {
    TPlatform& platform = Platform();
    // A brown fill at 13% inset by one pixel, then a 35% one-pixel border whose corners are cut
    // back two pixels. Colour and alpha are reset to white and opaque afterwards.
    platform.SetColor(120, 78, 36);
    platform.SetAlpha(0.13f);
    platform.DrawRect(float(x + 1), float(y + 1), float(w - 2), float(h - 2));
    platform.SetAlpha(0.35f);
    platform.DrawRect(float(x + 2), float(y), float(w - 4), 1);
    platform.DrawRect(float(x + 2), float(y + h - 1), float(w - 4), 1);
    platform.DrawRect(float(x), float(y + 2), 1, float(h - 4));
    platform.DrawRect(float(x + w - 1), float(y + 2), 1, float(h - 4));
    platform.SetAlpha(1);
    platform.SetColor(255, 255, 255);
}

// Where each counter's burst of particles goes when it starts counting.
struct TCounterPlace {
    float x, y;
};
constexpr TCounterPlace kMovePlace{328, 154};
constexpr TCounterPlace kCoinsPlace{548, 153};
constexpr TCounterPlace kBananasPlace{546, 265};
constexpr TCounterPlace kNewScorePlace{514, 460};
}  // namespace

// ---------------------------------------------------------------- TStatValue

TStatValue TStatValue::Create(float v) {
    TStatValue stat;
    stat.value = v;
    stat.currValue = 0;
    // Counting starts at 0. A zero target has no wait, and any other target waits WAIT_AFTER
    // updates once it is reached.
    stat.dly = v == 0 ? 0 : WAIT_AFTER;
    return stat;
}

void TStatValue::Update(float step) {
    // Each call raises the shown value by the step until it reaches the target, playing a tick on
    // every fifth counting call. Overshoot is clamped to the target. From the call that reaches it
    // on, each call counts dly down. Example: a target of 3 with step 1 takes three calls to show
    // 3.
    if (currValue < value) {
        started = true;
        playASound += 1;
        currValue += step;
        if (playASound % 5 == 0) {
            TGameServices::GetInstance().PlaySfx("tick2.ogg", 1.0f, 0.0f);
        }
    }
    if (currValue >= value) {
        currValue = value;
        dly -= 1;
    }
}

// ---------------------------------------------------------------- the requester

TGuiLevelCompleteRequester::TGuiLevelCompleteRequester() {
    TPlatform& platform = Platform();
    // The dialog is centred on the virtual screen. Replay and map copy OK's 150-pixel width and
    // take the requester font as its children.
    rect = TRect(platform.VirtualWidth() / 2 - WIDTH / 2, platform.VirtualHeight() / 2 - HEIGHT / 2,
                 WIDTH, HEIGHT);
    centerX = rect.x + WIDTH / 2;
    ok->rect.w = 150;
    replay = new TGuiWidgetSoundButton();
    map = new TGuiWidgetSoundButton();
    for (TGuiWidgetSoundButton* button : {replay, map}) {
        button->font = TGuiSkin::RequesterFont();
        button->rect.w = ok->rect.w;
        AddChild(button);
    }
    LocaUpdate();
    AutoPosOkButton();
    waitBeforeCount = WAIT_BEFORE_COUNT;
    movesIcon = LoadIcon("gfx/ingame/arrows.png", 4, 38);
    coinIcon = LoadIcon("gfx/ingame/coins.png", 32, 39);
    bananaIcon = LoadIcon("gfx/ingame/banana.png");
    parIcon = LoadIcon("gfx/map/marker_par.png");
    totalIcon = LoadIcon("gfx/ingame/booty.png");
}

void TGuiLevelCompleteRequester::LocaUpdate() {
    ok->text = Text("nextLevel");
    replay->text = Text("replay");
    map->text = Text("map");
}

TGuiWidgetButton* TGuiLevelCompleteRequester::EscapeButton() {
    return map;
}

void TGuiLevelCompleteRequester::AutoPosOkButton() {
    // The three buttons share one row 70 pixels above the bottom edge: map at the left, then
    // replay, then OK, 4 pixels apart.
    const int y = rect.y + rect.h - 25 - 45;
    map->rect.SetXY(rect.x + 25, y);
    replay->rect.SetXY(map->rect.x + map->rect.w + 4, y);
    ok->rect.SetXY(replay->rect.x + replay->rect.w + 4, y);
}

TGameEventPtr TGuiLevelCompleteRequester::NextLevelEvent() {
    // On the map island, next-level goes back to the map instead.
    if (TGame::GetInstance().GetIslandName() == MAP_ISLAND) {
        return TGameEventGoToMap::Create();
    }
    return TGameEventGoToNextLevel::Create();
}

void TGuiLevelCompleteRequester::OnOk() {
    PlayCloseSound();
    Hide();
    TGameEventSystem::PushEvent(NextLevelEvent());
}

void TGuiLevelCompleteRequester::Update() {
    TGuiWidgetRequester::Update();
    // After the first wait, only the first counter not yet done advances each frame, because of
    // the break. So moves, coins, bananas and the total run in turn. A counter's burst fires only
    // before its first step, only when it has something to count, and only if the particle system
    // is running.
    if (waitBeforeCount > 0) {
        waitBeforeCount -= 1;
    } else {
        struct TCounter {
            TStatValue* stat;
            TCounterPlace place;
            float step;
        };
        // The total counts in steps of 5; the other counters count by 1.
        const TCounter counters[] = {{&move, kMovePlace, 1.0f},
                                     {&coins, kCoinsPlace, 1.0f},
                                     {&bananas, kBananasPlace, 1.0f},
                                     {&newScore, kNewScorePlace, 5.0f}};
        for (const TCounter& counter : counters) {
            if (counter.stat->IsDone()) {
                continue;
            }
            if (!counter.stat->started && counter.stat->currValue < counter.stat->value &&
                TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM)) {
                TParticleSystem::GetInstance().LaunchParticle("Explode 37", counter.place.x,
                                                              counter.place.y,
                                                              TParticleSystem::MGR_LVLCOMPLETE);
            }
            counter.stat->Update(counter.step);
            break;
        }
    }
    // Map and replay are checked every frame, even while counting. Each hides the dialog and
    // pushes its own event.
    if (map->IsClicked()) {
        Hide();
        TGameEventSystem::PushEvent(TGameEventGoToMap::Create());
    } else if (replay->IsClicked()) {
        Hide();
        TGameEventSystem::PushEvent(TGameEventReplayLevel::Create());
    }
}

void TGuiLevelCompleteRequester::SetMoves(int moves, int record, int allTimeRecord) {
    move = TStatValue::Create(float(moves));
    moveRecord = record;
    moveAllTimeRecord = allTimeRecord;
}

void TGuiLevelCompleteRequester::SetCoins(int collected, int all) {
    coins = TStatValue::Create(float(collected));
    allCoins = all;
}

void TGuiLevelCompleteRequester::SetTime(int ms, int best, int record) {
    time = ms;
    bestTime = best;
    recordTime = record;
}

// The first argument is the number launched and the second the number caught.
void TGuiLevelCompleteRequester::SetBananas(int all, int collected) {
    allBananas = all;
    bananas = TStatValue::Create(float(collected));
}

void TGuiLevelCompleteRequester::SetScore(int levelScore, int best, int high, int startTotal,
                                          int newTotal) {
    score = levelScore;
    bestScore = best;
    highScore = high;
    // The total starts at the old total and counts up to the new one. From 1200 to 1450 it takes
    // 50 steps of 5.
    newScore = TStatValue::Create(float(newTotal));
    newScore.currValue = float(startTotal);
}

void TGuiLevelCompleteRequester::SetVerdict(int moves, int provenPar, int hintsUsed) {
    verdict.clear();
    // A negative par means no proven par and no par text. Example: 14 moves against par 12 gives
    // over 2 and "parVerdictOver"; 12 or fewer gives "parVerdictAtPar". Hints used are appended,
    // two spaces after any par text.
    if (provenPar >= 0) {
        const int over = moves - provenPar;
        const char* key =
            over <= 0 ? "parVerdictAtPar" : (over == 1 ? "parVerdictOverOne" : "parVerdictOver");
        verdict =
            GetLocalizedKey("dialogs", key).Assign("par", provenPar).Assign("over", over).str();
    }
    if (hintsUsed > 0) {
        const std::string hints =
            GetLocalizedKey("dialogs", "hintsUsed").Assign("hints", hintsUsed).str();
        verdict += verdict.empty() ? hints : "  " + hints;
    }
}

std::string TGuiLevelCompleteRequester::FormatTime(int ms) const {
    // Minutes and seconds are zero-padded to two digits and filled into the localized time format.
    const TUtilTimeFormatter t = TUtilTimeFormatter::Create(ms);
    TUtilIniKey format = GetLocalizedKey("dialogs", "timeFormat");
    format.Assign("minutes", TwoDigits(t.GetMinutes()));
    format.Assign("seconds", TwoDigits(t.GetSeconds()));
    return format.str();
}

void TGuiLevelCompleteRequester::DrawTextLine(const std::string& text, int x, int y,
                                              bool headline) {
    const TGameFonts& fonts = TGameFonts::GetInstance();
    (headline ? fonts.text : fonts.small)->Draw(text, float(x), float(y));
}

float TGuiLevelCompleteRequester::LineScale() const {
    const float wanted = TGuiSkin::DialogTextScale();
    // Returns 1 when no enlargement is asked. Otherwise the widest label (at least 120, with 10
    // added) plus a "00:00" must fit COLUMN_ROOM. With a 150 label and a 50 time, the scale is
    // COLUMN_ROOM / 200, clamped between 1 and the asked scale.
    if (wanted <= 1) {
        return 1;
    }
    // As large as asked, but every label of this language and a time beside it still fit
    // their column: the columns are 230 pixels apart.
    const TGameFont& font = *TGameFonts::GetInstance().small;
    int widest = 120;
    for (const char* key :
         {"required", "record", "bestRecord", "time", "bestTime", "bestTimeRecord", "collected",
          "missed", "levelScore", "bestScore", "highscore"}) {
        widest = std::max(widest, font.GetWidth(Text(key)) + 10);
    }
    const float fits = float(COLUMN_ROOM) / float(widest + font.GetWidth("00:00"));
    return std::clamp(fits, 1.0f, wanted);
}

void TGuiLevelCompleteRequester::DrawTextBox(const std::string& headline,
                                             const std::vector<std::string>& lines, int x, int y,
                                             const TImage* icon) {
    const TGameFonts& fonts = TGameFonts::GetInstance();
    TPlatform& platform = Platform();
    // Lines come in triples of label, value and flag. A flag of "1" draws the pair in white while
    // its counter runs; anything else draws it grey. Rows counts only whole triples. The card
    // covers the headline step, one line step per row after the first, and the last row's font
    // height.
    const int rows = int(lines.size() / 3);
    DrawCard(x - CARD_LEFT, y - 3, CARD_W,
             Step(*fonts.text, kMaxBoxHeadStep) +
                 std::max(0, rows - 1) * Step(*fonts.small, kMaxBoxLineStep) +
                 FontHeight(*fonts.small) + 1);
    DrawTextLine(headline, x, y, true);
    // The icon sits 8 pixels right of the headline, centred on the headline font's height.
    DrawIcon(icon, float(x + fonts.text->GetWidth(headline) + 8),
             float(y + FontHeight(*fonts.text) / 2 - ICON_SIZE / 2 - 2), ICON_SIZE);
    y += Step(*fonts.text, kMaxBoxHeadStep);
    const float scale = LineScale();
    int labelWidth = 120;
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        labelWidth = std::max(labelWidth, fonts.small->GetWidth(lines[i]) + 10);
    }
    // Values start at the widest label plus 10, never less than 120, scaled like the text so the
    // columns stay apart.
    labelWidth = int(float(labelWidth) * scale);
    const int lineStep = Step(*fonts.small, kMaxBoxLineStep);
    float oldX = 1, oldY = 1;
    platform.GetScale(oldX, oldY);
    platform.SetScale(scale, scale);
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        if (lines[i + 2] == "1") {
            platform.SetColor(255, 255, 255);
        } else {
            platform.SetColor(200, 200, 200);
        }
        fonts.small->Draw(lines[i], float(x), float(y));
        fonts.small->Draw(lines[i + 1], float(x + labelWidth), float(y));
        y += lineStep;
    }
    platform.SetScale(oldX, oldY);
    platform.SetColor(255, 255, 255);
}

void TGuiLevelCompleteRequester::Render() {
    RenderFrame();
    // Drawing is bounded to the frame's inner area until the end.
    Platform().SetTextBox(rect.x + FRAME_TEXT_INSET, rect.y + FRAME_TEXT_INSET,
                          rect.w - 2 * FRAME_TEXT_INSET, rect.h - 2 * FRAME_TEXT_INSET);
    const TGameFonts& fonts = TGameFonts::GetInstance();
    const int x0 = rect.x + 45;
    int y = rect.y + 45;
    // The headline keeps clear of the frame in every language.
    const std::string headline = Text("wellDone");
    const int room = rect.w - 2 * (FRAME_TEXT_INSET + 8);
    const int width = fonts.headline->GetWidth(headline);
    // The headline is scaled down only when wider than the room: 500 pixels wide in 400 of room
    // draws at 0.8.
    const float fit = width > room ? float(room) / float(width) : 1.0f;
    Platform().SetScale(fit, fit);
    fonts.headline->Draw(headline, float(centerX), float(y), true, 0, 0);
    Platform().SetScale(1, 1);
    y += Step(*fonts.headline, kMaxTitleStep);

    // Each box shows its counter's current value, so the figures climb while Update counts.
    // "Missed" is derived from the shown collected count, so it falls as collected rises. Example:
    // 10 coins with 4 counted shows collected 4 and missed 6.
    const int movesShown = int(move.currValue);
    const std::string movesLit = move.IsCounting() ? "1" : "0";
    DrawTextBox(Text("moves"),
                {Text("required"), std::to_string(movesShown), movesLit, Text("record"),
                 std::to_string(moveRecord), "0", Text("bestRecord"),
                 std::to_string(moveAllTimeRecord), "0"},
                x0, y, movesIcon.get());
    const int coinsShown = int(coins.currValue);
    const std::string coinsLit = coins.IsCounting() ? "1" : "0";
    DrawTextBox(Text("coins"),
                {Text("collected"), std::to_string(coinsShown), coinsLit, Text("missed"),
                 std::to_string(allCoins - coinsShown), coinsLit},
                x0 + 230, y, coinIcon.get());

    y += ROW_STEP;
    DrawTextBox(Text("timeHeadline"),
                {Text("time"), FormatTime(time), "0", Text("bestTime"), FormatTime(bestTime), "0",
                 Text("bestTimeRecord"), FormatTime(recordTime), "0"},
                x0, y);
    const int bananasShown = int(bananas.currValue);
    const std::string bananasLit = bananas.IsCounting() ? "1" : "0";
    DrawTextBox(Text("bananas"),
                {Text("collected"), std::to_string(bananasShown), bananasLit, Text("missed"),
                 std::to_string(allBananas - bananasShown), bananasLit},
                x0 + 230, y, bananaIcon.get());

    y += ROW_STEP;
    DrawTextBox(Text("scoreHeadline"),
                {Text("levelScore"), std::to_string(score), "0", Text("bestScore"),
                 std::to_string(bestScore), "0", Text("highscore"), std::to_string(highScore), "0"},
                x0 + 120, y);

    y += TOTAL_STEP;
    const std::string label = Text("newScore");
    // The chest stands left of the total, the par mark left of the verdict.
    DrawIcon(totalIcon.get(), float(x0 + 40 - TOTAL_ICON - 8),
             float(y + FontHeight(*fonts.text) / 2 - TOTAL_ICON / 2 - 2), TOTAL_ICON);
    DrawTextLine(label, x0 + 40, y, true);
    // The total is drawn in the headline font, raised 12 pixels to line up with the label.
    fonts.headline->Draw(std::to_string(int(newScore.currValue)),
                         float(x0 + 60 + fonts.text->GetWidth(label)), float(y - 12));
    if (!verdict.empty()) {
        // The par mark sits 6 pixels left of the centred verdict's left edge.
        const int verdictWidth = fonts.small->GetWidth(verdict);
        DrawIcon(parIcon.get(), float(centerX - verdictWidth / 2 - PAR_ICON - 6),
                 float(y + VERDICT_DY + 2), PAR_ICON);
        fonts.small->Draw(verdict, float(centerX), float(y + VERDICT_DY), true, 0, 0);
    }

    Platform().SetTextBox(0, 0, 0, 0);
    // Level-complete particles are drawn last, above the cards, and only when the particle system
    // is running.
    if (TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM)) {
        TParticleSystem::GetInstance().Render(TParticleSystem::MGR_LVLCOMPLETE);
    }
}
