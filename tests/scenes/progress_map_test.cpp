// The campaign map driven in-process: a game folder of links to the built one, level sets
// and profiles made by each test, the mouse moved and clicked frame by frame.
#include "scenes/progress_map_scene.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/util_application.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "platform/stream.h"
#include "player/level_data.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "scenes/gui_unlock_level.h"
#include "test_support.h"
#include "text/game_fonts.h"

namespace {

namespace fs = std::filesystem;

const std::string MAIN_ISLAND = "Dodezi Zizu Vuvido";
const std::string NELL_ISLAND = "Rescue Nell Harlow";
// Path indices into the map's per-path tables such as levelCount, pathCoords and completedLevels;
// the second path holds the levels that are bought rather than earned.
constexpr int MAIN = TsceneProgressMap::MAIN_PATH;
constexpr int NELL = TsceneProgressMap::NELL_PATH;

// A scene that does nothing, registered under the names the map switches to, so NextScene can
// report a pending change without any other scene running.
class StubScene : public TScene {
  public:
    int Update() override { return 0; }
    int Render() override { return 0; }
    int OnEnter() override { return 0; }
    int OnLeave() override { return 0; }
};

// A level set of `count` empty levels: the map reads no more than the header and the count.
void WriteLevelSet(const std::string& path, const std::string& island, int count) {
    // Layout: a 4-byte little-endian name length, the name bytes, a 4-byte level count, then for
    // each level 300 cells of -1 and one zero byte; a 5-character name with count 1 gives 4 + 5 +
    // 4 + 1201 = 1214 bytes.
    std::string bytes;
    // Low byte first, shifting through uint32_t so that -1 comes out as four 0xff bytes without
    // shifting a negative value.
    auto putInt = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(char((uint32_t(v) >> (8 * i)) & 0xff));
        }
    };
    putInt(int32_t(island.size()));
    bytes += island;
    putInt(count);
    for (int level = 0; level < count; ++level) {
        for (int cell = 0; cell < 300; ++cell) {
            putInt(-1);  // an empty cell
        }
        bytes.push_back('\0');  // no parrot
    }
    // In a void helper ASSERT_TRUE returns only from this function, so the calling test goes on
    // after a failed write.
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

class ProgressMapTest : public HeadlessTest {
  protected:
    // Each test gets a fresh working folder that links every entry of the built game folder except
    // the .cbl files, so the only level sets present are those the test writes.
    void SetUp() override {
        HeadlessTest::SetUp();
        saved = fs::current_path();
        root = MakeTempDir("map-root");
        for (const auto& entry : fs::directory_iterator(BILGEWIND_TEST_ROOT)) {
            const std::string name = entry.path().filename().string();
            // Names shorter than four characters cannot end in ".cbl" and are linked; the length
            // check also keeps substr in range.
            if (name.size() < 4 || name.substr(name.size() - 4) != ".cbl") {
                fs::create_symlink(entry.path(), fs::path(root) / name);
            }
        }
        // From here on, relative paths such as "default.cbl" and "gfx/gui/" resolve inside the
        // temporary folder; TearDown switches back to the saved folder.
        fs::current_path(root);
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(TLocalization::ENGLISH_FILE, true);
        // The 800 by 600 screen is the size that the pixel scans further down walk over.
        TApplication::InitGraphics(800, 600, 0, 60, 0);
        app = &TApplication::GetInstance();
        // NextScene reports these two names after play and quit.
        app->AddScene(std::make_unique<StubScene>(), "mainMenu");
        app->AddScene(std::make_unique<StubScene>(), "game");
        TUtilApplication::Reset();
        // The user profile start action is left empty while the GUI one runs TGuiSystem::Init.
        TUtilApplication::SetStartAction(TUtilApplication::SYS_USER_PROFILES, [] {});
        TUtilApplication::SetStartAction(TUtilApplication::SYS_GUI_SYSTEM,
                                         [] { TGuiSystem::Init(); });
        TGuiSystem::SetImageFolder("gfx/gui/");
        TUserProfile::Reset();
        TGame::Reset();
        // The profile that Earn, SetPayed and the score calls act on.
        player = &TUserProfile::AddNewUser();
    }

    void TearDown() override {
        // Tests that call map.OnLeave themselves and then Enter again still leave entered true, so
        // the map is entered when TearDown leaves it here.
        if (entered) {
            map.OnLeave();
        }
        TUserProfile::Reset();
        TGame::Reset();
        TUtilApplication::Reset();
        TLocalization::Reset();
        fs::current_path(saved);
        HeadlessTest::TearDown();
    }

    // A count of 0 still writes a valid set, one with no levels.
    void Sets(int mainLevels, int nellLevels) {
        WriteLevelSet("default.cbl", MAIN_ISLAND, mainLevels);
        WriteLevelSet("nellharlow.cbl", NELL_ISLAND, nellLevels);
    }

    void Enter() {
        map.OnEnter();
        entered = true;
    }

    // One frame of the main loop as far as the map sees it.
    void Step() {
        TInputControllerMouse::GetInstance().Refresh();
        map.Update();
        platform->AdvanceClock(1000.0 / 60.0);
    }

    void MoveTo(int x, int y) {
        platform->InjectMouseMove(float(x), float(y));
        Step();
    }

    // Hover, press and release land on three separate frames, so Update sees each on its own.
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        platform->InjectMouseButton(1, true);
        Step();
        platform->InjectMouseButton(1, false);
        Step();
    }

    // Stops the helper with a fatal failure when the level has no marker position.
    void ClickMarker(int path, int level) {
        int x = 0, y = 0;
        ASSERT_TRUE(map.GetMarkerPosition(path, level, x, y));
        ClickAt(x, y);
    }

    // Clicks the centre by integer division: a rect at x 300 with w 101 is clicked at x 350.
    void ClickButton(const TGuiWidget* button) {
        ClickAt(button->rect.x + button->rect.w / 2, button->rect.y + button->rect.h / 2);
    }

    // Empty while no change is pending; tests clear app->nextScene between checks.
    std::string NextScene() const {
        return app->GetNextScene() != nullptr ? app->GetNextScene()->name : "";
    }

    // A completed level of the main path carrying coins and bananas to spend.
    void Earn(int level, int coins, int bananas) {
        player->AddLevelScore(MAIN_ISLAND, level, 100, 1000, 10, coins, bananas);
    }

    fs::path saved;
    std::string root;
    TApplication* app = nullptr;
    TUserProfile* player = nullptr;
    TsceneProgressMap map;
    bool entered = false;
};

// A fresh profile can play main level 0 and buy level 0 of the second path; every other marker is
// locked.
TEST_F(ProgressMapTest, ANewProfileReachesTheFirstLevelOfEachPathOnly) {
    Sets(5, 5);
    Enter();
    EXPECT_EQ(map.levelCount[MAIN], 5);
    EXPECT_EQ(map.levelCount[NELL], 5);
    EXPECT_EQ(map.GetMarkerState(MAIN, 0), TsceneProgressMap::PLAY);
    EXPECT_EQ(map.GetMarkerState(MAIN, 1), TsceneProgressMap::LOCKED);
    EXPECT_EQ(map.GetMarkerState(NELL, 0), TsceneProgressMap::PAY);
    EXPECT_EQ(map.GetMarkerState(NELL, 1), TsceneProgressMap::LOCKED);
    EXPECT_EQ(map.zuzedivaText, GetLocalizedKey("progressMap", "adventureStarts").str());
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 0);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), MAIN_ISLAND);

    // Only reached levels answer the mouse.
    int path = -1, level = -1;
    int x = 0, y = 0;
    ASSERT_TRUE(map.GetMarkerPosition(MAIN, 1, x, y));
    EXPECT_FALSE(map.FindMarkerAt(x, y, path, level));
    ASSERT_TRUE(map.GetMarkerPosition(NELL, 0, x, y));
    EXPECT_TRUE(map.FindMarkerAt(x, y, path, level));
    EXPECT_EQ(path, NELL);
    EXPECT_EQ(level, 0);

    // Leaving and entering again makes the map pick up the new score: main level 1 opens, the
    // earned coins appear and the guide text changes.
    map.OnLeave();
    Earn(0, 3, 0);
    Enter();
    EXPECT_EQ(map.zuzedivaText, GetLocalizedKey("progressMap", "chooseDestination").str());
    EXPECT_EQ(map.GetMarkerState(MAIN, 1), TsceneProgressMap::PLAY);
    EXPECT_EQ(map.currentCoins, 3);
}

TEST_F(ProgressMapTest, HitBoxesReachFurtherDownRightAndTheLastOverlapWins) {
    Sets(3, 0);
    Earn(0, 0, 0);
    Earn(1, 0, 0);
    Enter();
    // Marker k sits at (pathCoords[2k], pathCoords[2k+1]); the cases fix each box from 11 pixels
    // left and up to 19 right and down, so level 0 at 100 is hit from 89 to 119, while (105,105)
    // and (119,99) fall in both level 0's and level 1's boxes and report level 1.
    map.pathCoords[MAIN] = {100, 100, 110, 110, 400, 400};
    struct Case {
        int x, y, level;
    } cases[] = {
        {88, 100, -1},  {89, 100, 0},  {100, 88, -1}, {100, 89, 0},  {119, 99, 1},
        {130, 110, -1}, {129, 129, 1}, {105, 105, 1}, {400, 400, 2}, {420, 400, -1},
    };
    for (const Case& c : cases) {
        int path = -1, level = -1;
        const bool hit = map.FindMarkerAt(c.x, c.y, path, level);
        EXPECT_EQ(hit ? level : -1, c.level) << c.x << "," << c.y;
    }
    // A click where two boxes overlap selects the later level, and only that one.
    ClickAt(105, 105);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);
    EXPECT_EQ(map.hoverLevel, 1);
    EXPECT_EQ(map.oldSelection[0], 2);  // where the map put the selection
}

TEST_F(ProgressMapTest, GoldForTheFewestMovesOfAllProfilesElseSilver) {
    Sets(3, 0);
    TUserProfile& other = TUserProfile::AddNewUser();
    // Makes the first profile current again after the second one is added.
    TUserProfile::SetCurrent(player);
    struct Case {
        int mine, theirs, marker;
    } cases[] = {
        {10, 12, TsceneProgressMap::GOLD},
        {10, 10, TsceneProgressMap::GOLD},
        {10, 8, TsceneProgressMap::SILVER},
        {10, 0, TsceneProgressMap::GOLD},
    };
    Enter();
    for (const Case& c : cases) {
        // Both score lists are cleared for each case, and the state is read without entering
        // again, so only this case's scores count.
        player->levelsets.clear();
        other.levelsets.clear();
        player->AddLevelScore(MAIN_ISLAND, 0, 100, 1000, c.mine, 0, 0);
        // A zero stands for a rival with no score at all, which leaves gold to the player.
        if (c.theirs > 0) {
            other.AddLevelScore(MAIN_ISLAND, 0, 100, 1000, c.theirs, 0, 0);
        }
        EXPECT_EQ(map.GetMarkerState(MAIN, 0), c.marker) << c.mine << " vs " << c.theirs;
    }
}

TEST_F(ProgressMapTest, ABoughtLevelIsSelectedWithoutAskingAndCancelRestoresTheSelection) {
    Sets(5, 5);
    Earn(0, 10, 0);
    Earn(1, 10, 0);
    // Paying for level 0 of the second path counts it as completed there, while the main path's
    // selection lands on level 2, its first level not yet done.
    player->SetPayed(NELL_ISLAND, 0, 4, 0);
    Enter();
    ASSERT_EQ(map.completedLevels[NELL], 1);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 2);

    ClickMarker(NELL, 0);
    EXPECT_FALSE(map.unlockLevelReq->visible);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), NELL_ISLAND);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevelset(), "nellharlow.cbl");
    EXPECT_EQ(map.currentPath, NELL);

    // Main level 1 becomes the selection that cancelling the shop must bring back.
    ClickMarker(MAIN, 1);
    EXPECT_EQ(map.currentPath, MAIN);
    ClickMarker(NELL, 1);
    ASSERT_TRUE(map.unlockLevelReq->visible);
    // While the shop is open the selection already points at the for-sale level on the second
    // path.
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);
    EXPECT_EQ(map.currentPath, NELL);
    // While the shop is open the markers do not answer (this one lies outside the dialog).
    ClickMarker(NELL, 0);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);

    // Cancel goes back to main level 1, the last selection before the for-sale click, not level 2
    // chosen on entry.
    ClickButton(map.unlockLevelReq->cancel);
    EXPECT_EQ(map.currentPath, MAIN);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), MAIN_ISLAND);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevelset(), "default.cbl");
    // The requester still reports visible right after the cancel frame and is hidden one frame
    // later.
    Step();
    EXPECT_FALSE(map.unlockLevelReq->visible);
    EXPECT_EQ(player->CompletedLevels(NELL_ISLAND), 1);  // nothing was bought
}

TEST_F(ProgressMapTest, BuyingSubtractsBothPricesAndReachesTheNextLevel) {
    Sets(5, 20);
    Earn(0, 60, 40);
    // Four paid levels leave level 4 of the second path for sale and level 5 locked; 60 earned
    // coins minus 4 paid gives the 56 checked below.
    for (int level = 0; level < 4; ++level) {
        player->SetPayed(NELL_ISLAND, level, 1, 0);  // 4 coins spent
    }
    Enter();
    ASSERT_EQ(map.currentCoins, 56);
    ASSERT_EQ(map.currentBananas, 40);
    EXPECT_EQ(map.GetMarkerState(NELL, 4), TsceneProgressMap::PAY);
    EXPECT_EQ(map.GetMarkerState(NELL, 5), TsceneProgressMap::LOCKED);

    ClickMarker(NELL, 4);
    ASSERT_TRUE(map.unlockLevelReq->visible);
    EXPECT_TRUE(map.unlockLevelReq->ok->visible);
    // Level 4 costs 9 coins and 25 bananas; ok shows because 56 ≥ 9 and 40 ≥ 25.
    EXPECT_EQ(map.unlockLevelReq->coins, 9);
    EXPECT_EQ(map.unlockLevelReq->bananas, 25);
    ClickButton(map.unlockLevelReq->ok);
    EXPECT_FALSE(map.unlockLevelReq->visible);
    EXPECT_EQ(map.currentCoins, 56 - 9);
    EXPECT_EQ(map.currentBananas, 40 - 25);
    EXPECT_EQ(player->GetCoins(), 56 - 9);
    EXPECT_EQ(player->GetBananas(), 40 - 25);
    EXPECT_EQ(player->IsLevelLocked(NELL_ISLAND, 4), 0);
    EXPECT_EQ(map.GetMarkerState(NELL, 4), TsceneProgressMap::PLAY);
    EXPECT_EQ(map.GetMarkerState(NELL, 5), TsceneProgressMap::PAY);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 4);
    EXPECT_EQ(TGame::GetInstance().GetIslandName(), NELL_ISLAND);

    // The purchase is on disk at once.
    TUserProfile::Reset();
    TUserProfile::Load();
    ASSERT_NE(TUserProfile::GetCurrent(), nullptr);
    EXPECT_EQ(TUserProfile::GetCurrent()->IsLevelLocked(NELL_ISLAND, 4), 0);
    player = TUserProfile::GetCurrent();
}

// Red pixels inside a box of the frame.
int RedPixels(const TPixmap& frame, int x, int y, int w, int h) {
    // The box is clipped to the frame, so parts outside it add nothing; a pixel counts as red when
    // its first channel is above 150 and the next two are below 80.
    int red = 0;
    for (int py = std::max(0, y); py < std::min(frame.height, y + h); ++py) {
        for (int px = std::max(0, x); px < std::min(frame.width, x + w); ++px) {
            const uint8_t* p = frame.At(px, py);
            if (p[0] > 150 && p[1] < 80 && p[2] < 80) {
                ++red;
            }
        }
    }
    return red;
}

TEST_F(ProgressMapTest, ShortCoinsHideOkAndPaintOnlyTheCoinPriceRed) {
    Sets(5, 5);
    // 3 coins against a price of 4 leave the coins short and the bananas sufficient.
    Earn(0, 3, 0);  // level 0 of the second path costs 4 coins and no bananas
    Enter();
    ClickMarker(NELL, 0);
    TGuiUnlockLevel& shop = *map.unlockLevelReq;
    ASSERT_TRUE(shop.visible);
    EXPECT_FALSE(shop.enoughCoins);
    EXPECT_TRUE(shop.enoughBananas);
    EXPECT_FALSE(shop.ok->visible);
    EXPECT_EQ(shop.text, GetLocalizedKey("dialogs", "notEnoughToUnlockLevel").str());
    EXPECT_EQ(shop.cancel->text, GetLocalizedKey("dialogs", "scurvy").str());
    // With ok hidden, cancel alone is centred under the requester.
    EXPECT_EQ(shop.cancel->rect.x + shop.cancel->rect.w / 2, shop.rect.x + shop.rect.w / 2);
    // The plate sits below the text and above the buttons, inside the requester.
    ASSERT_TRUE(shop.img);
    EXPECT_GT(shop.imgY, shop.rect.y + TGuiUnlockLevel::PADDING);
    EXPECT_LE(shop.imgY + shop.img->Height(), shop.cancel->rect.y);

    map.Render();
    const TPixmap frame = platform->GrabFrame();
    // The box 60 pixels into the plate must hold red price text and the one 171 pixels in must
    // hold none.
    EXPECT_GT(RedPixels(frame, shop.imgX + 60, shop.imgY + 26, 60, 34), 10);
    EXPECT_EQ(RedPixels(frame, shop.imgX + 171, shop.imgY + 26, 60, 34), 0);

    // Enter cannot buy what the purse cannot pay.
    platform->InjectKey(KEY_ENTER, true);
    Step();
    platform->InjectKey(KEY_ENTER, false);
    Step();
    EXPECT_EQ(player->CompletedLevels(NELL_ISLAND), 0);
    EXPECT_EQ(map.currentCoins, 3);
}

TEST_F(ProgressMapTest, LeavingTheSecondPathPutsTheSelectionBackOnTheMainPath) {
    Sets(10, 5);
    for (int level = 0; level < 6; ++level) {
        Earn(level, 0, 0);
    }
    // The game is left on level 3 of the second path, as a previous visit could leave it.
    TGame& game = TGame::GetInstance();
    game.SetIslandName(NELL_ISLAND);
    game.SetCurrentLevelset("nellharlow.cbl");
    game.SetLevelsCount(5);
    game.SetCurrentLevel(3);
    Enter();
    // On entry the map moves back to the main set and picks level 6, the first after six
    // completions.
    EXPECT_EQ(game.GetIslandName(), MAIN_ISLAND);
    EXPECT_EQ(game.GetCurrentLevelset(), "default.cbl");
    EXPECT_EQ(game.GetCurrentLevel(), 6);
    EXPECT_EQ(map.currentPath, MAIN);
}

TEST_F(ProgressMapTest, DoubleClickOrPlayStartsTheSelectedLevel) {
    Sets(5, 5);
    Earn(0, 0, 0);
    Enter();
    ClickMarker(MAIN, 0);
    EXPECT_EQ(NextScene(), "");
    // Six frames, about 100 ms, after the first click.
    ClickMarker(MAIN, 0);  // the second click within the double-click time
    EXPECT_EQ(NextScene(), "game");
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 0);

    // Clearing the pending scene lets the next check see only what follows.
    app->nextScene = nullptr;
    ClickMarker(MAIN, 1);
    // After a one-second pause the start can only come from the play button.
    platform->AdvanceClock(1000);
    ClickButton(map.playBtn);
    EXPECT_EQ(NextScene(), "game");
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevel(), 1);

    app->nextScene = nullptr;
    ClickButton(map.quitBtn);
    EXPECT_EQ(NextScene(), "mainMenu");
}

TEST_F(ProgressMapTest, ALevelForSaleIsNotStartedByADoubleClick) {
    Sets(5, 5);
    Earn(0, 50, 0);
    Enter();
    ClickMarker(NELL, 0);
    ASSERT_TRUE(map.unlockLevelReq->visible);
    // The second click falls while the shop is open, so it neither starts the level nor counts as
    // a double-click.
    ClickMarker(NELL, 0);
    EXPECT_EQ(NextScene(), "");
}

TEST_F(ProgressMapTest, MissingLevelSetsShowNoMarkersAndStartNothing) {
    // Sets is not called and SetUp links no .cbl file, so both sets are missing: no markers, play
    // does nothing, Render still returns 0 and no notification appears.
    Enter();
    EXPECT_EQ(map.levelCount[MAIN], 0);
    EXPECT_EQ(map.levelCount[NELL], 0);
    int x = 0, y = 0;
    EXPECT_FALSE(map.GetMarkerPosition(MAIN, 0, x, y));
    int path = -1, level = -1;
    EXPECT_FALSE(map.FindMarkerAt(170, 400, path, level));
    ClickButton(map.playBtn);
    EXPECT_EQ(NextScene(), "");
    EXPECT_EQ(map.Render(), 0);
    EXPECT_TRUE(platform->Notifications().empty());
}

TEST_F(ProgressMapTest, LevelsBeyondThePathsPlacesGetNoMarker) {
    // The main path has places for levels 0 to 79 and the second path for 0 to 19; the 85
    // completions make levels past the last place reachable, and Render still succeeds.
    Sets(90, 25);
    for (int level = 0; level < 85; ++level) {
        Earn(level, 0, 0);
    }
    Enter();
    int x = 0, y = 0;
    EXPECT_TRUE(map.GetMarkerPosition(MAIN, 79, x, y));
    EXPECT_EQ(x, 412);
    EXPECT_EQ(y, 380);
    EXPECT_FALSE(map.GetMarkerPosition(MAIN, 80, x, y));
    EXPECT_TRUE(map.GetMarkerPosition(NELL, 19, x, y));
    EXPECT_FALSE(map.GetMarkerPosition(NELL, 20, x, y));
    EXPECT_EQ(map.Render(), 0);
}

TEST_F(ProgressMapTest, TheHoverBoxCountsOneMoveInTheSingular) {
    Sets(5, 0);
    TLocalization& localization = TLocalization::GetInstance();
    localization.addLanguage(TLocalization::GERMAN_FILE, false);
    player->AddLevelScore(MAIN_ISLAND, 0, 100, 1000, 1, 0, 0);
    player->AddLevelScore(MAIN_ISLAND, 1, 200, 1000, 2, 0, 0);
    Enter();
    const struct {
        const char* language;
        int level;
        const char* best;
    } cases[] = {{TLocalization::ENGLISH_FILE, 0, "Best: 1 move, 100 points"},
                 {TLocalization::ENGLISH_FILE, 1, "Best: 2 moves, 200 points"},
                 {TLocalization::GERMAN_FILE, 0, "Bestleistung: 1 Zug, 100 Punkte"},
                 {TLocalization::GERMAN_FILE, 1, "Bestleistung: 2 Z\xfcge, 200 Punkte"}};
    for (const auto& c : cases) {
        localization.setLanguage(c.language);
        // Hover fields are set directly; HoverLines builds its text at call time, so switching
        // language needs no new Enter.
        map.hoverPath = 0;
        map.hoverLevel = c.level;
        const std::vector<std::string> lines = map.HoverLines();
        ASSERT_GE(lines.size(), 2u) << c.language;
        EXPECT_EQ(lines[1], c.best) << c.language;
    }
}

TEST_F(ProgressMapTest, TheGuideTextFitsTheParchmentInBothLanguages) {
    Sets(5, 0);
    TLocalization& localization = TLocalization::GetInstance();
    localization.addLanguage(TLocalization::GERMAN_FILE, false);
    for (const char* language : {TLocalization::ENGLISH_FILE, TLocalization::GERMAN_FILE}) {
        localization.setLanguage(language);
        // Each language is checked with both guide texts, before and after the first completion.
        for (int done = 0; done < 2; ++done) {
            if (done == 1) {
                Earn(0, 0, 0);
            }
            Enter();
            std::string joined;
            for (const std::string& line : map.zuzedivaLines) {
                const TGameFonts& fonts = TGameFonts::GetInstance();
                // The width limit of 575 pixels is checked in whichever font the map chose for
                // these lines.
                const TGameFont& font = map.zuzedivaSmall ? *fonts.small : *fonts.text;
                EXPECT_LE(font.GetWidth(line), 575) << language << ": " << line;
                joined += (joined.empty() ? "" : " ") + line;
            }
            // Joining the lines with single spaces must rebuild the text, so wrapping drops
            // nothing but the breaking spaces.
            EXPECT_EQ(joined, map.zuzedivaText);
            EXPECT_LE(map.zuzedivaLines.size(), 2u) << language;
            // Reset so the next Enter starts clean, and TearDown does not leave a map that is no
            // longer entered.
            map.OnLeave();
            entered = false;
        }
        // Scores are cleared so the next language starts again before the first completion.
        player->levelsets.clear();
    }
}

// The map lives away from the guide too: wave crests, gulls, the act flags and the glint on
// the next marker move from one moment to the next; with calm motion all of it holds still.
TEST_F(ProgressMapTest, TheSeaGullsAndFlagsMoveUnlessMotionIsCalmed) {
    Sets(80, 20);
    Enter();
    // 400 frames move the clock about 6.7 s.
    for (int i = 0; i < 400; ++i) {
        Step();  // the guide has typed her words
    }
    // Share of the screen that changed between two frames 1.4 s apart (the selection blinks
    // every 0.7 s, so it shows in both), not counting the bobbing guide.
    const auto changed = [&](bool calm) {
        TUserProfile::Comfort().calmMotion = calm;
        map.Render();
        const TPixmap before = platform->GrabFrame();
        platform->AdvanceClock(1400);
        map.Render();
        const TPixmap after = platform->GrabFrame();
        int count = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                // The guide's 120 by 140 pixel area is left out.
                const bool guide = x >= 30 && x < 150 && y >= 420 && y < 560;
                if (!guide && std::memcmp(before.At(x, y), after.At(x, y), 3) != 0) {
                    ++count;
                }
            }
        }
        // 0.004 of the 480,000 pixels is 1,920 changed pixels.
        return double(count) / (800.0 * 600.0);
    };
    EXPECT_GT(changed(false), 0.004);  // about 1.3 %; a still map showed nothing here
    EXPECT_EQ(changed(true), 0.0);
    // Set back to false, since the Comfort setting stays after this test.
    TUserProfile::Comfort().calmMotion = false;
}

}  // namespace
