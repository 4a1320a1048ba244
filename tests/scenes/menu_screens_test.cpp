// The achievements amulet and the highscore table, drawn on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/localization.h"
#include "platform/stream.h"
#include "player/user_profile.h"
#include "scenes/amulette_part.h"
#include "scenes/credits_renderer.h"
#include "scenes/game_root_fixture.h"
#include "scenes/scene_achievements.h"
#include "scenes/scene_highscore.h"
#include "test_support.h"

namespace {

TEST(AmulettePath, EvenOddWithHalfOpenEdges) {
    TPath square;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{10, 10}, {20, 10}, {20, 20}, {10, 20}}) {
        square.AddPoint(x, y);
    }
    struct Case {
        double x, y;
        bool inside;
    };
    for (const Case& c :
         {Case{15, 15, true}, Case{10, 15, true}, Case{19.9, 15, true}, Case{20, 15, false},
          Case{15, 10, true}, Case{15, 20, false}, Case{5, 15, false}, Case{15, 25, false}}) {
        EXPECT_EQ(square.IsPointInsideArea(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    EXPECT_FALSE(TPath().IsPointInsideArea(0, 0));
    // AddPoint chains on the part.
    TAmulettePart part;
    part.AddPoint(0, 0).AddPoint(10, 0).AddPoint(0, 10);
    EXPECT_EQ(part.path.Points.size(), 3u);
}

class AmuletteTest : public GameRootTest {
  protected:
    void SetUp() override {
        GameRootTest::SetUp();
        TUserProfile::Reset();
        profile = &TUserProfile::AddNewUser();
        profile->achievements = TAchievement::CreateAllAchievements();
        amulette = TSceneAchievements::CreateAmulette(profile);
        // Plain white pieces stand in for the pictures, so what is drawn is easy to see.
        auto white = std::make_shared<TPixmap>(40, 40);
        for (size_t i = 0; i < white->pixels.size(); ++i) {
            white->pixels[i] = 255;
        }
        platform->AutoMidHandle(true);
        piece = platform->CreateImageFromPixmap(white);
        platform->AutoMidHandle(false);
        for (auto& part : amulette) {
            part->img = piece;
        }
    }
    void TearDown() override {
        amulette = {};
        TUserProfile::Reset();
        GameRootTest::TearDown();
    }
    std::vector<int> HoveredAt(double x, double y) {
        std::vector<int> hovered;
        for (size_t k = 0; k < amulette.size(); ++k) {
            amulette[k]->UpdateAt(x, y);
            if (amulette[k]->hover) {
                hovered.push_back(int(k));
            }
        }
        return hovered;
    }
    // Brightness of the piece centre after drawing every piece on black.
    int DrawnAt(int k) {
        platform->SetClsColor(0, 0, 0);
        platform->Cls();
        for (auto& part : amulette) {
            part->Render();
        }
        const TPixmap frame = platform->GrabFrame();
        return frame.At(amulette[size_t(k)]->x, amulette[size_t(k)]->y)[0];
    }

    // The shade of the band's corner, where no text reaches, over light grey.
    int BandShade() {
        platform->SetClsColor(200, 200, 200);
        platform->Cls();
        for (auto& part : amulette) {
            part->RenderText();
        }
        return int(platform->GrabFrame().At(790, 590)[0]);
    }

    TUserProfile* profile = nullptr;
    TSceneAchievements::TAmulette amulette;
    TImagePtr piece;
};

TEST_F(AmuletteTest, EachPieceStandsForItsAchievementAndItsWedge) {
    for (size_t k = 0; k < amulette.size(); ++k) {
        EXPECT_EQ(amulette[k]->achievement, &profile->achievements[k]);
        // Each piece's own centre lies in its wedge and in no other.
        EXPECT_EQ(HoveredAt(amulette[k]->x, amulette[k]->y), std::vector<int>{int(k)}) << k;
    }
    EXPECT_TRUE(HoveredAt(400, 5).empty());   // above the amulet
    EXPECT_TRUE(HoveredAt(20, 580).empty());  // the corner of the screen
}

TEST_F(AmuletteTest, OverlappingWedgesBothRespond) {
    // The shipped wedges only touch; two that overlap must both light up and both tell.
    amulette[1]->path.Points = amulette[0]->path.Points;
    amulette[1]->path.Points[1].x += 30;
    const std::vector<int> both = {0, 1};
    EXPECT_EQ(HoveredAt(amulette[0]->x, amulette[0]->y), both);
    EXPECT_LT(BandShade(), 30);  // two bands of black at 0.7: darker than one
}

TEST_F(AmuletteTest, UnearnedPiecesShowHalfOnlyUnderThePointer) {
    TAmulettePart& first = *amulette[0];
    first.UpdateAt(0, 0);
    EXPECT_EQ(DrawnAt(0), 0);  // a new profile: nothing to see
    first.UpdateAt(first.x, first.y);
    const int half = DrawnAt(0);
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 160);
    profile->achievements[0].reached = 1;
    first.UpdateAt(0, 0);
    EXPECT_GT(DrawnAt(0), 250);  // earned: in full, pointer or not
    EXPECT_EQ(profile->GetUnlockedAchievements(), 1);
}

TEST_F(AmuletteTest, TheBandAppearsOnlyWhilePointing) {
    HoveredAt(0, 0);
    EXPECT_EQ(BandShade(), 200);
    HoveredAt(amulette[3]->x, amulette[3]->y);
    EXPECT_NEAR(BandShade(), 60, 4);  // black at 0.7 over the light grey
}

class HighscoreTableTest : public GameRootTest {
  protected:
    void SetUp() override {
        GameRootTest::SetUp();
        TUserProfile::Reset();
    }
    void TearDown() override {
        TUserProfile::Reset();
        GameRootTest::TearDown();
    }
    TUserProfile& AddPlayer(const std::string& name, int score) {
        TUserProfile& player = TUserProfile::AddNewUser();
        player.name = name;
        if (score > 0) {
            player.AddLevelScore("Dodezi Zizu Vuvido", 0, score, 60000, 10, 0, 0);
        }
        return player;
    }
};

TEST_F(HighscoreTableTest, PlayersJoinTheFixedRivalsOnlyWhenTheyBeatThem) {
    AddPlayer("Landlubber", 900);
    AddPlayer("Tied", 1000);
    AddPlayer("Legend", 15001);
    AddPlayer("Equal", 15000);
    TUserProfile& me = AddPlayer("Me", 7500);
    TUserProfile::SetCurrent(&me);

    THighscore table = TSceneHighscore::BuildTable();
    const auto& rows = table.GetEntries(TSceneHighscore::ROWS);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0]->name, "Legend");
    EXPECT_EQ(rows[1]->score, 15000);  // the best rival keeps a tie: it was added first
    EXPECT_NE(rows[1]->name, "Equal");
    EXPECT_EQ(rows[2]->name, "Equal");
    std::vector<std::string> names;
    int marked = 0;
    for (const auto& row : rows) {
        names.push_back(row->name);
        marked += row->obj != nullptr ? 1 : 0;
        if (row->obj != nullptr) {
            EXPECT_EQ(row->name, "Me");
            EXPECT_EQ(row->obj, &me);
        }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Landlubber"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Tied"), 0);  // 1000 ranks below the rival
    EXPECT_EQ(rows.back()->score, 4000);  // three players above 4000 pushed three rivals out
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->id, int(i) + 1);
    }
}

TEST_F(HighscoreTableTest, TheBarMarksThePlayerInTheRowsOrInTheLastRowBelowThem) {
    AddPlayer("Rival", 30000);
    TUserProfile& me = AddPlayer("Me", 500);
    // Rows that have an orange bar at the left edge, where no text is drawn.
    const auto barRows = [this] {
        TSceneHighscore scene;
        scene.highscore = TSceneHighscore::BuildTable();
        scene.ownEntry = TSceneHighscore::OwnEntryBelowTheRows(scene.highscore);
        scene.Render();
        const TPixmap frame = platform->GrabFrame();
        std::vector<int> rows;
        for (int row = 0; row < TSceneHighscore::ROWS; ++row) {
            const uint8_t* p = frame.At(5, 80 + 30 * row + 10);
            if (p[0] > 60 && p[2] < p[0] / 2) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    TUserProfile::SetCurrent(&me);
    // 500 ranks 17th (below Rival and the fifteen rivals): the last row shows the player.
    const THighscoreEntry own =
        TSceneHighscore::OwnEntryBelowTheRows(TSceneHighscore::BuildTable());
    EXPECT_EQ(own.id, 17);
    EXPECT_EQ(own.name, "Me");
    EXPECT_EQ(own.score, 500);
    EXPECT_EQ(barRows(), std::vector<int>{TSceneHighscore::ROWS - 1});
    me.AddLevelScore("Dodezi Zizu Vuvido", 1, 9000, 60000, 10, 0, 0);
    EXPECT_EQ(TSceneHighscore::OwnEntryBelowTheRows(TSceneHighscore::BuildTable()).id, 0);
    EXPECT_EQ(barRows(), std::vector<int>{7});  // 9500: after Rival and 15000 .. 10000
}

TEST(HighscoreFormat, TenDigitsInGroupsOfThree) {
    struct Case {
        int score;
        const char* shown;
    };
    for (const Case& c : {Case{0, "0, 000, 000, 000"}, Case{15000, "0, 000, 015, 000"},
                          Case{1234567890, "1, 234, 567, 890"}}) {
        EXPECT_EQ(TSceneHighscore::FormatScore(c.score), c.shown);
    }
}

}  // namespace

namespace {

class CreditsTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir = MakeTempDir("credits");
        Write("one.lang", "[mainMenu]\ncredits = Ahoy v{version}|two words||last\n");
        Write("two.lang", "[mainMenu]\ncredits = Alone\n");
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(dir + "/two.lang", false);
        TLocalization::GetInstance().addLanguage(dir + "/one.lang", true);
    }
    void TearDown() override {
        TLocalization::Reset();
        HeadlessTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(WriteFileAtomic(dir + "/" + name, text));
    }
    // Updates until the ticker leaves the state it is in; returns how many it took.
    static int UpdatesInState(CreditsRenderer& credits) {
        const int state = credits.state;
        int updates = 0;
        while (credits.state == state && updates < 10000) {
            credits.Update();
            ++updates;
        }
        return updates;
    }
    std::string dir;
};

TEST_F(CreditsTest, LinesFadeInStayByTheirLengthAndFadeOut) {
    CreditsRenderer credits;
    ASSERT_EQ(credits.credits.size(), 4u);
    EXPECT_EQ(credits.credits[0], std::string("Ahoy v") + BILGEWIND_VERSION);
    for (int i = 0; i < 200; ++i) {  // the pause before the first line
        credits.Update();
    }
    EXPECT_EQ(credits.alpha, 0.0f);
    EXPECT_NEAR(UpdatesInState(credits), 50, 1);  // 0.02 an update
    EXPECT_EQ(credits.delayLength, 30 * 2 + 30);
    EXPECT_EQ(UpdatesInState(credits), 90);
    EXPECT_NEAR(UpdatesInState(credits), 50, 1);
    EXPECT_EQ(credits.counter, 1);
    UpdatesInState(credits);
    UpdatesInState(credits);
    UpdatesInState(credits);
    EXPECT_EQ(credits.counter, 2);
    EXPECT_EQ(UpdatesInState(credits), 1);  // an empty line appears at once...
    EXPECT_EQ(credits.delayLength, 60);
    UpdatesInState(credits);
    EXPECT_EQ(UpdatesInState(credits), 1);  // ...and goes at once
    EXPECT_EQ(credits.counter, 3);
}

TEST_F(CreditsTest, ALanguageWithFewerLinesRestartsAtTheFirst) {
    CreditsRenderer credits;
    credits.counter = 3;
    TLocalization::GetInstance().setLanguage(dir + "/two.lang");
    credits.LocaUpdate();
    EXPECT_EQ(credits.credits, std::vector<std::string>{"Alone"});
    EXPECT_EQ(credits.counter, 0);
}

}  // namespace
