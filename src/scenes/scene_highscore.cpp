/*
 * Shows the hall-of-fame screen. On entry it starts the subsystems it needs, loads the cabin and
 * lamp pictures, launches a flicker effect and builds the sorted table once. It also keeps aside
 * the current player's entry when that entry ranks below the visible rows. Update rocks the scene
 * with a slow sine and returns to the main menu through the ok button. Render draws the tilted
 * cabin, moves the lamp and its light to their rotated positions, then draws the level table with
 * the player's row highlighted.
 */
#include "scenes/scene_highscore.h"

#include <cmath>
#include <cstdio>

#include "app/application.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "scenes/scene_helpers.h"
#include "text/game_fonts.h"

namespace {
// The rivals a new crew has to beat, weakest first.
const char* const kFixedNames[TSceneHighscore::ROWS] = {
    "Cabin Boy Pip",        "Salty Sue",          "Peg-Leg Perkins",  "Barnacle Bess",
    "One-Eyed Olaf",        "Mad Molly Mainsail", "Gunner Grimsby",   "Cutlass Kate",
    "Bosun Brackwater",     "Red Rackham Rye",    "Admiral Anchovy",  "Stormy Stella",
    "Blackfin Bartholomew", "Queen Coralie",      "Old Captain Drake"};

constexpr float kLampX = 668, kLampY = 7;
constexpr float kLightX = 711, kLightY = 63;
}  // namespace

THighscore TSceneHighscore::BuildTable() {
    THighscore table;
    for (int k = 1; k <= ROWS; ++k) {
        // Scores grow with the index: k = 1 gives 1000 to the first name and k = 15 gives 15000 to
        // the last.
        table.AddEntry(kFixedNames[k - 1], 1000 * k);
    }
    const TUserProfile* current = TUserProfile::GetCurrent();
    for (const auto& profile : TUserProfile::GetProfiles()) {
        THighscoreEntry& entry = table.AddEntry(profile->name, profile->GetScore());
        // Only the current profile's entry gets an owner; other players keep obj unset, and obj is
        // what Render and OwnEntryBelowTheRows test to find the player's row.
        if (profile.get() == current) {
            entry.obj = current;
        }
    }
    table.Sort();
    return table;
}

std::string TSceneHighscore::FormatScore(int score) {
    char digits[32];
    // The zero padding gives at least ten characters, so 15000 becomes "0000015000"; a minus sign
    // takes one of the ten.
    std::snprintf(digits, sizeof digits, "%010d", score);
    const std::string text = digits;
    std::string grouped;
    for (size_t i = 0; i < text.size(); ++i) {
        // A separator goes before each position whose remaining length is a multiple of three: for
        // ten characters that is before positions 1, 4 and 7, giving "0, 000, 015, 000". No
        // separator follows a leading minus, so -5 becomes "-000, 000, 005".
        if (i > 0 && (text.size() - i) % 3 == 0 && text[i - 1] != '-') {
            grouped += ", ";
        }
        grouped += text[i];
    }
    return grouped;
}

THighscoreEntry TSceneHighscore::OwnEntryBelowTheRows(const THighscore& table) {
    for (const auto& entry : table.entries) {
        // id is what Render prints as the rank, so id > ROWS means the player's row falls outside
        // the fifteen shown; the first owned entry found is returned.
        if (entry->obj != nullptr && entry->id > ROWS) {
            return *entry;
        }
    }
    // A default entry means no substitution; Render substitutes only when its id is above zero.
    return THighscoreEntry();
}

int TSceneHighscore::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TUtilApplication::Requires(TUtilApplication::SYS_PARTICLE_SYSTEM);
    TPlatform& gfx = Platform();

    // The flicker starts at the unrotated light point; Render moves it to the rotated point each
    // frame.
    lightFx = TParticleSystem::GetInstance().LaunchParticle("LightFlacker", kLightX, kLightY,
                                                            TParticleSystem::MGR_FOREGROUND);
    if (lightFx) {
        lightFx->SetSizeX(4.0f);
        lightFx->SetSizeY(4.0f);
    }

    // Centred: the button is 200 wide and its left edge is 100 left of the middle.
    okBtn = CreateSoundButton(GetLocalizedKey("dialogs", "ok").str(), gfx.VirtualWidth() / 2 - 100,
                              550, 200);

    // Mid-handling is on only while the background loads, so it can be drawn at the screen's
    // middle; the lamp loads without it.
    gfx.AutoMidHandle(true);
    bg = gfx.LoadImage("gfx/highscore/bg.png");
    gfx.AutoMidHandle(false);
    lamp = gfx.LoadImage("gfx/highscore/lamp.png");

    // Built once per entry, so scores changed elsewhere appear on the next visit.
    highscore = BuildTable();
    ownEntry = OwnEntryBelowTheRows(highscore);

    TMetrics::Add("ENTER_HIGHSCORE", "");
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    sound.PlayHighscoreMusic();
    sound.PlaySfx(SFX_VHISCORE, 1.0f, 0);
    return 0;
}

int TSceneHighscore::Update() {
    // Millisecs()/80 is integer division, so the angle advances one degree every 80 ms and the
    // rocking repeats every 28.8 s. At 7200 ms the angle is 90 degrees and the tilt is the full 3.
    // Calm motion holds it at 0.
    rotation = TUserProfile::Comfort().calmMotion
                   ? 0.0f
                   : 3.0f * float(std::sin(double(Platform().Millisecs() / 80) * M_PI / 180.0));
    TGuiSystem::ProcessMessages();
    TParticleSystem::GetInstance().Update();
    EscapePressesBack(okBtn);
    if (okBtn != nullptr && okBtn->IsClicked()) {
        TApplication::GetInstance().SetNextScene("mainMenu");
    }
    TBilgewindSoundManager::GetInstance().Update();
    return 0;
}

int TSceneHighscore::Render() {
    TPlatform& gfx = Platform();
    const float cx = float(gfx.VirtualWidth()) / 2;
    const float cy = float(gfx.VirtualHeight()) / 2;
    gfx.SetClsColor(0, 0, 0);
    gfx.Cls();
    gfx.SetAlpha(1);
    gfx.SetColor(255, 255, 255);
    gfx.SetRotation(rotation);
    if (bg) {
        gfx.DrawImage(*bg, cx, cy);
    }
    TParticleSystem::GetInstance().Render(TParticleSystem::MGR_FOREGROUND);

    const TRotatedPoint lampAt = RotateAbout(kLampX, kLampY, cx, cy, rotation);
    if (lamp) {
        gfx.DrawImage(*lamp, lampAt.x, lampAt.y);
    }
    if (lightFx) {
        // The light effect is moved to the same rotated point, so it follows the swinging lamp.
        const TRotatedPoint lightAt = RotateAbout(kLightX, kLightY, cx, cy, rotation);
        lightFx->SetPosition(lightAt.x, lightAt.y);
    }
    // Rotation is reset before the text so the title and the rows stay level.
    gfx.SetRotation(0);

    const TGameFonts& fonts = TGameFonts::GetInstance();
    fonts.headline->Draw(GetLocalizedKey("dialogs", "highscoreTitle").str(), cx, 35, true, 0, 0);

    const int ms = gfx.Millisecs();
    // Rows start at y 80 and step 30, so the fifteenth is drawn at 500.
    int y = 80;
    int row = 0;
    for (const auto& shown : highscore.GetEntries(ROWS)) {
        // A player below the rows takes the last one: the jump in the ranks shows the gap.
        const bool own = ownEntry.id > 0 && ++row == ROWS;
        // Because of the short circuit, row is counted only when ownEntry.id > 0; in that case the
        // fifteenth row draws ownEntry instead of the table's own entry.
        const THighscoreEntry& entry = own ? ownEntry : *shown;
        if (own || entry.obj != nullptr) {
            // The player's own row pulses between orange and a deeper red.
            gfx.SetAlpha(0.4f);
            // ms/5 steps one degree every 5 ms, so the green part swings between 4 and 124 over
            // 1.8 s.
            const int g = int(64 + 60 * std::sin(double(ms / 5) * M_PI / 180.0));
            gfx.SetColor(255, g, 0);
            // The bar starts 4 above the text line and is 28 tall, which fits inside the 30-pixel
            // row spacing.
            gfx.DrawRect(0, float(y - 4), float(gfx.VirtualWidth()), 28);
            gfx.SetAlpha(1);
            // Gold lettering sets the row apart even where the bar is faint.
            gfx.SetColor(255, 214, 110);
        }
        char rank[16];
        std::snprintf(rank, sizeof rank, "%02d.", entry.id);
        fonts.text->Draw(rank, 200, float(y));
        fonts.text->Draw(entry.name, 240, float(y));
        fonts.text->Draw(FormatScore(entry.score), 550, float(y));
        // Back to white so the gold does not carry into the next row.
        gfx.SetColor(255, 255, 255);
        y += 30;
    }

    TGuiSystem::RenderAll(true);
    TPointer::GetInstance().Render();
    return 0;
}

int TSceneHighscore::OnLeave() {
    bg.reset();
    lamp.reset();
    // okBtn is a bare pointer. Nulling it with the widgets cleared below keeps Update's null check
    // meaningful until OnEnter makes a new button.
    okBtn = nullptr;
    lightFx.reset();
    TGuiSystem::ClearWidgets();
    // Removes the flicker launched in OnEnter together with any other foreground effects.
    TParticleSystem::GetInstance().ClearAll(TParticleSystem::MGR_FOREGROUND);
    TMetrics::Add("LEAVE_HIGHSCORE", "");
    return 0;
}
