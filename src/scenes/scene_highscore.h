// The hall of fame: fifteen fixed rivals and every player of this computer, best first, in a
// gently rocking cabin with a flickering lamp.
#pragma once

#include <string>

#include "app/scene.h"
#include "game/particle_system.h"
#include "platform/image.h"
#include "player/highscore.h"

class TGuiWidgetSoundButton;

class TSceneHighscore : public TScene {
  public:
    static constexpr int ROWS = 15;

    // The fixed rivals (scores 1000 .. 15000, added lowest first, so a player tying one ranks
    // below it), then one entry per profile in list order; the current player's entry carries
    // the profile as its owner. Sorted.
    static THighscore BuildTable();
    // "%010d" with its digits grouped in threes from the right: 0, 000, 015, 000.
    static std::string FormatScore(int score);
    // The current player's entry when it ranks below the rows shown (a new crew's first
    // booty), so the last row can show it instead and the player finds their place; empty
    // when the player is among the rows or there is no player.
    static THighscoreEntry OwnEntryBelowTheRows(const THighscore& table);

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    TImagePtr bg;
    TImagePtr lamp;
    TGuiWidgetSoundButton* okBtn = nullptr;
    THighscore highscore;
    THighscoreEntry ownEntry;  // id 0: the player is among the rows (or there is none)
    TParticleEffectPtr lightFx;
    float rotation = 0;
};
