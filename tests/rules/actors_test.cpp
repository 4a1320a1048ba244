// The board's actors: bananas caught by the pointer's alpha mask, the monkey's run and its
// click warning, flying coins, explosion sprites and the teleporter flight.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "board_fixture.h"
#include "game/message_system.h"
#include "platform/image.h"
#include "player/achievement_mgr.h"
#include "player/user_profile.h"
#include "rules/banana.h"
#include "rules/coin.h"
#include "rules/explosion.h"
#include "rules/teleporter.h"

namespace {

// Writes straight into the mouse singleton, so the next update reads this spot; a click sets hit
// and down together and leaves buttonUp as it was.
void MouseAt(float x, float y, bool hit = false) {
    auto& mouse = TInputControllerMouse::GetInstance();
    mouse.mx = x;
    mouse.my = y;
    mouse.buttonHit[0] = hit ? 1 : 0;
    mouse.buttonDown[0] = hit ? 1 : 0;
}

// Every event in the queue, oldest first; the queue is empty afterwards.
std::vector<TGameEventPtr> Drain() {
    std::vector<TGameEventPtr> events;
    while (TGameEvent* event = TGameEventSystem::PullEvent()) {
        events.push_back(TGameEventSystem::TakeEvent(event));
    }
    return events;
}

// Actors are created with the banana picture's real size, 40 x 20, so their boxes match the masks
// drawn below.
TSpriteSize Size(const TImagePtr& image) {
    return {image->Width(), image->Height()};
}

// Reducing events to their ids lets a whole sequence be checked in one comparison, order included.
std::vector<int> Ids(const std::vector<TGameEventPtr>& events) {
    std::vector<int> ids;
    for (const auto& event : events) {
        ids.push_back(event->id);
    }
    return ids;
}

class ActorTest : public BoardTest {
  protected:
    // BoardTest::SetUp runs first because it builds the level whose world every later call here
    // uses.
    void SetUp() override {
        BoardTest::SetUp();
        TPointer::Reset();
        TBanana::Init(level->World());
        // Zeroed here so the totals the tests check count only their own catches.
        level->World().bananasCaught = 0;
        TLQExplosion::Init(level->World());
        folder = MakeTempDir("actors");
        // The banana: 40 x 20, its upper half solid and its lower half clear, drawn centred.
        TPixmap banana(40, 20);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = banana.At(x, y);
                p[0] = 250;
                p[1] = 220;
                p[2] = 40;
                p[3] = 255;
            }
        }
        ASSERT_TRUE(SavePng(folder + "/banana.png", banana));
        bananaImg = platform->LoadImage(folder + "/banana.png");
        ASSERT_TRUE(bananaImg);
        // With the handle at the centre (20, 10), a banana at (200, 300) spans x 180 to 219 and y
        // 290 to 309, with solid rows at y 290 to 299.
        bananaImg->MidHandle();
        // This is the fixture's pointer given to the level as its player; the local pixmap below
        // shadows the name.
        pointer.SetBananaImage(bananaImg);  // the pointer catches by the banana's picture
        // The pointer: 8 x 8 with one solid pixel at its hot spot (2, 5), like the hook's tip.
        TPixmap pointer(8, 8);
        // Only this pixel's alpha is set. With the handle on it, the solid pixel lands exactly on
        // the mouse position.
        pointer.At(2, 5)[3] = 255;
        ASSERT_TRUE(SavePng(folder + "/pointer.png", pointer));
        TImagePtr pointerImg = platform->LoadImage(folder + "/pointer.png");
        ASSERT_TRUE(pointerImg);
        pointerImg->SetHandle(2, 5);
        TPointer::GetInstance().pointer = pointerImg;
    }
    void TearDown() override {
        // Done before BoardTest::TearDown because that destroys the level whose world these calls
        // use.
        TBanana::Init(level->World());
        TPointer::Reset();
        BoardTest::TearDown();
    }

    // A grown banana at (x, y) that will stay there for the next update.
    TBanana* StillBanana(float x, float y, float rotation, float zoom) {
        // Speeds of zero keep it in place for the update that follows.
        TBanana* banana = TBanana::Create(level->World(), x, y, 0, 0, Size(bananaImg));
        banana->rotation = rotation;
        banana->rotationSpeed = 0;
        banana->zoom = zoom;
        banana->st = 10;
        return banana;
    }

    std::string folder;
    TImagePtr bananaImg;
};

// Worked case: turned 90 degrees the banana spans x 190 to 209 and y 280 to 319, with the solid
// half at x 200 to 209, so x 205 catches and x 195 does not. At zoom 0.9 it is 18 high, from y
// 291, so y 290 misses. At y 301 the pointer's box covers y 296 to 303 and reaches the solid rows,
// but its one solid pixel sits at (200, 301) on clear pixels.
TEST_F(ActorTest, BananaIsCaughtOnlyWhereTheTwoAlphaMasksMeet) {
    const struct {
        const char* name;
        float rotation, zoom;
        float mx, my;
        bool caught;
    } cases[] = {
        {"on the solid half", 0, 1, 200, 295, true},
        {"on the clear half, inside the box", 0, 1, 200, 305, false},
        {"turned over, the clear half is on top", 180, 1, 200, 295, false},
        {"turned over, the solid half is below", 180, 1, 200, 305, true},
        {"turned a quarter, the solid half is on the right", 90, 1, 205, 315, true},
        {"turned a quarter, the left half is clear", 90, 1, 195, 315, false},
        {"top row at full size", 0, 1, 200, 290, true},
        {"top row is outside once shrunk (grows to 0.9)", 0, 0.85f, 200, 290, false},
        // The pointer's box reaches the solid half, its one solid pixel does not.
        {"pointer box overlaps but its tip is on clear pixels", 0, 1, 200, 301, false},
    };
    for (const auto& c : cases) {
        // Each case starts with no bananas, so a count of zero after the update can only mean this
        // banana was caught.
        TBanana::Init(level->World());
        TGameEventSystem::Reset();
        StillBanana(200, 300, c.rotation, c.zoom);
        TGameEventSystem::Reset();  // the launch event
        MouseAt(c.mx, c.my);
        TBanana::UpdateAll(level->World());
        EXPECT_EQ(TBanana::Count(level->World()) == 0, c.caught) << c.name;
        const auto events = Drain();
        if (c.caught) {
            ASSERT_EQ(Ids(events),
                      (std::vector<int>{TGameEvent::BANANA_COLLECTED, TGameEvent::ADD_SCORE}))
                << c.name;
            const auto& collected = static_cast<const TGameEventBananaCollected&>(*events[0]);
            // The event carries the banana's position, not the mouse's.
            EXPECT_EQ(collected.x, 200);
            EXPECT_EQ(collected.y, 300);
            EXPECT_EQ(static_cast<const TGameEventAddScore&>(*events[1]).score, 5);
        } else {
            EXPECT_TRUE(events.empty()) << c.name;
        }
    }
    // Four of the nine cases catch.
    EXPECT_EQ(level->World().bananasCaught, 4);
}

// Without a picture the single mouse pixel is tested against the banana's mask. y 295 lies on the
// solid half and y 305 on the clear half.
TEST_F(ActorTest, WithoutAPointerImageTheMousePixelCatches) {
    TPointer::GetInstance().pointer = nullptr;  // the pointer's picture is missing
    for (const auto& [my, caught] : {std::pair{295.0f, true}, std::pair{305.0f, false}}) {
        TBanana::Init(level->World());
        StillBanana(200, 300, 0, 1);
        MouseAt(200, my);
        TBanana::UpdateAll(level->World());
        EXPECT_EQ(TBanana::Count(level->World()) == 0, caught) << my;
    }
}

TEST_F(ActorTest, FreshBananaIsNotCaughtBeforeItHasGrown) {
    // It starts moving (dx 1, dy -4) and not yet grown, unlike StillBanana.
    TBanana* banana = TBanana::Create(level->World(), 300, 200, 1, -4, Size(bananaImg));
    banana->rotationSpeed = 0;
    int frame = 0;
    // The 100-frame cap ends the loop if the banana is never caught.
    while (TBanana::Count(level->World()) > 0 && frame < 100) {
        // The pointer sits on the solid half where the banana will be after this update.
        MouseAt(banana->x + banana->dx, banana->y + banana->dy - 2);
        TBanana::UpdateAll(level->World());
        ++frame;
    }
    // zoom 0.1 + 0.05 a frame passes 0.8 on the 14th or 15th update, by rounding.
    EXPECT_GE(frame, 14);
    EXPECT_LE(frame, 15);
    EXPECT_EQ(level->World().bananasCaught, 1);
}

// No velocity is given and the mouse is far away. The banana must still leave within 100 updates,
// and it counts as lost, not caught.
TEST_F(ActorTest, UncaughtBananaFallsOffTheScreenAndIsLost) {
    TBanana::Create(level->World(), 300, 500, 0, 0, Size(bananaImg));
    MouseAt(10, 10);
    int frames = 0;
    while (TBanana::Count(level->World()) > 0 && frames < 1000) {
        TBanana::UpdateAll(level->World());
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(level->World().bananasCaught, 0);
}

TEST_F(ActorTest, MonkeyRunsThereAndBackThrowingBananasRightOfTheMiddle) {
    TLocalization::Reset();
    TLocalization::GetInstance().addLanguage(
        std::string(BILGEWIND_SOURCE_DIR) + "/content/lang/english.lang", true);
    // The monkey's bananas get the same size as the test picture.
    level->SetBananaSize(Size(bananaImg));
    MouseAt(400, -1000);  // out of every banana's way
    level->GetMonkey().Start();
    ASSERT_TRUE(level->GetMonkey().IsActive());
    int frames = 0;
    int launched = 0;
    float leftmostThrow = 1000;
    while (level->GetMonkey().IsActive() && frames < 2000) {
        // The count and the monkey's x are read before the update, so a rise in the count marks a
        // throw from that x.
        const size_t before = TBanana::Count(level->World());
        const float x = level->GetMonkey().x;
        level->Update();
        if (TBanana::Count(level->World()) > before) {
            leftmostThrow = std::min(leftmostThrow, x);
        }
        for (const auto& event : Drain()) {
            launched += event->id == TGameEvent::BANANA_LAUNCHED;
        }
        ++frames;
    }
    // 323 pixels there and back at 0.75 a frame.
    EXPECT_NEAR(frames, 862, 2);
    EXPECT_GT(launched, 50);
    // Every throw came with the monkey at x above 535.
    EXPECT_GT(leftmostThrow, 536 - 1);
    // One message update is needed before the finish message becomes current. Nothing was caught
    // because the mouse stayed away.
    TMessageSystem::Update();
    ASSERT_NE(TMessageSystem::Current(), nullptr);
    EXPECT_EQ(TMessageSystem::Current()->text, "0 bananas caught!");
    // Clearing the monkey takes its bananas with it.
    level->GetMonkey().Start();
    for (int frame = 0; frame < 300; ++frame) {
        // Only the monkey is updated, so its thrown bananas stay in the world for Clear to remove.
        level->GetMonkey().Update();
    }
    EXPECT_GT(TBanana::Count(level->World()), 0u);
    level->GetMonkey().Clear();
    EXPECT_EQ(TBanana::Count(level->World()), 0u);
    // Dropped so later tests do not see the loaded language.
    TLocalization::Reset();
}

TEST_F(ActorTest, FiveQuickClicksOnTheRunningMonkeyWarnOnce) {
    const struct {
        const char* name;
        std::vector<int> gaps;  // milliseconds before each click
        int warnings;
    } cases[] = {
        {"four quick clicks", {100, 100, 100, 100}, 0},
        {"five quick clicks", {100, 100, 100, 100, 100}, 1},
        {"ten quick clicks", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 2},
        {"a pause restarts the count", {100, 100, 100, 100, 600, 100, 100, 100}, 0},
    };
    for (const auto& c : cases) {
        TGameEventSystem::Reset();
        // Clearing and restarting before each case starts every case on a fresh run.
        level->GetMonkey().Clear();
        level->GetMonkey().Start();
        int warnings = 0;
        for (int gap : c.gaps) {
            // The gaps are real time. Flip is called until the platform clock passes the target.
            const int until = platform->Millisecs() + gap;
            while (platform->Millisecs() < until) {
                platform->Flip(false);
            }
            MouseAt(10, 10, true);
            level->GetMonkey().Update();
            // The button is released after each update, so the next update sees a new click.
            MouseAt(10, 10, false);
            for (const auto& event : Drain()) {
                if (event->id == TGameEvent::REQUESTER) {
                    warnings += 1;
                    EXPECT_EQ(static_cast<const TGameEventRequester&>(*event).MSG,
                              "bananaDontClick");
                }
            }
        }
        // Ten quick clicks give two warnings, so the count starts over after each warning. A 600
        // ms gap also starts it over.
        EXPECT_EQ(warnings, c.warnings) << c.name;
    }
}

TEST_F(ActorTest, CoinIsCaughtWithinItsToleranceOrFadesUncounted) {
    // Never touched: it jumps, falls, and fades out once below y = 450.
    TCoin::Create(level->World(), 200, 100, Size(bananaImg));
    MouseAt(0, 0);
    int frames = 0;
    int fading = 0;
    while (TCoin::Count(level->World()) > 0 && frames < 1000) {
        TCoin::UpdateAll(level->World());
        ++frames;
        // The number of updates the coin spends below y 450 before it disappears must be 19 to 21.
        if (TCoin::Count(level->World()) > 0 && TCoin::List(level->World()).front()->y > 450) {
            fading += 1;
        }
    }
    EXPECT_LT(frames, 1000);
    EXPECT_GE(fading, 19);
    EXPECT_LE(fading, 21);
    // An uncaught coin adds no events and no score.
    EXPECT_TRUE(Drain().empty());

    // Caught once grown, with the pointer 24 pixels off on both axes.
    TCoin::Create(level->World(), 200, 100, Size(bananaImg));
    int caughtAt = 0;
    for (frames = 1; frames < 100 && TCoin::Count(level->World()) > 0; ++frames) {
        const TCoin& coin = *TCoin::List(level->World()).front();
        // The mouse aims at the coin's next y (y + dy), 24 pixels off on both axes, floored to
        // whole pixels.
        MouseAt(std::floor(coin.x + 24), std::floor(coin.y + coin.dy + 24));
        TCoin::UpdateAll(level->World());
        // Overwritten on every pass, so it ends as the update in which the coin disappeared.
        caughtAt = frames;
    }
    // A catch before update 20 would mean the coin was caught before it had grown.
    EXPECT_GE(caughtAt, 20);
    const auto events = Drain();
    ASSERT_EQ(Ids(events), (std::vector<int>{TGameEvent::COIN_COLLECTED, TGameEvent::ADD_SCORE}));
    EXPECT_EQ(static_cast<const TGameEventAddScore&>(*events[1]).score, 30);
}

TEST_F(ActorTest, ExplosionSpritesOnlyStandInForEffectsOfALowQualityProfile) {
    const struct {
        const char* name;
        bool profile;
        int highQuality;
        size_t sprites;
    } cases[] = {
        {"no profile", false, 1, 0},
        {"high quality on", true, 1, 0},
        {"high quality off", true, 0, 1},
    };
    for (const auto& c : cases) {
        TUserProfile::Reset();
        if (c.profile) {
            TUserProfile::AddNewUser();
            // Settings are only set once a user exists. The no-profile case creates no user.
            TUserProfile::Settings().highQuality = c.highQuality;
        }
        TLQExplosion::Init(level->World());
        TLQExplosion::Create(level->World(), 100, 100);
        EXPECT_EQ(TLQExplosion::Count(level->World()), c.sprites) << c.name;
        // A sprite lasts exactly 24 updates: it is still present after 23 and gone after the 24th.
        for (int frame = 0; frame < 23; ++frame) {
            TLQExplosion::UpdateAll(level->World());
        }
        EXPECT_EQ(TLQExplosion::Count(level->World()), c.sprites) << c.name;
        TLQExplosion::UpdateAll(level->World());  // frame 24
        EXPECT_EQ(TLQExplosion::Count(level->World()), 0u) << c.name;
    }
    // Later tests start with no profile.
    TUserProfile::Reset();
}

TEST_F(ActorTest, FlightBetweenTheSameTeleporterIsALoopInPlace) {
    auto flight = TTeleporter::Create(level->Services(), 200, 200, 200, 200, 0, nullptr, 3, 3,
                                      TLevelStates::DIR_RIGHT);
    int frames = 0;
    float farthest = 0;
    // The 1000-update cap ends the loop if the flight never arrives.
    while (!flight->DestinationReached() && frames < 1000) {
        flight->Update();
        ++frames;
        // The distance from the end point (219, 219) is tracked at each step.
        farthest = std::max(farthest, std::hypot(flight->GetX() - 219, flight->GetY() - 219));
    }
    // It arrives after exactly 105 updates.
    EXPECT_EQ(frames, 5 + 100);
    EXPECT_GT(farthest, 50.0f);  // it flew a curve
    EXPECT_NEAR(flight->GetX(), 219, 0.01);
    EXPECT_NEAR(flight->GetY(), 219, 0.01);
}

}  // namespace
