/*
 * Runs the achievements screen. OnEnter loads the background, builds the amulet from the current
 * profile, places the OK button and counts the earned achievements. Update advances each piece and
 * goes back to the main menu on OK or Escape. Render draws the background, all pieces, then all
 * piece texts, then the headline, widgets and pointer. The pieces, button and count are set in
 * OnEnter and cleared in OnLeave, and every use checks a piece or the button for null first.
 */
#include "scenes/scene_achievements.h"

#include <string>

#include "app/application.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "player/achievement.h"
#include "player/user_profile.h"
#include "scenes/scene_helpers.h"
#include "text/game_fonts.h"

namespace {
// One piece's table entry: the centre it is drawn at and the three corner points handed to it
// through AddPoint.
struct TPieceLayout {
    int x, y;
    int corners[3][2];
};

// Where each piece sits and the wedge it covers, clockwise from the top.
const TPieceLayout kPieces[TSceneAchievements::PIECES] = {
    {398, 146, {{282, 18}, {400, 279}, {506, 22}}},
    {534, 171, {{512, 36}, {414, 293}, {665, 193}}},
    {553, 305, {{420, 300}, {680, 204}, {666, 404}}},
    {537, 433, {{416, 315}, {664, 413}, {517, 555}}},
    {402, 452, {{398, 321}, {509, 559}, {296, 558}}},
    {266, 434, {{386, 315}, {284, 562}, {135, 430}}},
    {251, 305, {{383, 302}, {133, 431}, {132, 205}}},
    {265, 168, {{384, 282}, {136, 186}, {272, 34}}},
};

// The headline's plank in the top left corner, clear of the amulet's ring (at (20, 20) the
// headline ran across the ring), and the room for the words on it.
constexpr int HEADLINE_X = 18, HEADLINE_Y = 12, HEADLINE_W = 172, HEADLINE_H = 56;
}  // namespace

TSceneAchievements::TAmulette TSceneAchievements::CreateAmulette(const TUserProfile* profile) {
    TPlatform& gfx = Platform();
    TAmulette pieces;
    // Centre handles make each table position the middle of its picture. They are turned off again
    // before returning, so pictures loaded later keep top-left handles.
    gfx.AutoMidHandle(true);
    for (int k = 0; k < PIECES; ++k) {
        const TPieceLayout& layout = kPieces[k];
        // A piece gets a null achievement when there is no profile or the profile's list is
        // shorter than its index. For example, a profile holding 5 achievements leaves pieces 5 to
        // 7 without one.
        const TAchievement* achievement =
            profile != nullptr && size_t(k) < profile->achievements.size()
                ? &profile->achievements[size_t(k)]
                : nullptr;
        // Picture names count from 1, so piece 0 loads a1.png and piece 7 loads a8.png.
        pieces[size_t(k)] = TAmulettePart::Create(
            gfx.LoadImage("gfx/achievements/a" + std::to_string(k + 1) + ".png"), layout.x,
            layout.y, achievement);
        for (const auto& corner : layout.corners) {
            pieces[size_t(k)]->AddPoint(corner[0], corner[1]);
        }
    }
    gfx.AutoMidHandle(false);
    return pieces;
}

int TSceneAchievements::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TPlatform& gfx = Platform();

    gfx.AutoMidHandle(false);
    bg = gfx.LoadImage("gfx/achievements/background.png");
    const TUserProfile* profile = TUserProfile::GetCurrent();
    amulette = CreateAmulette(profile);

    // Right-aligned with a 20-pixel margin; with a virtual width of 800, the 100-wide button
    // starts at x 680.
    okBtn = CreateSoundButton(GetLocalizedKey("achievements", "okButton").str(),
                              gfx.VirtualWidth() - 100 - 20, 550, 100);
    // With no profile the headline shows 0 collected.
    achievementsEarned = profile != nullptr ? profile->GetUnlockedAchievements() : 0;

    TMetrics::Add("ENTER_ACHIEVEMENTS", "");
    TBilgewindSoundManager::GetInstance().PlayAchievementsScreenMusic();
    return 0;
}

int TSceneAchievements::Update() {
    for (auto& part : amulette) {
        if (part) {
            part->Update();
        }
    }
    TGuiSystem::ProcessMessages();
    TBilgewindSoundManager::GetInstance().Update();
    // Escape is turned into a button press before IsClicked is asked, so both ways back share the
    // one check below.
    EscapePressesBack(okBtn);
    if (okBtn != nullptr && okBtn->IsClicked()) {
        TApplication::GetInstance().SetNextScene("mainMenu");
    }
    return 0;
}

int TSceneAchievements::Render() {
    TPlatform& gfx = Platform();
    gfx.SetClsColor(0, 0, 0);
    gfx.Cls();
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    if (bg) {
        gfx.DrawImage(*bg, 0, 0);
    }
    // Every picture is drawn before any text, so no neighbouring piece's picture can cover a
    // piece's name or task.
    for (auto& part : amulette) {
        if (part) {
            part->Render();
        }
    }
    for (auto& part : amulette) {
        if (part) {
            part->RenderText();
        }
    }
    // The headline is rebuilt each frame from the localized template by filling its collected and
    // sum values, e.g. 3 earned of 8.
    TUtilIniKey headline = GetLocalizedKey("achievements", "collected");
    headline.Assign("collected", achievementsEarned).Assign("sum", TAchievement::NUM_ACHIEVEMENTS);
    // The text box frames the plank while the headline is drawn and is reset to an empty box
    // afterwards, so later drawing does not inherit it.
    gfx.SetTextBox(HEADLINE_X, HEADLINE_Y, HEADLINE_W, HEADLINE_H);
    TGameFonts::GetInstance().headline->DrawFitted(headline.str(), HEADLINE_X, HEADLINE_Y,
                                                   HEADLINE_W, HEADLINE_H);
    gfx.SetTextBox(0, 0, 0, 0);
    TGuiSystem::RenderAll(true);
    TPointer::GetInstance().Render();
    return 0;
}

int TSceneAchievements::OnLeave() {
    TMetrics::Add("LEAVE_ACHIEVEMENTS", "");
    // Only the pictures are released here; the button pointer is just forgotten, because the
    // widget list owns the button and ClearWidgets removes it.
    bg.reset();
    for (auto& part : amulette) {
        part.reset();
    }
    okBtn = nullptr;
    TGuiSystem::ClearWidgets();
    return 0;
}
