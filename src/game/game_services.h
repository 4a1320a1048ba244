// The board's door to services that other parts of the game provide: sounds, texts, the
// player's profile, achievements, particle effects and the mouse. The rules call only
// these, so they run the same in the game, in the tools and in the tests; each function
// forwards to its service and does nothing (or answers the neutral value) where the
// service is not started, as in the headless tools: no sound manager, no language, no
// current profile (then a fresh profile's state stands in, and nothing is saved).
#pragma once

#include <map>
#include <string>

#include "game/game_event.h"
#include "platform/platform.h"

// Sound effects by file name (sfx/fx/...).
void GamePlaySfx(const std::string& file, float volume = 1.0f, float pan = 0.0f);

// Localized text of section/key with {name} placeholders filled from params.
std::string GameText(const std::string& section, const std::string& key,
                     const std::map<std::string, std::string>& params = {});

// Random integer in the inclusive range [a, b].
int GameRand(int a, int b);
int GameMillisecs();

// Mouse state of this frame (button 0).
float GameMouseX();
float GameMouseY();
bool GameMouseHit();
bool GameMouseDown();
bool GameMouseUp();
void GameShowPointer();
void GameHidePointer();
// Whether the drawn image overlaps the game's pointer image at the mouse position, pixel
// by pixel; without a pointer image, the pixel under the mouse. False without a platform.
bool GamePointerTouches(const TDrawnImage& drawn);

// The current player profile.
bool GameProfileSmashHint();
void GameProfileClearSmashHint();
int GameProfileGameScore(const std::string& island, int level);
int GameLevelBestMoves(const std::string& island, int level);
void GameProfileAddLevelScore(const std::string& island, int level, int score, int time, int moves,
                              int coins, int bananas);
// Explosion sprites stand in for particle effects: only with a profile loaded whose
// high-quality option is off.
bool GameWantsExplosionSprites();
void GameProfileSave();
// Back to the state of a fresh profile (tools and tests).
void GameResetProfileState();

// Achievement reports.
void GameReportMatch(int count);
void GameReportTripleCombo();
void GameReportCoin();
void GameReportBanana();

// Particle effects on the foreground manager; an id of 0 means no effect was started
// (effects off, the name not in the library, or the particle system not started).
int GameLaunchParticle(const std::string& name, float x, float y);
void GameSoftKillParticle(int effect);
void GameHardKillParticle(int effect);
void GameMoveParticle(int effect, float x, float y);
void GameClearForegroundParticles();

// Metrics events.
void GameMetricsAdd(const std::string& kind, const std::string& query);

// Music.
void GamePlayIngameMusic();
void GamePlayBananaMusic();

// Text output for the panel and messages: font 0 headline, 1 text, 2 small.
void GameDrawTextCentered(int font, const std::string& text, float x, float y);

// Achievement counters, stored in undo snapshots and restored on restart.
std::string GameAchievementsSerialize();
void GameAchievementsDeSerialize(const std::string& bytes);
// Achievement report on finishing the last level; pushes the event (now or later).
void GameReportGameCompleted(TGameEventPtr event);
std::string GameProfileName();
