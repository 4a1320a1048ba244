/*
 * Runs the play screen: OnEnter starts the subsystems it needs, loads the artwork while noting
 * missing files, builds the level with its view and mouse player, and hands it the level set;
 * OnLeave tears these down in dependency order. Each Update handles keys, drains the game event
 * queue, where board events become sounds, flashes, captain animations, timer pauses or scene
 * changes, then advances the level only while no requester, interrupting message or options window
 * is up. Render layers the backdrop, board, texts, buttons, a darkening overlay, the flash and
 * widgets, with the pointer drawn last.
 */
#include "scenes/game_scene.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "app/application.h"
#include "app/game_config.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "game/particle_system.h"
#include "game/score.h"
#include "level_files/level_set_files.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "rules/explosion.h"
#include "rules/game.h"
#include "rules/hint_arrow.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/tile.h"
#include "scenes/captain_counsel.h"
#include "text/game_fonts.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// The board's area on the screen, for the flash.
constexpr float kPlayfieldX = 47, kPlayfieldY = 122, kPlayfieldSize = 380;

// Without the tile pictures the level could not be played at all: plain squares, one colour
// per kind, stand in for them.
TImagePtr StandInTiles() {
    // One 36-pixel square per tile kind side by side in a strip, later cut into NO_TILES frames of
    // 36 by 36.
    auto strip = std::make_shared<TPixmap>(36 * TTile::NO_TILES, 36);
    for (int n = 0; n < TTile::NO_TILES; ++n) {
        // Each channel stays within 60 to 249; kind 1 gives 127, 191, 89 and kind 3 gives 71, 73,
        // 147.
        const uint8_t r = uint8_t(60 + (n * 67) % 190);
        const uint8_t g = uint8_t(60 + (n * 131) % 190);
        const uint8_t b = uint8_t(60 + (n * 29) % 190);
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 36; ++x) {
                uint8_t* p = strip->At(n * 36 + x, y);
                // A 2-pixel border at half brightness separates neighbouring squares: a channel of
                // 127 becomes 63 there.
                const bool edge = x < 2 || y < 2 || x > 33 || y > 33;
                p[0] = edge ? uint8_t(r / 2) : r;
                p[1] = edge ? uint8_t(g / 2) : g;
                p[2] = edge ? uint8_t(b / 2) : b;
                p[3] = 255;
            }
        }
    }
    return Platform().CreateImageFromPixmap(strip, 36, 36, TTile::NO_TILES);
}

bool SoundStarted() {
    return TUtilApplication::IsStarted(TUtilApplication::SYS_SOUNDFX);
}
}  // namespace

TSceneGame::TSceneGame() = default;
TSceneGame::~TSceneGame() = default;

void TSceneGame::GoToScene(const std::string& sceneName) {
    TApplication& app = TApplication::GetInstance();
    if (app.FindScene(sceneName) == nullptr) {
        std::cerr << "Captain Bilgewind: the \"" << sceneName
                  << "\" screen is not part of this build; the game ends here.\n";
        app.Leave();
        return;
    }
    app.SetNextScene(sceneName);
}

bool TSceneGame::MessageInterrupts() {
    return TMessageSystem::InterruptGame();
}

// More than one frame loads a strip of cells of the given size; a failed load is recorded by file
// name and returns an empty pointer, which callers check before drawing.
TImagePtr TSceneGame::LoadArtwork(const std::string& file, int frames, int cellWidth,
                                  int cellHeight) {
    TPlatform& platform = Platform();
    TImagePtr image = frames > 1 ? platform.LoadAnimImage(file, cellWidth, cellHeight, 0, frames)
                                 : platform.LoadImage(file);
    if (!image) {
        missingArtwork.push_back(file);
    }
    return image;
}

int TSceneGame::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_PARTICLE_SYSTEM);
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_MESSAGE);
    TUtilApplication::Requires(TUtilApplication::SYS_EVENT);
    TUtilApplication::Requires(TUtilApplication::SYS_TILES);

    // The score must exist before the level, since CreateLevel hands the level a pointer to it.
    score = std::make_unique<TScore>();
    TMessageSystem::Clear();

    TPlatform& platform = Platform();
    missingArtwork.clear();
    // AutoMidHandle is on only while the parrot through the explosion are loaded; every other
    // picture keeps it off.
    platform.AutoMidHandle(false);
    bootyImg = LoadArtwork("gfx/ingame/booty.png");
    gui = LoadArtwork("gfx/ingame/interface.png");
    background = LoadArtwork("gfx/background/bg001.png");
    tiles = LoadArtwork("gfx/ingame/tiles.png", TTile::NO_TILES, 36, 36);
    if (!tiles) {
        tiles = StandInTiles();
    }
    captainBilgewind = LoadArtwork("gfx/ingame/bilgewind.png", 25, 107, 107);
    hoverBox = LoadArtwork("gfx/ingame/itemrollover.png");
    arrows = LoadArtwork("gfx/ingame/arrows.png", 4, 38, 38);
    monkey = LoadArtwork("gfx/ingame/monkey.png", 20, 90, 140);
    monkeyShadow = LoadArtwork("gfx/ingame/monkey_shadow.png");
    platform.AutoMidHandle(true);
    parrotImg = LoadArtwork("gfx/ingame/parrot.png");
    coinsImg = LoadArtwork("gfx/ingame/coins.png", 32, 39, 39);
    banana = LoadArtwork("gfx/ingame/banana.png");
    teleporterImg = LoadArtwork("gfx/ingame/transporter.png", 32, 48, 48);
    sparksImg = LoadArtwork("gfx/ingame/sparks.png", 16, 128, 128);
    explosionImg = LoadArtwork("gfx/ingame/explosion.png", 24, 148, 148);
    platform.AutoMidHandle(false);
    hintArrow = LoadArtwork("gfx/ingame/hintarrow.png");

    CreateButtons();

    gameFonts = &TGameFonts::GetInstance();
    // Events left over from an earlier visit are dropped before the new level can push its own.
    TGameEventSystem::Reset();

    // Created only after the artwork is loaded, since CreateLevel gives the view those images.
    level = CreateLevel();
    level->World().editorMode = false;
    // Whoever sent us here set the level set and level; the set is read here, once a visit.
    HandLevelSet();
    // The level is loaded only after HandLevelSet has given the board its set.
    level->InitAndLoad(TGame::GetInstance().GetCurrentLevel(), true, true);
    const TGameConfig& config = TGameConfig::GetInstance();
    counsel = std::make_unique<TCaptainCounsel>(config.GetHintPrice(), config.GetHintSeconds());

    state = STATE_RUNNING;
    CreateOptionsWindow();
    // Starting at full interrupt alpha makes the screen fade up from dark as Render lowers it.
    interruptAlpha = INTERRUPT_MAX_ALPHA;
    score->SetParrotImage(parrotImg);
    if (TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM)) {
        TParticleSystem::GetInstance().AddBackgroundEffects(TParticleSystem::KIDS_ISLAND);
    }
    TGameServices::GetInstance().PlayIngameMusic();
    timerStopped = false;
    pauseTimer = 0;
    flashPlayfieldValue = 0;
    captainBilgewindFrame = 0;
    captainBilgewindPlays = 0;
    pointer = &TPointer::GetInstance();
    // Set to -1 before UpdateCursorLevel, so the board id stored from a previous visit is not
    // reused.
    cursorLevel = -1;
    UpdateCursorLevel();

    std::string missing;
    for (const std::string& file : missingArtwork) {
        // insert(...).second is true only the first time a file is seen this run: missing a and b
        // on the first visit prints "a, b"; a later visit missing a again prints nothing.
        if (reportedMissing.insert(file).second) {
            missing += (missing.empty() ? "" : ", ") + file;
        }
    }
    if (!missing.empty()) {
        std::cerr << "Captain Bilgewind: playing without these pictures: " << missing << "\n";
    }
    return 0;
}

void TSceneGame::HandLevelSet() {
    TGame& game = TGame::GetInstance();
    std::shared_ptr<const TLevelSetContents> set = ReadLevelSetToPlay(game.GetCurrentLevelset());
    // Without a readable header the island name and level count keep their earlier values; the
    // set, even if empty, is still handed to the level.
    if (set && set->HeaderRead()) {
        game.SetIslandName(set->islandName);
        game.SetLevelsCount(int(set->records.size()));
    }
    level->SetLevelSet(std::move(set));
}

std::unique_ptr<TLevel> TSceneGame::CreateLevel() {
    boardView.SetTilesImage(tiles);
    boardView.SetHoverBoxImage(hoverBox);
    boardView.SetArrowImage(arrows);
    boardView.SetHintArrowImage(hintArrow);
    boardView.SetMonkeyImage(monkey, monkeyShadow);
    boardView.SetBananaImage(banana);
    boardView.SetCoinsImage(coinsImg);
    boardView.SetTeleporterImage(teleporterImg);
    boardView.SetSparksImage(sparksImg);
    boardView.SetExplosionImage(explosionImg);
    // The view gets every picture before it attaches to the new board; the board gets the scene's
    // score and mouse player as raw pointers, so both must outlive it.
    auto board = std::make_unique<TLevel>(TGameServices::GetInstance());
    boardView.Attach(*board);
    boardPointer.SetBananaImage(banana);
    board->SetScore(score.get());
    board->SetPlayer(&boardPointer);
    board->SetLevelInitListener(
        [](int levelIndex) { TMetrics::Add("INIT_LEVEL", "level=" + std::to_string(levelIndex)); });
    return board;
}

// Teardown order matters: the counsel first, then the widgets, then the level before the score it
// points to, and the artwork last.
int TSceneGame::OnLeave() {
    counsel.reset();  // withdraws its question; the search thread ends with it
    DestroyWidgets();
    level.reset();  // its world (actors, sprites, hint arrows) goes with it
    score.reset();
    DropArtwork();
    gameFonts = nullptr;
    return 0;
}

void TSceneGame::DropArtwork() {
    for (TImagePtr* image : {&tiles, &hoverBox, &arrows, &background, &gui, &monkey, &monkeyShadow,
                             &banana, &coinsImg, &teleporterImg, &sparksImg, &explosionImg,
                             &bootyImg, &captainBilgewind, &parrotImg, &hintArrow}) {
        image->reset();
    }
    // The view is replaced by a fresh one so it keeps no reference to the released images.
    boardView = TBoardView();
    boardPointer.SetBananaImage(nullptr);
}

int TSceneGame::Update() {
    TPlatform& platform = Platform();
    // Escape reaches the scene only when the scene takes it and the board cursor does not use it
    // for a pick.
    if (EscapeForScene() && platform.KeyHit(KEY_ESCAPE) != 0 && !CursorTakesEscape()) {
        OnEscape();
    }
    HandleShortcuts();

    ProcessEvents();

    // Play pauses while a requester, an interrupting message or the options window is up, and only
    // the requester advances then; the score, explosions and hint arrows below update either way.
    if (msgBox == nullptr) {
        if (!MessageInterrupts() && !OptionsWindowVisible()) {
            level->Update();
        }
    } else {
        UpdateRequester();
    }
    if (counsel) {
        counsel->Update(*level);
    }

    score->Update();
    level->UpdateScore();
    TLQExplosion::UpdateAll(level->World());
    THintArrow::UpdateAll(level->World());

    UpdateWidgets();

    if (flashPlayfieldValue > 0) {
        // At 0.05 per update, a flash set to 1 is gone after 20 updates.
        flashPlayfieldValue -= FLASH_SPEED;
    }
    if (captainBilgewindPlays > 0) {
        // Half a frame per update runs the 25 frames in 50 updates per play; subtracting 25 rather
        // than resetting keeps the fraction.
        captainBilgewindFrame += 0.5f;
        if (captainBilgewindFrame >= 25) {
            captainBilgewindFrame -= 25;
            captainBilgewindPlays -= 1;
        }
    }

    TMessageSystem::Update();
    if (TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM)) {
        TParticleSystem::GetInstance().Update();
    }
    if (SoundStarted()) {
        TBilgewindSoundManager::GetInstance().Update();
    }
    return 0;
}

bool TSceneGame::UndoAllowed() const {
    return msgBox == nullptr && !MessageInterrupts() && !OptionsWindowVisible() &&
           state == STATE_RUNNING;
}

void TSceneGame::HandleShortcuts() {
    TPlatform& platform = Platform();
    HandleBoardKeys();
    // A player who switches to another window has stepped away: pause as Escape does, so
    // the level timer stops.
    if (platform.FocusLost() && msgBox == nullptr && !OptionsWindowVisible() &&
        state == STATE_RUNNING) {
        pointer->Show();
        ShowOptionsWindow();
    }
}

void TSceneGame::ProcessEvents() {
    // The handler returns true for an event it consumed and false for one it does not handle now,
    // as with a level completion while a requester is visible.
    TGameEventSystem::Process([this](TGameEvent& event) {
        switch (event.id) {
            case TGameEvent::REQUESTER:
                return OnOpenRequester(event);
            case TGameEvent::COIN_COLLECTED:
            case TGameEvent::BANANA_COLLECTED:
            case TGameEvent::BANANA_LAUNCHED:
            case TGameEvent::ADD_SCORE:
                level->HandleActorEvent(event);
                return true;
            case TGameEvent::LEVEL_COMPLETED:
                // An announcement still on screen is read first, not replaced.
                if (RequesterVisible()) {
                    return false;
                }
                OnLevelCompleted(event);
                TGameServices::GetInstance().PlaySfx("vlaughter.ogg");
                // The talk event for one loop plays the captain's animation once along with the
                // sound.
                TGameEventSystem::PushEvent(TGameEventTalk::Create(1));
                return true;
            case TGameEvent::GO_TO_NEXT_LEVEL:
                OnGoToNextLevel(event);
                return true;
            case TGameEvent::TALK:
                // Each talk event adds its loops to the count that Update runs down.
                captainBilgewindPlays += static_cast<TGameEventTalk&>(event).loop;
                return true;
            case TGameEvent::FLASH_PLAYFIELD:
                FlashPlayfield();
                TGameServices::GetInstance().PlaySfx("flash.ogg");
                return true;
            case TGameEvent::REPLAY_LEVEL:
                TGameServices::GetInstance().PlaySfx("recolour_brush.ogg");
                level->Restart(true);
                FlashPlayfield();
                captainBilgewindPlays += 1;
                if (counsel) {
                    counsel->NewAttempt();
                }
                return true;
            case TGameEvent::GO_TO_MAP:
                OnGoToMap(event);
                return true;
            case TGameEvent::GAME_OVER:
                return OnGameOver(event);
            case TGameEvent::LEAVE_GAME:
                OnLeaveGame(event);
                return true;
            case TGameEvent::HINT_ARROW: {
                auto& hint = static_cast<TGameEventHintArrow&>(event);
                // The arrow expires at the current time plus its duration; when tied to a tile,
                // the tile keeps the arrow.
                THintArrow* arrow =
                    THintArrow::Add(level->World(), hint.X, hint.Y,
                                    TGameServices::GetInstance().Millisecs() + hint.duration);
                if (hint.connectedTile != nullptr) {
                    hint.connectedTile->hintArrow = arrow;
                }
                return true;
            }
            case TGameEvent::GET_READY_VOICEOVER:
                level->CreateGetReadyMessageVoiceOver();
                return true;
            case TGameEvent::STOP_LEVEL_TIMER:
                // Only the first stop records when the pause began; repeated stops keep the
                // earlier time.
                if (!timerStopped) {
                    pauseTimer = TGameServices::GetInstance().Millisecs();
                    timerStopped = true;
                }
                return true;
            case TGameEvent::RESTART_LEVEL_TIMER:
                if (timerStopped) {
                    timerStopped = false;
                    // The level timer is pushed back by the paused span: stopped at 10000 ms and
                    // resumed at 13500 ms shifts it by 3500.
                    level->ShiftTimer(TGameServices::GetInstance().Millisecs() - pauseTimer);
                }
                return true;
            default:
                return true;
        }
    });
}

void TSceneGame::OnGoToNextLevel(TGameEvent&) {
    level->CompleteAndGoToNextLevel();
    FlashPlayfield();
    captainBilgewindPlays += 1;
}

void TSceneGame::OnGoToMap(TGameEvent&) {
    GoToScene("map");
}

void TSceneGame::OnLeaveGame(TGameEvent&) {
    level->ResetAchievements();
    GoToScene("highscore");
}

std::string TSceneGame::LevelNumberText() const {
    // Index 0 in a 12-level set reads "1 / 12".
    return std::to_string(level->GetLevelIndex() + 1) + " / " +
           std::to_string(TGame::GetInstance().GetLevelsCount());
}

void TSceneGame::FlashPlayfield() {
    flashPlayfieldValue = 1;
}

void TSceneGame::RenderFlashedPlayfield() {
    // Calm motion leaves out the white flash; the pause it makes still runs its course.
    if (flashPlayfieldValue <= 0 || TGameServices::GetInstance().CalmMotion()) {
        return;
    }
    TPlatform& platform = Platform();
    platform.SetAlpha(std::min(flashPlayfieldValue, 1.0f));
    platform.SetColor(255, 255, 255);
    platform.DrawRect(kPlayfieldX, kPlayfieldY, kPlayfieldSize, kPlayfieldSize);
    platform.SetAlpha(1);
}

TPlatform& TSceneGame::BeginFrameDrawing() {
    TPlatform& platform = Platform();
    platform.SetBlend(BLEND_ALPHA);
    platform.SetAlpha(1);
    platform.SetColor(255, 255, 255);
    platform.SetRotation(0);
    platform.SetScale(1, 1);
    return platform;
}

int TSceneGame::Render() {
    // Draw order sets the layering: backdrop and its particles, score, monkey, then the interface
    // frame over them, the captain, the board and the hint.
    TPlatform& platform = BeginFrameDrawing();
    const bool particles = TUtilApplication::IsStarted(TUtilApplication::SYS_PARTICLE_SYSTEM);

    if (background) {
        platform.DrawImage(*background, 156, 0);
    }
    if (particles) {
        TParticleSystem::GetInstance().Render(TParticleSystem::MGR_BACKGROUND);
    }
    score->Render();
    boardView.RenderMonkey(*level);

    if (gui) {
        platform.DrawImage(*gui, 0, 0);
    }
    if (captainBilgewind) {
        // The captain bobs 1.5 pixels around y = -1 on a sine of hundredths of a second, one cycle
        // every 360 of them, or 3.6 seconds; calm motion holds y = -1.
        const int t = platform.Millisecs() / 10;
        const float bob = TGameServices::GetInstance().CalmMotion()
                              ? -1.0f
                              : -1.0f + 1.5f * std::sin(float(t) * kPi / 180.0f);
        // The fractional animation frame is truncated to pick the cell.
        platform.DrawImage(*captainBilgewind, 190, bob, int(captainBilgewindFrame));
    }

    // The board's explosion sprites are drawn with it.
    boardView.Render(*level, &boardPointer);
    if (counsel) {
        counsel->RenderHint();
    }
    RenderBoardCursor();

    const TGame& game = TGame::GetInstance();
    const TGameFont& font = *gameFonts->text;
    font.Draw(game.GetIslandName(), 138, 524);
    font.Draw(LevelNumberText(), 203, 553);

    if (particles) {
        TParticleSystem::GetInstance().Render(TParticleSystem::MGR_FOREGROUND);
    }
    RenderButtons();
    boardView.RenderBananas(*level);
    boardView.RenderHintArrows(*level);
    if (counsel) {
        counsel->RenderThinking(*gameFonts->small);
    }
    RenderTooltips();

    const bool interrupted = MessageInterrupts();
    // The overlay is still drawn while interruptAlpha is above 0 so it can finish fading, and it
    // holds still during a flash; with nothing interrupting it drops 0.05 per frame, clearing from
    // 0.7 in 14 frames, otherwise it climbs back toward 0.7.
    if (msgBox != nullptr || interruptAlpha > 0 || interrupted) {
        if (flashPlayfieldValue <= 0) {
            if (msgBox == nullptr && !interrupted) {
                interruptAlpha -= INTERRUPT_ALPHA_SPEED;
            } else if (interruptAlpha < INTERRUPT_MAX_ALPHA) {
                interruptAlpha += INTERRUPT_ALPHA_SPEED;
            }
        }
        platform.SetColor(0, 0, 0);
        // The fade can step below 0, so the value is clamped before drawing.
        platform.SetAlpha(std::clamp(interruptAlpha, 0.0f, 1.0f));
        platform.DrawRect(0, 0, 800, 600);
        platform.SetColor(255, 255, 255);
        platform.SetAlpha(1);
    }
    // The flash, game-over panel and messages sit above the overlay; widgets and the pointer come
    // last, on top.
    RenderFlashedPlayfield();
    RenderGameOverPanel();
    TMessageSystem::Render();

    RenderWidgets();
    pointer->Render();
    return 0;
}
