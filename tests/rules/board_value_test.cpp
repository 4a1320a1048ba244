// The board as a value: boards that live side by side without disturbing each other, a
// whole level played in simulation without a trace outside the board, and the one reader
// of the move notation.
#include <gtest/gtest.h>

#include "app/byte_stream.h"
#include "app/game_event.h"
#include "board_fixture.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level_play.h"
#include "rules/silent_services.h"

namespace {
using S = TLevelStates;
// C, G and F are the coin, game and specials layer indices that TPlace entries and GetId take as
// their first argument.
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int F = TLevel::LAYER_SPECIALS;

// A skull with two pieces beside it, and a pair of pieces to slide elsewhere.
const std::vector<TPlace> SKULL_AND_PAIR = {
    {G, 5, 5, TTile::SKULL}, {G, 4, 5, 2}, {G, 6, 5, 2}, {G, 0, 0, 0}, {G, 9, 0, 0}};

// Each board runs on its own TSilentServices, so item delays, tiles and busy state must stay
// separate; the second half then plays a saved level through a TLevelPlay and checks that the
// fixture's level and the TGame singleton come out as they went in.
TEST_F(BoardTest, TwoBoardsDoNotDisturbEachOther) {
    TSilentServices silentA(1), silentB(2);
    TLevel a(silentA);
    TLevel b(silentB);
    BuildBoard(a, SKULL_AND_PAIR);
    BuildBoard(b, SKULL_AND_PAIR);

    // A blast pending on A does not make B busy, and B's Init does not cancel it.
    ASSERT_EQ(a.StartMove(TMove::Click(5, 5)), TLevel::MOVE_STARTED);
    // The skull click does not resolve at once: it queues its blast in itemDelays, and A stays
    // busy until that queue has run.
    ASSERT_FALSE(a.World().itemDelays.empty());
    // While A still has delays pending, any further move on A is refused with MOVE_BUSY, yet the
    // same slide on B starts normally.
    EXPECT_EQ(a.StartMove(TMove::Slide(0, 0, S::DIR_RIGHT)), TLevel::MOVE_BUSY);
    EXPECT_EQ(b.StartMove(TMove::Slide(0, 0, S::DIR_RIGHT)), TLevel::MOVE_STARTED);
    ASSERT_TRUE(b.RunUntilSettled());
    // Rebuilding B runs its Init while A's blast is still pending; A's queue must still hold 3
    // entries, which fits the skull plus its two neighbours at (4,5) and (6,5).
    BuildBoard(b, SKULL_AND_PAIR);
    EXPECT_EQ(a.World().itemDelays.size(), 3u);
    ASSERT_TRUE(a.RunUntilSettled());
    // Once A settles, both pieces beside its skull are gone, while the freshly rebuilt B still has
    // piece 2 at (4,5).
    EXPECT_EQ(a.GetId(G, 4, 5), -1);
    EXPECT_EQ(a.GetId(G, 6, 5), -1);
    EXPECT_EQ(b.GetId(G, 4, 5), 2);

    // The game's board keeps its coin, its monkey's banana, its panel and the game state
    // while a level is played in a TLevelPlay beside it.
    Build({{G, 0, 0, 0}, {G, 9, 0, 0}, {C, 3, 0, TTile::COIN}});
    Play(0, 0, S::DIR_RIGHT);
    TBanana::Create(level->World(), 300, 300, 0, 0, {});
    const size_t coins = TCoin::Count(level->World());
    ASSERT_GT(coins, 0u);
    // The singleton is set to a known set and level so the checks after the nested play can tell
    // whether it wrote through to TGame.
    TGame::GetInstance().SetCurrentLevelset("game.cbl");
    TGame::GetInstance().SetCurrentLevel(3);
    const std::string path = MakeTempDir("beside") + "/set.cbl";
    // source reuses silentA only to hold tiles; WriteLevelSet saves it as the single level of the
    // island "Beside".
    TLevel source(silentA);
    BuildBoard(source, SKULL_AND_PAIR);
    ASSERT_TRUE(WriteLevelSet(path, "Beside", {&source}));
    {
        TLevelPlay play;
        std::string error;
        ASSERT_TRUE(OpenLevelPlay(play, path, 0, error)) << error;
        std::string why;
        // "0,0,R" is the text TMove::Parse reads as a slide of the tile at (0,0) to the right.
        EXPECT_EQ(play.Play("0,0,R", why), TLevelPlay::PLAY_OK) << why;
    }
    // Each check compares with a value taken before the nested play: the coin count saved above,
    // the single banana created above, the fixture's own panel, and the set and level given to
    // TGame.
    EXPECT_EQ(TCoin::Count(level->World()), coins);
    EXPECT_EQ(TBanana::Count(level->World()), 1u);
    EXPECT_EQ(level->World().scorePanel, panel.get());
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevelset(), "game.cbl");
    EXPECT_EQ(TGame::GetInstance().currentLevel, 3);
}

// A whole level is loaded and played to completion on a board with TSilentServices, and each piece
// of global state the real game uses is compared with a snapshot taken beforehand.
TEST_F(BoardTest, LevelPlayedSilentlyLeavesNoTraceOutsideTheBoard) {
    // A player with a saved profile, an event waiting in the queue, a message on screen and
    // the game's random numbers seeded.
    TUserProfile::Reset();
    // The override points the profile at a temporary directory, so Save writes there and the file
    // can be read back byte for byte after the run.
    TSystemFullaccess::SetOverride(MakeTempDir("silent-profile"));
    TUserProfile::AddNewUser().name = "Anne";
    ASSERT_TRUE(TUserProfile::Save());
    std::string profileBefore;
    ASSERT_TRUE(ReadFile(TUserProfile::GetFilename(), profileBefore));
    const std::string achievementsBefore = TGameServices::GetInstance().AchievementsSerialize();
    // A queued event, a message on screen and the TGame position are put in place so that a silent
    // run which consumed, cleared or moved them would be caught by the checks at the end.
    TGameEventSystem::PushEvent(TGameEventFlashPlayfield::Create());
    TMessageSystem::Create("on screen", "", false, false);
    TGame::GetInstance().SetCurrentLevelset("game.cbl");
    TGame::GetInstance().SetCurrentLevel(0);
    platform->SeedRnd(99);

    // A level with a coin, a golden field, a monkey pair, a skull blast and a hint tile.
    const std::string path = MakeTempDir("silent-level") + "/set.cbl";
    {
        // The writer services and the source board exist only to save the level file; the braces
        // drop them before the silent run begins.
        TSilentServices writer;
        TLevel source(writer);
        BuildBoard(source, {{G, 0, 0, 0},
                            {G, 9, 0, 0},
                            {C, 3, 0, TTile::COIN},
                            {F, 9, 0, TTile::GOLDEN_FIELD},
                            {G, 0, 3, TTile::MOVABLE_BLOCK},
                            {G, 2, 3, TTile::MONKEY_TILE},
                            {G, 4, 3, TTile::MONKEY_TILE},
                            {G, 5, 7, TTile::SKULL},
                            {G, 4, 7, 2},
                            {G, 6, 7, 2},
                            {G, 0, 9, TTile::HINT_TILE, "hint1"}});
        ASSERT_TRUE(WriteLevelSet(path, "Quiet Isle", {&source}));
    }
    TSilentServices silent(5);
    std::vector<int> events;
    // The callback records the id of each event handed to the silent services, so the completion
    // and banana events can be counted here while the global queue is checked separately.
    silent.onEvent = [&events](TGameEventPtr event) { events.push_back(event->id); };
    TLevel board(silent);
    // The silent game's own TGame gets the new set and level 0; the global TGame stays on
    // "game.cbl" and level 0, as checked below.
    silent.Game().SetCurrentLevelset(path);
    board.SetLevelSet(ReadLevelSetToPlay(path));
    silent.Game().SetCurrentLevel(0);
    ASSERT_TRUE(board.InitAndLoad(0, true, true));
    // Two slides, then a click on the skull at (5,7) and a click on the hint tile at (0,9); each
    // must start and then settle before the next move.
    for (const char* text : {"0,0,R", "0,3,R", "5,7", "0,9"}) {
        TMove move;
        ASSERT_TRUE(TMove::Parse(text, move)) << text;
        ASSERT_EQ(board.StartMove(move), TLevel::MOVE_STARTED) << text;
        ASSERT_TRUE(board.RunUntilSettled()) << text;
    }
    EXPECT_TRUE(board.IsBoardClear());
    // The monkey runs its course and the uncaught coin and bananas fade; then it finishes.
    for (int frame = 0; frame < 2000 && silent.Game().currentLevel == 0; ++frame) {
        board.Update();
        board.UpdateScore();
    }
    EXPECT_EQ(silent.Game().currentLevel, 1);
    EXPECT_EQ(silent.Game().GetIslandName(), "Quiet Isle");
    EXPECT_EQ(std::count(events.begin(), events.end(), TGameEvent::LEVEL_COMPLETED), 1);
    EXPECT_GT(std::count(events.begin(), events.end(), TGameEvent::BANANA_LAUNCHED), 0);
    // Only the two slides count: the skull click and the hint click add nothing to the move count.
    EXPECT_EQ(board.GetMoves(), 2);  // clicks are not moves
    // No coin is ever caught, so the collected count stays at 0.
    EXPECT_EQ(board.GetCoinsCollected(), 0);

    std::string profileAfter;
    ASSERT_TRUE(ReadFile(TUserProfile::GetFilename(), profileAfter));
    EXPECT_EQ(profileAfter, profileBefore);
    // The real profile gets no score for "Quiet Isle" level 0, and tutorialSmashHint is still
    // non-zero after the skull blast.
    EXPECT_EQ(TUserProfile::GetCurrent()->GetGameScore("Quiet Isle", 0), 0);
    EXPECT_NE(TUserProfile::GetCurrent()->tutorialSmashHint, 0);
    EXPECT_EQ(TGameServices::GetInstance().AchievementsSerialize(), achievementsBefore);
    // The global queue holds only the flash event pushed before the run, so the completion and
    // banana events went to onEvent alone.
    ASSERT_EQ(TGameEventSystem::Count(), 1u);
    EXPECT_EQ(TGameEventSystem::PullEvent()->id, TGameEvent::FLASH_PLAYFIELD);
    EXPECT_EQ(TMessageSystem::Count(), 1u);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevelset(), "game.cbl");
    EXPECT_EQ(TGame::GetInstance().currentLevel, 0);
    // Eight numbers are drawn, the generator is reseeded with 99, and the same eight must come out
    // again; that holds only if the silent run drew nothing from platform->Rand after the earlier
    // SeedRnd(99).
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) {
        drawn.push_back(platform->Rand(0, 1000000));
    }
    platform->SeedRnd(99);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(platform->Rand(0, 1000000), drawn[size_t(i)]) << i;
    }
    // Dropping the profile and the directory override keeps this temporary profile away from later
    // tests.
    TUserProfile::Reset();
    TSystemFullaccess::Reset();
}

// Pointer services that count every question about the mouse and the pointer.
class TInputWatch : public TPointerServices {
  public:
    float MouseX() override { return Asked(100); }
    float MouseY() override { return Asked(140); }
    bool MouseHit() override { return Asked(0) != 0; }
    bool MouseDown() override { return Asked(0) != 0; }
    bool MouseUp() override { return Asked(0) != 0; }
    void ShowPointer() override { Asked(0); }
    void HidePointer() override { Asked(0); }
    bool PointerTouches(const TDrawnImage&) override { return Asked(0) != 0; }
    int asked = 0;

  private:
    // Every override goes through Asked, which bumps asked and hands back a fixed answer: the
    // mouse at (100, 140), no button, no pointer touch.
    float Asked(float answer) {
        ++asked;
        return answer;
    }
};

// The same three moves run twice, first with no player and then with a TBoardPointer as the
// player; watch.asked must stay at zero only in the first run.
TEST_F(BoardTest, BoardDrivenFromCodeNeverAsksForTheMouse) {
    const std::vector<TPlace> places = {{G, 0, 0, 0},
                                        {G, 9, 0, 0},
                                        {C, 4, 0, TTile::COIN},
                                        {G, 0, 3, TTile::MOVABLE_BLOCK},
                                        {G, 2, 3, TTile::MONKEY_TILE},
                                        {G, 4, 3, TTile::MONKEY_TILE},
                                        {G, 5, 5, TTile::HAMMER},
                                        {G, 7, 7, 4},
                                        {G, 7, 8, 6}};
    for (bool byHand : {false, true}) {
        TSilentServices silent;
        TInputWatch watch;
        TLevel board(silent);
        TBoardPointer hand(watch);
        if (byHand) {
            board.SetPlayer(&hand);  // played by hand: the mouse is asked
        }
        BuildBoard(board, places);
        for (const TMove& move : {TMove::Slide(0, 0, S::DIR_RIGHT),
                                  TMove::Slide(0, 3, S::DIR_RIGHT), TMove::UseItem(5, 5, 7, 7)}) {
            ASSERT_EQ(board.StartMove(move), TLevel::MOVE_STARTED) << move.ToString();
            ASSERT_TRUE(board.RunUntilSettled());
        }
        for (int frame = 0; frame < 1000; ++frame) {  // the monkey's run and the coin's flight
            board.Update();
        }
        EXPECT_EQ(board.GetId(G, 7, 7), -1);
        // The mouse was asked at least once exactly when the board was played by hand.
        EXPECT_EQ(watch.asked > 0, byHand);
    }
}

// Two TLevel objects built from the same places must capture equal states and give equal hashes;
// then a changed hint key, parrot, combo counter or score must each change both the hash and the
// captured state.
TEST_F(BoardTest, EqualPositionsHashEqualWhereverTheyLive) {
    TSilentServices silent;
    TLevel other(silent);
    const std::vector<TPlace> places = {{G, 0, 0, 0},
                                        {G, 9, 0, 0},
                                        {F, 3, 3, TTile::ICE},
                                        {G, 3, 3, 5},
                                        {G, 7, 7, TTile::HINT_TILE, "k"}};
    Build(places);
    BuildBoard(other, places);
    EXPECT_EQ(level->CaptureState(), other.CaptureState());
    EXPECT_EQ(level->Hash(), other.Hash());
    // The hint key, the parrot, the combo and the score are part of the position.
    const uint64_t same = other.Hash();
    other.GetTile(G, 7, 7)->locaKey = "j";
    EXPECT_NE(other.Hash(), same);
    // The key is put back to "k" so that, from here on, each pass differs from same only by its
    // own change.
    other.GetTile(G, 7, 7)->locaKey = "k";
    for (auto change :
         std::vector<std::function<void(TLevel&)>>{[](TLevel& l) { l.SetParrot(true); },
                                                   [](TLevel& l) {
                                                       // The combo counter is reached only through the
                                                       // captured state: copy it, change the field and
                                                       // restore it into the board.
                                                       TBoardState combo = l.CaptureState();
                                                       combo.comboCounter = 2;
                                                       l.RestoreState(combo);
                                                   },
                                                   [](TLevel& l) { l.AddScore(10); }}) {
        // The board is rebuilt on every pass so that exactly one change separates it from same.
        BuildBoard(other, places);
        change(other);
        EXPECT_NE(other.Hash(), same);
        EXPECT_FALSE(other.CaptureState() == level->CaptureState());
    }
}

// Parse takes exactly three forms: "x,y,D" with D an uppercase R, U, L or D for a slide, "x,y" for
// a click, and "x,y>tx,ty" for an item; lowercase directions, a trailing comma, a semicolon,
// letters, a half item move, an empty string and words are refused.
TEST(MoveNotation, ReadsTheThreeKindsAndNothingElse) {
    const struct {
        const char* text;
        bool valid;
        TMove move;
    } cases[] = {
        {"3,4,R", true, TMove::Slide(3, 4, S::DIR_RIGHT)},
        {"0,9,U", true, TMove::Slide(0, 9, S::DIR_UP)},
        {"9,0,L", true, TMove::Slide(9, 0, S::DIR_LEFT)},
        {"2,2,D", true, TMove::Slide(2, 2, S::DIR_DOWN)},
        {"5,7", true, TMove::Click(5, 7)},
        {"1,2>3,4", true, TMove::UseItem(1, 2, 3, 4)},
        {"3,4,X", false, {}},
        {"3,4,r", false, {}},
        {"3,4,", false, {}},
        {"3;4", false, {}},
        {"a,b", false, {}},
        {"1,2>3", false, {}},
        {">3,4", false, {}},
        {"", false, {}},
        {"undo", false, {}},
    };
    for (const auto& c : cases) {
        // The sentinel Click(-7, -7) shows that a refused parse leaves the output as it was and a
        // good one overwrites it; valid text must also come back unchanged from ToString.
        TMove move = TMove::Click(-7, -7);
        EXPECT_EQ(TMove::Parse(c.text, move), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(move, c.move) << c.text;
            EXPECT_EQ(move.ToString(), c.text);
        } else {
            EXPECT_EQ(move, TMove::Click(-7, -7)) << c.text;
        }
    }
}

}  // namespace
