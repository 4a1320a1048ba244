// The achievements amulet: eight wedge-shaped pieces, one per achievement. Earned pieces are
// set in gold; the others show faintly only under the pointer, with their name and task.
#pragma once

#include <array>
#include <memory>

#include "app/scene.h"
#include "platform/image.h"
#include "player/achievement.h"
#include "scenes/amulette_part.h"

class TGuiWidgetSoundButton;
class TUserProfile;

class TSceneAchievements : public TScene {
  public:
    static constexpr int PIECES = TAchievement::NUM_ACHIEVEMENTS;  // one amulet piece each
    using TAmulette = std::array<std::unique_ptr<TAmulettePart>, PIECES>;

    // The eight pieces in place, each standing for the profile's achievement of its index
    // (none with no profile). Pictures are loaded centre-handled; missing ones stay null.
    static TAmulette CreateAmulette(const TUserProfile* profile);

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    TImagePtr bg;
    TAmulette amulette;
    TGuiWidgetSoundButton* okBtn = nullptr;
    int achievementsEarned = 0;
};
