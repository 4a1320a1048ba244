// Achievement rules against a real profile, the real English texts and a loopback metrics
// service; the board tests at the end drive real moves, undo, restart and level endings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/byte_stream.h"
#include "app/game_event.h"
#include "app/localization.h"
#include "game/message_system.h"
#include "metrics/metrics.h"
#include "metrics/test_http_server.h"
#include "player/achievement_mgr.h"
#include "player/user_profile.h"
#include "rules/board_fixture.h"
#include "test_support.h"

namespace {

using A = TAchievement;

// What a drained event showed.
struct TSeen {
    // The requester fields keep these defaults for events that are not requesters.
    int id = -1;
    int requesterId = -1;
    std::string text;
    std::string achievementName;
    int followUp = -1;  // id of the follow-up event, -1 for none
};

// A current profile "Anna", the English texts, an empty event queue and a metrics service on
// 127.0.0.1 with sending switched on.
class TAchievementWorld {
  public:
    // Each singleton is reset before it is filled, so state from earlier tests cannot leak in. The
    // metrics service is pointed at the loopback server, and its debug log is replaced with a
    // callback that discards everything.
    TAchievementWorld() {
        TLocalization::Reset();
        TLocalization::GetInstance().addLanguage(
            std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", true);
        TUserProfile::Reset();
        profile = &TUserProfile::AddNewUser();
        profile->name = "Anna";
        TGameEventSystem::Init();
        TMetrics::SetDebugLog([](const std::string&) {});
        TMetrics::Init({server.Host(), "salt"});
        TMetrics::SetEnabled(true);
    }
    ~TAchievementWorld() {
        // Metrics are reinitialised with an empty configuration before the server stops; the
        // remaining singletons are then reset in the reverse order of their setup.
        TMetrics::Init({});
        TMetrics::SetDebugLog(nullptr);
        server.Stop();
        TGameEventSystem::Reset();
        TUserProfile::Reset();
        TLocalization::Reset();
    }

    // Every event in the queue, oldest first; the queue is empty afterwards.
    std::vector<TSeen> Drain() {
        std::vector<TSeen> seen;
        TGameEventSystem::Process([&](TGameEvent& event) {
            TSeen s;
            s.id = event.id;
            if (event.id == TGameEvent::REQUESTER) {
                // The cast relies on every REQUESTER event being a TGameEventRequester.
                const auto& requester = static_cast<TGameEventRequester&>(event);
                s.requesterId = requester.requesterId;
                s.text = requester.MSG;
                s.achievementName = requester.achievementName;
            }
            // The follow-up id lets the last-level tests find a LEVEL_COMPLETED event queued
            // behind an announcement.
            if (event.onCompleteEvent) {
                s.followUp = event.onCompleteEvent->id;
            }
            seen.push_back(s);
            return true;
        });
        return seen;
    }

    // Names of the achievement requesters among the drained events, in order.
    std::vector<std::string> Announced() {
        std::vector<std::string> names;
        // Announced drains the queue, so every other event is discarded and each call sees only
        // what was queued since the previous drain.
        for (const TSeen& s : Drain()) {
            if (s.id == TGameEvent::REQUESTER &&
                s.requesterId == TGameEventRequester::ACHIEVEMENT) {
                names.push_back(s.achievementName);
            }
        }
        return names;
    }

    // The data field of every unlock report the service received.
    std::vector<std::string> UnlockReports() {
        std::vector<std::string> reports;
        // The server's requests are never cleared, so the reports accumulate over a whole test.
        for (const auto& request : server.Requests()) {
            if (Field(request.body, "eventType") == "ACHIEVEMENT_UNLOCKED") {
                reports.push_back(Field(request.body, "data"));
            }
        }
        return reports;
    }

    // This relies on the achievements vector being indexed by id.
    A& Get(int id) { return profile->achievements[size_t(id)]; }

    bilgewind_test::TTestHttpServer server;
    TUserProfile* profile = nullptr;

  private:
    // Extracts one part of a multipart form body. It finds the part's name header, skips to the
    // blank line after it, and returns the text up to the next CRLF; for example, name="data"
    // followed by a blank line and then name=Old Salt gives "name=Old Salt". An absent field gives
    // the empty string.
    static std::string Field(const std::string& body, const std::string& name) {
        const size_t header = body.find("name=\"" + name + "\"");
        if (header == std::string::npos) {
            return "";
        }
        const size_t start = body.find("\r\n\r\n", header) + 4;
        return body.substr(start, body.find("\r\n", start) - start);
    }
};

class AchievementTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The world is built after the headless setup and destroyed before its teardown.
        world = std::make_unique<TAchievementWorld>();
    }
    void TearDown() override {
        world.reset();
        HeadlessTest::TearDown();
    }
    TAchievementMgr& Mgr() { return TAchievementMgr::GetInstance(); }

    std::unique_ptr<TAchievementWorld> world;
};

TEST_F(AchievementTest, CountingAchievementsUnlockExactlyAtTheirThreshold) {
    struct TCase {
        const char* what;
        int id;
        int quietReports;  // reports that must not unlock yet
        std::function<void()> report;
        const char* title;
    };
    // Coins and bananas unlock only after passing their threshold (the 51st and 101st), while
    // match counts unlock on reaching it (the 50th and 200th).
    const std::vector<TCase> cases = {
        {"the 50th coin does not, the 51st does", A::MANY_COINS_FOUND, 50,
         [] { TAchievementMgr::GetInstance().ReportCoin(); }, "Treasure Hunter"},
        {"the 100th banana does not, the 101st does", A::MANY_BANANAS_COLLECTED, 100,
         [] { TAchievementMgr::GetInstance().ReportBanana(); }, "Monkey Business"},
        {"the 50th match does", A::FEW_MATCHES, 49,
         [] { TAchievementMgr::GetInstance().ReportMatch(3); }, "Deckhand"},
        {"the 200th match does", A::MANY_MATCHES, 199,
         [] { TAchievementMgr::GetInstance().ReportMatch(2); }, "Old Salt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        world->profile->achievements = A::CreateAllAchievements();
        // Every other achievement is marked reached, so only the one under test can announce;
        // otherwise a match report would also unlock First Catch.
        for (A& other : world->profile->achievements) {
            other.reached = other.id == c.id ? 0 : 1;
        }
        for (int i = 0; i < c.quietReports; ++i) {
            c.report();
        }
        // Every quiet report has been counted in data, yet nothing has unlocked.
        EXPECT_EQ(world->Get(c.id).data, c.quietReports);
        EXPECT_EQ(world->Get(c.id).reached, 0);
        EXPECT_TRUE(world->Announced().empty());

        c.report();
        EXPECT_EQ(world->Get(c.id).reached, 1);
        // The announcement drains the queue, so the check after the next report starts empty.
        EXPECT_EQ(world->Announced(), std::vector<std::string>{c.title});

        // Counting goes on after the unlock, without a second announcement.
        c.report();
        EXPECT_EQ(world->Get(c.id).data, c.quietReports + 2);
        EXPECT_TRUE(world->Announced().empty());
    }
    // One unlock report per case, in case order, because the server keeps every request across the
    // loop.
    EXPECT_EQ(world->UnlockReports(),
              (std::vector<std::string>{"name=Treasure Hunter", "name=Monkey Business",
                                        "name=Deckhand", "name=Old Salt"}));
}

TEST_F(AchievementTest, UnlockRequesterCarriesTheLocalizedTextsAndPlayerName) {
    // The 51st coin passes the threshold of 50, giving exactly one requester.
    for (int i = 0; i < 51; ++i) {
        Mgr().ReportCoin();
    }
    const std::vector<TSeen> seen = world->Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, TGameEvent::REQUESTER);
    EXPECT_EQ(seen[0].requesterId, TGameEventRequester::ACHIEVEMENT);
    EXPECT_EQ(seen[0].text, "Achievement unlocked!\nAnna dug up more than 50 coins. Yo ho ho!");
    EXPECT_EQ(seen[0].achievementName, "Treasure Hunter");
    EXPECT_EQ(seen[0].followUp, -1);

    // The description uses the threshold of 50, while the unlock itself came on the 51st coin.
    EXPECT_EQ(world->Get(A::MANY_COINS_FOUND).GetDesc(), "Find more than 50 hidden coins.");
    EXPECT_EQ(A(A::MANY_MATCHES).GetDesc(), "Make 200 matches.");
    // Ids out of range, whether NUM_ACHIEVEMENTS, -1 or 42, give empty texts instead of failing.
    EXPECT_EQ(A(A::NUM_ACHIEVEMENTS).GetName(), "");
    EXPECT_EQ(A(-1).GetDesc(), "");
    EXPECT_EQ(A(42).GetAchievedText("Anna"), "");
}

TEST_F(AchievementTest, MatchReportsAnnounceInOrderAndCountEveryMatchOnce) {
    struct TCase {
        const char* what;
        std::vector<int> matches;
        std::vector<std::string> announced;
    };
    // First Catch needs at least two tiles and Four of a Kind at least four. Every ReportMatch
    // call, even with one tile, adds one to both match counters, as the last two checks demand.
    const std::vector<TCase> cases = {
        {"five tiles on a fresh profile", {5}, {"First Catch", "Four of a Kind"}},
        {"pairs and triples leave the quad locked", {2, 3}, {"First Catch"}},
        {"a quad after the first match", {3, 4}, {"First Catch", "Four of a Kind"}},
        {"a single tile is no match", {1}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        world->profile->achievements = A::CreateAllAchievements();
        for (int count : c.matches) {
            Mgr().ReportMatch(count);
        }
        EXPECT_EQ(world->Announced(), c.announced);
        EXPECT_EQ(world->Get(A::FEW_MATCHES).data, int(c.matches.size()));
        EXPECT_EQ(world->Get(A::MANY_MATCHES).data, int(c.matches.size()));
    }
}

TEST_F(AchievementTest, TripleComboUnlocksOnce) {
    Mgr().ReportTripleCombo();
    Mgr().ReportTripleCombo();
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"Triple Combo"});
    // The triple combo is a one-time unlock and keeps no count in data.
    EXPECT_EQ(world->Get(A::TRIPLE_COMBO).data, 0);
}

TEST_F(AchievementTest, LastLevelCompletedTwiceAnnouncesOnlyTheFirstTime) {
    // The first completion announces the achievement with the level-completed event chained behind
    // it; the second gives only the plain level-completed event.
    Mgr().ReportGameCompleted(TGameEventLevelCompleted::Create());
    std::vector<TSeen> seen = world->Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].achievementName, "Master of the Seas");
    EXPECT_EQ(seen[0].followUp, TGameEvent::LEVEL_COMPLETED);

    Mgr().ReportGameCompleted(TGameEventLevelCompleted::Create());
    seen = world->Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, TGameEvent::LEVEL_COMPLETED);
    EXPECT_EQ(world->UnlockReports(), std::vector<std::string>{"name=Master of the Seas"});
}

TEST_F(AchievementTest, SnapshotIsFortyLittleEndianBytesAndRestoresBothFields) {
    for (A& a : world->profile->achievements) {
        // Each record is the little-endian data followed by the reached byte, 5 bytes for each of
        // 8 achievements. Id 0 gives 00 03 02 01 00, and the record at offset 15 is id 3, holding
        // -2 as fe ff ff ff.
        a.data = 0x01020300 + a.id;
        a.reached = uint8_t(a.id % 2);
    }
    world->Get(A::MANY_MATCHES).data = -2;
    TByteStream snapshot;
    Mgr().Serialize(snapshot);
    const std::string bytes = snapshot.Data();
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x00\x03\x02\x01\x00", 5));
    EXPECT_EQ(bytes.substr(5, 5), std::string("\x01\x03\x02\x01\x01", 5));
    EXPECT_EQ(bytes.substr(15, 5), std::string("\xfe\xff\xff\xff\x01", 5));
    EXPECT_EQ(bytes.substr(35, 5), std::string("\x07\x03\x02\x01\x01", 5));

    const std::vector<A> taken = world->profile->achievements;
    world->profile->achievements = A::CreateAllAchievements();
    TByteStream back(bytes);
    Mgr().DeSerialize(back);
    EXPECT_EQ(world->profile->achievements, taken);
    // Deserializing consumes all 40 bytes.
    EXPECT_EQ(back.Remaining(), 0u);

    // A snapshot cut short leaves the profile alone; without a profile the snapshot still
    // has its full size, so the board's records keep their layout.
    TByteStream shortened(bytes.substr(0, 39));
    // The 39-byte snapshot is one byte short, so nothing from it may be applied.
    world->profile->achievements = A::CreateAllAchievements();
    Mgr().DeSerialize(shortened);
    EXPECT_EQ(world->profile->achievements, A::CreateAllAchievements());
    TUserProfile::SetCurrent(nullptr);
    TByteStream empty;
    Mgr().Serialize(empty);
    // With no current profile, serialization writes 40 zero bytes.
    EXPECT_EQ(empty.Data(), std::string(40, '\0'));
}

TEST_F(AchievementTest, UndoneUnlockIsAnnouncedAndReportedAgain) {
    TByteStream before;
    // This snapshot is taken before the match, so restoring it relocks First Catch and zeroes the
    // match counters.
    Mgr().Serialize(before);
    Mgr().ReportMatch(2);
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"First Catch"});

    TByteStream undo(before.Data());
    Mgr().DeSerialize(undo);
    EXPECT_EQ(world->Get(A::FIRST_MATCH).reached, 0);
    EXPECT_EQ(world->Get(A::FEW_MATCHES).data, 0);

    Mgr().ReportMatch(2);
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"First Catch"});
    // The unlock is reported to the service a second time after the undo.
    EXPECT_EQ(world->UnlockReports(),
              (std::vector<std::string>{"name=First Catch", "name=First Catch"}));
}

TEST_F(AchievementTest, WithoutAProfileReportsChangeNothingButTheLevelStillCompletes) {
    // With no current profile, the profile object that the world holds must stay untouched.
    TUserProfile::SetCurrent(nullptr);
    Mgr().ReportMatch(5);
    Mgr().ReportCoin();
    Mgr().ReportBanana();
    Mgr().ReportTripleCombo();
    // Only the level-completed event comes through, without any announcement.
    Mgr().ReportGameCompleted(TGameEventLevelCompleted::Create());
    const std::vector<TSeen> seen = world->Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, TGameEvent::LEVEL_COMPLETED);
    EXPECT_EQ(world->profile->achievements, A::CreateAllAchievements());
    EXPECT_TRUE(world->UnlockReports().empty());
}

TEST_F(AchievementTest, ThereIsOnlyOneManager) {
    TAchievementMgr& first = Mgr();
    EXPECT_EQ(&first, &Mgr());
    try {
        // The second constructor must throw. FAIL is reached only if it does not; an exception of
        // another type would escape the test.
        TAchievementMgr second;
        FAIL() << "a second manager was made";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot create multiple instances of Singleton Type");
    }
    EXPECT_EQ(&first, &Mgr());
}

// The same rules reached through real moves on the board.
class AchievementBoardTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        world = std::make_unique<TAchievementWorld>();
    }
    void TearDown() override {
        world.reset();
        BoardTest::TearDown();
    }
    // Runs frames until the level has ended (or gives up); the events seen meanwhile.
    std::vector<TSeen> RunToLevelEnd() {
        std::vector<TSeen> seen;
        // All 600 frames always run, with a drain after each, so events that arrive after the
        // level ends are collected too.
        for (int frame = 0; frame < 600; ++frame) {
            level->Update();
            for (const TSeen& s : world->Drain()) {
                seen.push_back(s);
            }
        }
        return seen;
    }

    std::unique_ptr<TAchievementWorld> world;
};

constexpr int G = TLevel::LAYER_GAME;

TEST_F(AchievementBoardTest, UndoAndRestartTakeAchievementProgressBack) {
    // A triple in row 0, a quad in row 2, and one piece left so the level goes on.
    Build({{G, 0, 0, 0},
           {G, 8, 0, 0},
           {G, 9, 0, 0},
           {G, 0, 2, 2},
           {G, 7, 2, 2},
           {G, 8, 2, 2},
           {G, 9, 2, 2},
           {G, 0, 9, 6}});
    // The first move makes the triple in row 0, which unlocks First Catch.
    Play(0, 0, TLevelStates::DIR_RIGHT);
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"First Catch"});
    Play(0, 2, TLevelStates::DIR_RIGHT);
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"Four of a Kind"});
    EXPECT_EQ(world->Get(A::FEW_MATCHES).data, 2);

    // Undo takes back only the last move's progress: the quad relocks and the counters drop to 1,
    // while First Catch stays.
    level->Undo();
    EXPECT_EQ(world->Get(A::QUAD_MATCH).reached, 0);
    EXPECT_EQ(world->Get(A::FIRST_MATCH).reached, 1);
    EXPECT_EQ(world->Get(A::FEW_MATCHES).data, 1);
    EXPECT_EQ(world->Get(A::MANY_MATCHES).data, 1);

    // Leftover events are drained before the move is replayed.
    world->Drain();
    Play(0, 2, TLevelStates::DIR_RIGHT);
    EXPECT_EQ(world->Announced(), std::vector<std::string>{"Four of a Kind"});
    // Four of a Kind is reported twice because the undo relocked it.
    EXPECT_EQ(world->UnlockReports(),
              (std::vector<std::string>{"name=First Catch", "name=Four of a Kind",
                                        "name=Four of a Kind"}));

    // Restart takes back all progress, including First Catch from the first move.
    level->Restart(true);
    EXPECT_EQ(world->profile->achievements, A::CreateAllAchievements());
}

TEST_F(AchievementBoardTest, FinishingTheLastLevelTwiceCompletesWithoutASecondAnnouncement) {
    // A board built in the test belongs to no level set, so every level is the last one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Build({{G, 0, 0, 0}, {G, 8, 0, 0}, {G, 9, 0, 0}});
        world->Drain();
        Play(0, 0, TLevelStates::DIR_RIGHT);
        int completedEvents = 0;
        std::vector<std::string> announced;
        // The level-completed event arrives either on its own or as the follow-up of an
        // announcement; both are counted so that each round must complete exactly once.
        for (const TSeen& s : RunToLevelEnd()) {
            if (s.requesterId == TGameEventRequester::ACHIEVEMENT) {
                announced.push_back(s.achievementName);
                completedEvents += s.followUp == TGameEvent::LEVEL_COMPLETED;
            }
            completedEvents += s.id == TGameEvent::LEVEL_COMPLETED;
        }
        EXPECT_EQ(completedEvents, 1);
        if (round == 0) {
            EXPECT_EQ(announced, (std::vector<std::string>{"First Catch", "Master of the Seas"}));
        } else {
            EXPECT_TRUE(announced.empty());
        }
    }
    // Master of the Seas stays reached after both rounds.
    EXPECT_EQ(world->Get(A::ALL_LEVELS_COMPLETED).reached, 1);
}

}  // namespace
