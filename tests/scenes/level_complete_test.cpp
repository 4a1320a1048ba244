// The results requester: counters, their order and pauses, and where its buttons lead.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/localization.h"
#include "player/user_profile.h"
#include "text/game_fonts.h"

#include "app/game_event.h"
#include "app/util_application.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "rules/game.h"
#include "scene_fixture.h"
#include "scenes/level_complete_requester.h"

namespace {

// Each test gets a new requester, built only after the GUI and event systems are required and the
// event system is reset, so the events PulledEvent returns come from that test.
class LevelCompleteTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
        TUtilApplication::Requires(TUtilApplication::SYS_EVENT);
        TGameEventSystem::Reset();
        requester = new TGuiLevelCompleteRequester();
    }
    // The requester's own updates, as the GUI runs them once a frame.
    void Updates(int n) {
        for (int i = 0; i < n; ++i) {
            requester->Update();
        }
    }
    // Returns the id of the next queued event, or -1 when none is left; the id is read before the
    // event is deleted.
    int PulledEvent() {
        TGameEvent* event = TGameEventSystem::PullEvent();
        const int id = event != nullptr ? event->id : -1;
        if (event != nullptr) {
            TGameEventSystem::DeleteEvent(event);
        }
        return id;
    }
    TGuiLevelCompleteRequester* requester = nullptr;
};

// Trace: twelve steps of 1 reach 12, then 59 more updates pass before IsDone, so the wait is 60
// updates with the last step counted as the first.
TEST(StatValue, CountsUpOnceAndWaits) {
    TStatValue moves = TStatValue::Create(12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(moves.IsDone());
        moves.Update(1);
    }
    EXPECT_EQ(moves.currValue, 12);
    EXPECT_EQ(moves.playASound, 12);  // ticks on steps 5 and 10
    EXPECT_TRUE(moves.IsCounting());
    for (int i = 0; i < 59; ++i) {
        moves.Update(1);
    }
    EXPECT_TRUE(moves.IsDone());
    EXPECT_EQ(moves.currValue, 12);
    EXPECT_EQ(moves.playASound, 12);

    // A zero target is done from the start and never counts, which lets the requester skip such a
    // counter.
    const TStatValue none = TStatValue::Create(0);
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.IsCounting());

    // Steps that overshoot land exactly on the target.
    TStatValue total = TStatValue::Create(1012);
    // Starting at 1000 tests only the last steps: 1005, 1010, then 1015 clamps to 1012.
    total.currValue = 1000;
    total.Update(5);
    total.Update(5);
    EXPECT_EQ(total.currValue, 1010);
    total.Update(5);
    EXPECT_EQ(total.currValue, 1012);
}

// Timeline: WAIT_BEFORE_COUNT idle updates, 12 for the moves, 59 more of waiting, then each later
// counter follows the same count-then-wait rule.
TEST_F(LevelCompleteTest, CountsMovesThenCoinsThenBananasThenTheTotal) {
    requester->SetMoves(12, 10, 8);
    requester->SetCoins(3, 4);
    requester->SetBananas(5, 2);
    requester->SetScore(300, 250, 900, 1000, 1300);
    // SetScore puts the fourth argument in as the starting total, so the total counts from 1000 up
    // to the fifth, 1300.
    EXPECT_EQ(requester->newScore.currValue, 1000);
    Updates(TGuiLevelCompleteRequester::WAIT_BEFORE_COUNT);
    EXPECT_FALSE(requester->move.started);
    Updates(12);
    EXPECT_EQ(requester->move.currValue, 12);
    // The moves wait 60 updates (the last step counts as the first) before the coins go.
    Updates(59);
    EXPECT_FALSE(requester->coins.started);
    Updates(1);
    EXPECT_TRUE(requester->coins.started);
    EXPECT_EQ(requester->coins.currValue, 1);
    // The coins take two more steps after their first, then their 59-update wait.
    Updates(2 + 59);
    EXPECT_FALSE(requester->bananas.started);
    Updates(2 + 59);
    EXPECT_EQ(requester->bananas.currValue, 2);
    EXPECT_FALSE(requester->newScore.started);
    Updates(1);
    // The total rises 5 an update: 1000 + 5 = 1005, and 59 more give 1005 + 295 = 1300.
    EXPECT_EQ(requester->newScore.currValue, 1005);
    Updates(59);
    EXPECT_EQ(requester->newScore.currValue, 1300);
    EXPECT_EQ(PulledEvent(), -1);  // counting sends nothing
}

// Zero coins and zero bananas are already done, so the update after the moves' wait starts the
// total directly.
TEST_F(LevelCompleteTest, ALevelWithoutCoinsSkipsTheirCounter) {
    requester->SetMoves(2, 2, 2);
    requester->SetCoins(0, 0);
    requester->SetBananas(0, 0);
    requester->SetScore(100, 100, 100, 0, 100);
    // WAIT_BEFORE_COUNT plus 2 moves plus 59 waiting updates leaves the moves' wait one update
    // short of its end.
    Updates(TGuiLevelCompleteRequester::WAIT_BEFORE_COUNT + 2 + 59);
    EXPECT_TRUE(requester->move.IsDone());
    EXPECT_TRUE(requester->coins.IsDone());
    Updates(1);
    EXPECT_FALSE(requester->coins.started);
    EXPECT_FALSE(requester->bananas.started);
    EXPECT_TRUE(requester->newScore.started);
}

// The last case shows that next level on MAP_ISLAND sends GO_TO_MAP rather than GO_TO_NEXT_LEVEL.
TEST_F(LevelCompleteTest, ButtonsHideItAndSayWhereToGo) {
    struct TCase {
        const char* name;
        const char* island;
        int button;  // 0 map, 1 replay, 2 next level
        int event;
    };
    const TCase cases[] = {
        {"map", "Test Isle", 0, TGameEvent::GO_TO_MAP},
        {"replay", "Test Isle", 1, TGameEvent::REPLAY_LEVEL},
        {"next level", "Test Isle", 2, TGameEvent::GO_TO_NEXT_LEVEL},
        {"next level on the bought island", TGuiLevelCompleteRequester::MAP_ISLAND, 2,
         TGameEvent::GO_TO_MAP},
    };
    for (const TCase& c : cases) {
        // The island is set before each requester is built.
        TGame::GetInstance().SetIslandName(c.island);
        auto* r = new TGuiLevelCompleteRequester();
        r->SetMoves(1, 1, 1);
        // The order matches the button field of TCase: 0 map, 1 replay, 2 ok.
        TGuiWidgetButton* buttons[] = {r->map, r->replay, r->ok};
        // Ok is pressed through OnOk; map and replay by setting clicked and letting Update react
        // to it.
        if (c.button == 2) {
            r->OnOk();
        } else {
            buttons[c.button]->clicked = true;
            r->Update();
        }
        EXPECT_FALSE(r->visible) << c.name;
        EXPECT_EQ(PulledEvent(), c.event) << c.name;
        // A second pull returning -1 shows each press sends exactly one event.
        EXPECT_EQ(PulledEvent(), -1) << c.name;
        // Each case's requester is taken out of the GUI before the next one is built.
        TGuiSystem::RemoveWidget(r);
    }
    // Three buttons on one row, map first, 4 pixels apart.
    EXPECT_EQ(requester->map->rect.y, requester->rect.y + requester->rect.h - 70);
    EXPECT_EQ(requester->replay->rect.x, requester->map->rect.x + requester->map->rect.w + 4);
    EXPECT_EQ(requester->ok->rect.x, requester->replay->rect.x + requester->replay->rect.w + 4);
    // The requester itself sits at x 150, y 20.
    EXPECT_EQ(requester->rect.x, 150);
    EXPECT_EQ(requester->rect.y, 20);
}

}  // namespace

namespace {

// Larger text enlarges the results' lines as far as every label of the language and a time
// still fit their column, and never shrinks them.
TEST_F(LevelCompleteTest, LargerTextGrowsTheLinesAsFarAsTheirColumnAllows) {
    EXPECT_EQ(requester->LineScale(), 1.0f) << "normal size without the option";
    // The option is switched on before any scale is measured.
    TUserProfile::Comfort().largeText = true;
    const struct {
        const char* file;
    } languages[] = {{TLocalization::ENGLISH_FILE}, {TLocalization::GERMAN_FILE}};
    const TGameFont& font = *TGameFonts::GetInstance().small;
    TLocalization::GetInstance().addLanguage(TLocalization::GERMAN_FILE, false);
    for (const auto& language : languages) {
        TLocalization::GetInstance().setLanguage(language.file);
        const float scale = requester->LineScale();
        EXPECT_GE(scale, 1.0f) << language.file;
        EXPECT_LE(scale, TComfortSettings::LARGE_TEXT_SCALE) << language.file;
        int widest = 0;
        for (const char* key : {"required", "record", "bestRecord", "bestTimeRecord", "collected",
                                "levelScore", "bestScore"}) {
            widest = std::max(widest, font.GetWidth(GetLocalizedKey("dialogs", key).str()));
        }
        // The fit is only demanded once the lines grow; at scale 1.0 there is nothing to check.
        if (scale > 1.0f) {
            // Widest label, a 10 pixel gap and a time, enlarged by the scale, must stay within
            // COLUMN_ROOM, allowing half a pixel for rounding.
            EXPECT_LE(float(widest + 10 + font.GetWidth("00:00")) * scale,
                      float(TGuiLevelCompleteRequester::COLUMN_ROOM) + 0.5f)
                << language.file;
        }
    }
    // English is set back so the last check measures the English labels.
    TLocalization::GetInstance().setLanguage(TLocalization::ENGLISH_FILE);
    EXPECT_GT(requester->LineScale(), 1.0f) << "the English labels leave room to grow";
}

}  // namespace
