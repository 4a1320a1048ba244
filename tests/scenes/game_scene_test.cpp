// The game scene driven frame by frame in the game folder, with a level set written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "game/score.h"
#include "gui/gui_button.h"
#include "gui/gui_requester.h"
#include "metrics/metrics.h"
#include "metrics/test_http_server.h"
#include "platform/mixer_audio.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "scene_fixture.h"
#include "scenes/game_scene.h"
#include "scenes/options_window_ingame.h"
#include "scenes/play_start.h"

namespace {
// Every tile check in these tests looks at the game layer, where the pieces lie.
constexpr int G = TLevel::LAYER_GAME;

// While the get-ready message interrupts play, a drag of the piece at (0, 0) is ignored: no move
// is counted and the piece stays where it was.
TEST_F(GameSceneTest, BoardWaitsForTheGetReadyMessage) {
    Enter();
    Frame();
    ASSERT_TRUE(TMessageSystem::InterruptGame());
    Drag(0, 0, 3, 0);
    EXPECT_EQ(scene->score->moves, 0);
    EXPECT_NE(scene->level->GetTile(G, 0, 0), nullptr);
    // Once it has flown out, the same drag is a move.
    int frames = 0;
    // Capped at 600 frames, so a message that never leaves fails the assertion below instead of
    // looping for ever.
    while (TMessageSystem::Current() != nullptr && frames++ < 600) {
        Frame();
    }
    ASSERT_LT(frames, 600);
    Drag(0, 0, 3, 0);
    EXPECT_EQ(scene->score->moves, 1);
}

// A press and then a release at (600, 500) during the fly-in removes the message at once, and it
// no longer interrupts the game.
TEST_F(GameSceneTest, AClickSkipsTheGetReadyMessageAndItsVoice) {
    Enter();
    Frame();
    ASSERT_EQ(TMessageSystem::Current()->state, TGameMessage::FLY_IN);
    Mouse(600, 500, true, true);
    Frame();
    Mouse(600, 500, false, false, true);
    Frame();
    EXPECT_EQ(TMessageSystem::Current(), nullptr);
    EXPECT_FALSE(TMessageSystem::InterruptGame());
    // The line is spoken (and the captain talks) only once the message is up: never here.
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    EXPECT_EQ(scene->captainBilgewindPlays, 0);
    EXPECT_EQ(scene->captainBilgewindFrame, 0);
}

TEST_F(GameSceneTest, CtrlZUndoesUnlessAMessageInterrupts) {
    EnterAndSkipGetReady();
    Drag(2, 7, 4, 7);  // the pink pair: (2, 7) slides right next to (7, 7) and clears both
    ASSERT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    DismissRequesters();  // the first match's achievement
    // The assertion below confirms that this message interrupts play, which is what should block
    // the undo.
    TMessageSystem::Create("Avast", "", true, false);
    Frame();
    ASSERT_TRUE(TMessageSystem::InterruptGame());
    CtrlZ();
    EXPECT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    TMessageSystem::Clear();
    CtrlZ();
    EXPECT_NE(scene->level->GetTile(G, 2, 7), nullptr);
    // Z alone is no shortcut.
    Drag(2, 7, 4, 7);
    platform->InjectKey(KEY_A + ('Z' - 'A'), true);
    Frame();
    platform->InjectKey(KEY_A + ('Z' - 'A'), false);
    EXPECT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
}

// The timer is stopped, stopped again after 3000 ms, and restarted after another 2000 ms. GetTimer
// has then moved by the whole 5000 ms. If the second stop had reset the moment of stopping, it
// would have moved by only 2000. The tolerance is 40 ms.
TEST_F(GameSceneTest, TheLevelTimerStandsStillWhileStopped) {
    EnterAndSkipGetReady();
    const int started = scene->level->GetTimer();
    TGameEventSystem::PushEvent(TGameEventStopLevelTimer::Create());
    Frame();
    ASSERT_TRUE(scene->timerStopped);
    // A second stop does not move the moment it stopped.
    platform->AdvanceClock(3000);
    TGameEventSystem::PushEvent(TGameEventStopLevelTimer::Create());
    platform->AdvanceClock(2000);
    TGameEventSystem::PushEvent(TGameEventRestartLevelTimer::Create());
    Frame();
    EXPECT_FALSE(scene->timerStopped);
    EXPECT_NEAR(scene->level->GetTimer() - started, 5000, 40);
    // A restart while running changes nothing.
    TGameEventSystem::PushEvent(TGameEventRestartLevelTimer::Create());
    Frame();
    EXPECT_NEAR(scene->level->GetTimer() - started, 5000, 40);
}

TEST_F(GameSceneTest, ShowsTheLevelNumberFromOne) {
    // Enter(2) opens the second level. Internally its index is 1, and it is shown counting from
    // one, as 2 of 2.
    Enter(2);
    EXPECT_EQ(scene->level->GetLevelIndex(), 1);
    EXPECT_EQ(scene->LevelNumberText(), "2 / 2");
}

TEST_F(GameSceneTest, ParShowsADashUntilSomeoneHasFinishedTheLevel) {
    EnterAndSkipGetReady();
    EXPECT_EQ(scene->score->parMovesString, "Moves: 0 / Par: -");
    TUserProfile* profile = TUserProfile::GetCurrent();
    ASSERT_NE(profile, nullptr);
    // A recorded score with 14 moves for this island and level makes 14 the par. The replay event
    // rebuilds the score line that shows it.
    profile->AddLevelScore(TGame::GetInstance().GetIslandName(), scene->level->GetLevelIndex(), 100,
                           5000, 14, 0, 0);
    TGameEventSystem::PushEvent(TGameEventReplayLevel::Create());
    Frame();
    EXPECT_EQ(scene->score->parMovesString, "Moves: 0 / Par: 14");
}

TEST_F(GameSceneTest, ACoinAtTheFarLeftPansFullyLeft) {
    TUtilApplication::Requires(TUtilApplication::SYS_SOUNDFX);
    EnterAndSkipGetReady();
    auto* mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
    ASSERT_NE(mixer, nullptr);
    const TSoundPtr coins = TBilgewindSoundManager::GetInstance().Sfx(SFX_COINS);
    ASSERT_NE(coins, nullptr);
    // A coin collected at x 0, the left edge of the board, must be panned to -1, the full left.
    TGameEventSystem::PushEvent(TGameEventCoinCollected::Create(0, 300));
    scene->ProcessEvents();
    EXPECT_EQ(scene->level->GetCoinsCollected(), 1);
    int found = 0;
    // The loop stops as soon as a channel is found. If no channel plays the coin sound, found
    // stays 0, which the assertion below catches.
    for (int channel = 1; channel < 4096 && found == 0; ++channel) {
        if (mixer->ChannelSound(channel) == coins) {
            found = channel;
        }
    }
    ASSERT_NE(found, 0);
    EXPECT_FLOAT_EQ(mixer->ChannelPan(found), -1.0f);
}

// Levels take seconds to a minute: the in-game tune runs on from level to level, also over a
// visit to the map between them, instead of starting again from its first bars.
TEST_F(GameSceneTest, TheNextLevelGoesOnWithTheTuneInsteadOfStartingItAgain) {
    TUtilApplication::Requires(TUtilApplication::SYS_SOUNDFX);
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    auto* mixer = dynamic_cast<TMixerAudio*>(&platform->Audio());
    ASSERT_NE(mixer, nullptr);
    EnterAndSkipGetReady(1);
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    const TMusicChannel* tune = sound.MusicChannel(MUSIC_INGAME);
    ASSERT_NE(tune, nullptr);
    // The channel number is kept so that later checks can prove the same channel, not a newly
    // started one, still carries the tune.
    const int channel = tune->channel;
    ASSERT_TRUE(mixer->ChannelPlaying(channel));

    // The next level from the level-complete requester.
    TGameEventSystem::PushEvent(TGameEventGoToNextLevel::Create());
    // Events are handled directly by the scene, without a full frame.
    scene->ProcessEvents();
    ASSERT_EQ(scene->level->GetLevelIndex(), 1);
    // A replay of it.
    TGameEventSystem::PushEvent(TGameEventReplayLevel::Create());
    scene->ProcessEvents();
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    // The channel is the same and the volume is full after both the next level and its replay, so
    // the tune was neither restarted nor faded.
    EXPECT_EQ(tune->channel, channel);
    EXPECT_EQ(tune->volume, tune->maxVol);

    // The map between two levels: its tune takes over, then the in-game tune comes back.
    scene->OnLeave();
    sound.PlayMapMusic();
    for (int i = 0; i < 120; ++i) {
        sound.Update();
        platform->AdvanceClock(1000.0 / 60.0);
    }
    EXPECT_EQ(tune->volume, 0.0f);
    EnterAndSkipGetReady(2);
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    // On the return, the in-game tune is back at full volume on its old channel and the map tune
    // is silent.
    EXPECT_EQ(tune->channel, channel) << "the in-game tune started again";
    EXPECT_TRUE(mixer->ChannelPlaying(channel));
    EXPECT_EQ(tune->volume, tune->maxVol);
    EXPECT_EQ(sound.MusicChannel(MUSIC_MAP)->volume, 0.0f);
}

TEST_F(GameSceneTest, LeavingForAScreenThisBuildLacksEndsTheGameCleanly) {
    EnterAndSkipGetReady();
    // With no map scene to go to, the event puts the app into leaving with no next scene, and the
    // frame must not throw.
    TGameEventSystem::PushEvent(TGameEventGoToMap::Create());
    EXPECT_NO_THROW(Frame());
    EXPECT_EQ(app->GetState(), TApplication::SCENE_LEAVING);
    EXPECT_EQ(app->GetNextScene(), nullptr);
}

TEST_F(GameSceneTest, EscapeDuringGetReadyOpensTheOptionsAndStopsTheClock) {
    Enter();
    Frame();
    ASSERT_TRUE(TMessageSystem::InterruptGame());
    platform->InjectKey(KEY_ESCAPE, true);
    Frame();
    platform->InjectKey(KEY_ESCAPE, false);
    ASSERT_TRUE(scene->optionsWindow->visible);
    // The timer stops only on the frame after the options window opens.
    Frame();
    EXPECT_TRUE(scene->timerStopped);
    // The options stay open for 120 frames. After OnOk restarts the timer, GetTimer has moved by
    // about 2000 ms, the length of the pause.
    const int started = scene->level->GetTimer();
    for (int i = 0; i < 120; ++i) {
        Frame();
    }
    scene->optionsWindow->OnOk();
    Frame();
    EXPECT_FALSE(scene->optionsWindow->visible);
    EXPECT_FALSE(scene->timerStopped);
    EXPECT_NEAR(scene->level->GetTimer() - started, 2000, 40);
}

// Losing focus follows the same order as Escape: the options open first, and the timer stops on
// the following frame.
TEST_F(GameSceneTest, LosingTheWindowFocusPausesLikeEscape) {
    EnterAndSkipGetReady();
    platform->InjectFocusLost();
    Frame();
    EXPECT_TRUE(scene->optionsWindow->visible);
    Frame();
    EXPECT_TRUE(scene->timerStopped);
}

TEST_F(GameSceneTest, TheUndoButtonDoesNothingWhileAMessageInterrupts) {
    EnterAndSkipGetReady();
    ASSERT_NE(scene->undo, nullptr);
    Drag(2, 7, 4, 7);
    ASSERT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    DismissRequesters();
    const float ux = float(scene->undo->rect.x + scene->undo->rect.w / 2);
    const float uy = float(scene->undo->rect.y + scene->undo->rect.h / 2);
    // The mouse moves onto the centre of the undo button, then presses and releases, with a frame
    // after each step and one extra frame for the click to take effect.
    auto clickUndo = [&] {
        Mouse(ux, uy, false);
        Frame();
        Mouse(ux, uy, true, true);
        Frame();
        Mouse(ux, uy, false, false, true);
        Frame();
        Frame();
    };
    TMessageSystem::Create("Avast", "", true, false);
    Frame();
    clickUndo();
    EXPECT_EQ(scene->level->GetTile(G, 2, 7), nullptr);
    TMessageSystem::Clear();
    clickUndo();
    EXPECT_NE(scene->level->GetTile(G, 2, 7), nullptr);
}

// The app registers a plain game scene named highscore so that leaving after Game Over has a
// target to name.
TEST_F(GameSceneTest, QuittingShowsGameOverRestoresTheAchievementsAndLeaves) {
    app->AddScene(std::make_unique<TSceneGame>(), "highscore");
    EnterAndSkipGetReady();
    TUserProfile* profile = TUserProfile::GetCurrent();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->achievements[0].reached, 0);
    Drag(2, 7, 4, 7);  // the very first match unlocks an achievement
    ASSERT_EQ(profile->achievements[0].reached, 1);
    // Up to five frames are allowed for the achievement requester to appear before it is accepted.
    for (int i = 0; i < 5 && scene->msgBox == nullptr; ++i) {
        Frame();
    }
    ASSERT_NE(scene->msgBox, nullptr);
    scene->msgBox->OnOk();
    Frame();
    scene->ShowOptionsWindow();
    Frame();
    // Setting clicked and calling Update presses the quit button and then the confirm button
    // directly, without mouse input.
    scene->optionsWindow->quit->clicked = true;
    scene->optionsWindow->Update();
    ASSERT_TRUE(scene->optionsWindow->areYouSure->visible);
    scene->optionsWindow->areYouSure->ok->clicked = true;
    scene->optionsWindow->Update();
    EXPECT_FALSE(scene->optionsWindow->visible);
    Frame();
    ASSERT_NE(TMessageSystem::Current(), nullptr);
    EXPECT_EQ(TMessageSystem::Current()->text, "Game Over");
    // What happened and where the voyage goes, on the panel the scene draws behind it.
    EXPECT_EQ(TMessageSystem::Current()->subText,
              "You ended the voyage at level 1. Your booty of " +
                  std::to_string(profile->GetScore()) + " goes to the Hall of Legends.");
    EXPECT_TRUE(TMessageSystem::Current()->onPanel);
    EXPECT_TRUE(TMessageSystem::InterruptGame());
    EXPECT_EQ(app->GetNextScene(), nullptr);
    // Up to 600 frames are allowed for the Game Over message to run its course and the next scene
    // to be chosen. By then the achievement gained in this game has been taken back.
    for (int i = 0; i < 600 && app->GetNextScene() == nullptr; ++i) {
        Frame();
    }
    ASSERT_NE(app->GetNextScene(), nullptr);
    EXPECT_EQ(app->GetNextScene()->name, "highscore");
    EXPECT_EQ(profile->achievements[0].reached, 0);
}

TEST_F(GameSceneTest, EveryStartOfALevelIsPostedToTheMetrics) {
    bilgewind_test::TTestHttpServer server;
    // A local HTTP server collects the metrics posts. The third field of each INIT_LEVEL form
    // names the level.
    TMetrics::Init({"http://" + server.Host(), "salt", 2000, 5000});
    TMetrics::SetEnabled(true);
    Enter(2);
    scene->level->Restart(false);
    // Metrics are switched off and reset to empty before the server stops and its requests are
    // read.
    TMetrics::SetEnabled(false);
    TMetrics::Init({});
    server.Stop();
    std::vector<std::string> posted;
    for (const auto& request : server.Requests()) {
        const auto parts = bilgewind_test::FormParts(request);
        if (parts.size() > 2 && parts[1].second == "INIT_LEVEL") {
            posted.push_back(parts[2].second);
        }
    }
    // Entering level 2 and restarting it posts the index 1 twice, once for each start.
    EXPECT_EQ(posted, (std::vector<std::string>{"level=1", "level=1"}));
}
}  // namespace
