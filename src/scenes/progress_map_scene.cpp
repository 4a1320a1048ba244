#include "scenes/progress_map_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/application.h"
#include "app/input_controller_mouse.h"
#include "app/level_set_header.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "gui/gui_base.h"
#include "gui/gui_button.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"
#include "player/level_data.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "scenes/gui_unlock_level.h"
#include "scenes/scene_helpers.h"
#include "solver/proven_pars.h"
#include "text/game_fonts.h"

namespace {

// Marker centres, x and y alternating, in level order.
const std::vector<int> MAIN_PATH_COORDS = {
    170, 400, 201, 395, 228, 381, 259, 385, 275, 358, 266, 328, 235, 333, 202, 331, 170, 332,
    138, 327, 105, 321, 73,  308, 62,  278, 83,  255, 114, 258, 144, 265, 176, 269, 206, 274,
    237, 276, 269, 275, 298, 265, 323, 246, 319, 214, 286, 213, 253, 211, 222, 204, 194, 188,
    173, 163, 176, 131, 200, 112, 230, 97,  262, 98,  293, 105, 319, 121, 344, 140, 372, 157,
    404, 159, 428, 139, 452, 117, 480, 103, 510, 111, 511, 141, 491, 164, 461, 175, 438, 197,
    439, 228, 470, 228, 501, 232, 528, 249, 547, 274, 559, 303, 566, 334, 562, 365, 545, 390,
    524, 413, 510, 440, 505, 470, 480, 486, 451, 475, 437, 447, 450, 420, 473, 404, 493, 382,
    505, 355, 508, 325, 489, 298, 461, 282, 434, 270, 403, 266, 372, 271, 351, 290, 341, 318,
    329, 354, 317, 385, 309, 414, 317, 444, 348, 439, 372, 423, 391, 401, 412, 380};
const std::vector<int> NELL_PATH_COORDS = {582, 436, 604, 417, 623, 395, 652, 386, 674, 407,
                                           702, 418, 730, 410, 741, 382, 725, 355, 703, 334,
                                           675, 324, 647, 314, 630, 290, 607, 272, 595, 245,
                                           613, 221, 641, 232, 664, 251, 690, 266, 715, 249};

// The hit box reaches further down and right than up and left.
constexpr int HIT_NEAR = 12;
constexpr int HIT_FAR = 20;
// The par mark sits on the marker's upper right rim, inside the trail's spacing.
constexpr int PAR_MARK_DX = 9;
constexpr int PAR_MARK_DY = -9;

// The guide speaks on the parchment band between the screen's left edge and the buttons.
constexpr int GUIDE_TEXT_X = 30;
constexpr int GUIDE_TEXT_Y = 549;
constexpr int GUIDE_TEXT_WIDTH = 575;
// The scroll's calm band under the guide's words, and the plank of the level label.
constexpr int SCROLL_TOP = 540;
constexpr int SCROLL_BOTTOM = 584;
constexpr int SIGN_X = 558, SIGN_Y = 12, SIGN_W = 228, SIGN_H = 42;
constexpr int SIGN_TEXT_WIDTH = SIGN_W - 28;

// The act flag's pole stands at the upper left of its marker; the glint sits on the marker's
// upper right rim.
constexpr int FLAG_DX = -3, FLAG_DY = -19;
constexpr int GLINT_DX = 8, GLINT_DY = -8;
// Wave crests on the open sea, clear of the island, the plates and the scroll.
constexpr std::array<std::array<int, 2>, 13> SEA_CRESTS = {{{300, 20},
                                                            {392, 12},
                                                            {478, 28},
                                                            {600, 22},
                                                            {700, 78},
                                                            {782, 150},
                                                            {786, 270},
                                                            {778, 420},
                                                            {650, 580},
                                                            {770, 586},
                                                            {22, 440},
                                                            {14, 220},
                                                            {300, 525}}};
struct TGullFlight {
    double cx, cy, rx, ry, periodMs;
};
constexpr std::array<TGullFlight, 3> GULL_FLIGHTS = {
    {{430, 34, 110, 14, 26000}, {735, 120, 40, 60, 19000}, {28, 360, 14, 70, 23000}}};

// Text over the painted map gets a soft shadow so it reads on any part of the picture.
void DrawShadowedText(const TGameFont& font, const std::string& text, float x, float y,
                      bool centered = false, float offsetX = 0, float offsetY = 0) {
    TPlatform& gfx = Platform();
    int r = 255, g = 255, b = 255;
    gfx.GetColor(r, g, b);
    const float alpha = gfx.GetAlpha();
    gfx.SetColor(30, 18, 8);
    gfx.SetAlpha(alpha * 0.6f);
    font.Draw(text, x + 2, y + 2, centered, offsetX, offsetY);
    gfx.SetAlpha(alpha);
    gfx.SetColor(r, g, b);
    font.Draw(text, x, y, centered, offsetX, offsetY);
}

TImagePtr LoadMapImage(const std::string& file) {
    TImagePtr image = Platform().LoadImage(file);
    if (!image) {
        Platform().Print("Missing map image " + file);
    }
    return image;
}

TImagePtr LoadMapStrip(const std::string& file, int cellWidth, int cellHeight, int frames) {
    TImagePtr image = Platform().LoadAnimImage(file, cellWidth, cellHeight, 0, frames);
    if (!image) {
        Platform().Print("Missing map image " + file);
    }
    return image;
}

void DrawIfLoaded(const TImagePtr& image, float x, float y) {
    if (image) {
        Platform().DrawImage(*image, x, y);
    }
}

TUserProfile& CurrentProfile() {
    // The main menu makes the first profile; a map opened straight from the command line
    // makes one here, so progress always has somewhere to go.
    TUserProfile* profile = TUserProfile::GetCurrent();
    return profile != nullptr ? *profile : TUserProfile::AddNewUser();
}

}  // namespace

TsceneProgressMap::TsceneProgressMap() {
    pathCoords[MAIN_PATH] = MAIN_PATH_COORDS;
    pathCoords[NELL_PATH] = NELL_PATH_COORDS;
}

TsceneProgressMap::~TsceneProgressMap() = default;

bool TsceneProgressMap::GetMarkerPosition(int path, int level, int& x, int& y) const {
    if (path < 0 || path >= NUM_PATHS || level < 0 || level >= levelCount[path]) {
        return false;
    }
    const std::vector<int>& coords = pathCoords[path];
    if (size_t(level) * 2 + 1 >= coords.size()) {
        return false;
    }
    x = coords[size_t(level) * 2];
    y = coords[size_t(level) * 2 + 1];
    return true;
}

TsceneProgressMap::TMarkerState TsceneProgressMap::GetMarkerState(int path, int level) const {
    if (level > completedLevels[path]) {
        return LOCKED;
    }
    const TUserProfile& profile = CurrentProfile();
    const std::string& island = islandName[path];
    const int best = profile.GetBestMoves(island, level);
    if (best == 0) {
        return (path == NELL_PATH && profile.IsLevelLocked(island, level) != 0) ? PAY : PLAY;
    }
    const int record = TUserProfile::GetLevelBestMoves(island, level);
    return (record == 0 || best <= record) ? GOLD : SILVER;
}

int TsceneProgressMap::ProvenPar(int path, int level) const {
    return TProvenPars::GetInstance().Par(levelsetName[size_t(path)], level);
}

bool TsceneProgressMap::FinishedInPar(int path, int level) const {
    const int best = CurrentProfile().GetBestMoves(islandName[size_t(path)], level);
    const int par = ProvenPar(path, level);
    return best > 0 && par >= 0 && best <= par;
}

bool TsceneProgressMap::FindMarkerAt(int mx, int my, int& path, int& level) const {
    bool found = false;
    for (int p = 0; p < NUM_PATHS; ++p) {
        for (int k = 0; k < levelCount[p] && k <= completedLevels[p]; ++k) {
            int x = 0, y = 0;
            if (!GetMarkerPosition(p, k, x, y)) {
                break;
            }
            if (x - HIT_NEAR < mx && mx < x + HIT_FAR && y - HIT_NEAR < my && my < y + HIT_FAR) {
                path = p;
                level = k;
                found = true;
            }
        }
    }
    return found;
}

int TsceneProgressMap::OnEnter() {
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_GUI_SYSTEM);
    TUserProfile& profile = CurrentProfile();
    TGame& game = TGame::GetInstance();
    TPlatform& gfx = Platform();

    levelsetName = {"default.cbl", "nellharlow.cbl"};
    islandName = {"Dodezi Zizu Vuvido", "Rescue Nell Harlow"};

    const TGameFonts& fonts = TGameFonts::GetInstance();
    playBtn = new TGuiWidgetSoundButton();
    playBtn->font = fonts.text->font;
    playBtn->text = GetLocalizedKey("progressMap", "play").str();
    playBtn->rect = TRect(620, 460, 150, playBtn->rect.h);
    quitBtn = new TGuiWidgetSoundButton();
    quitBtn->font = fonts.text->font;
    quitBtn->text = GetLocalizedKey("progressMap", "leaveGame").str();
    quitBtn->rect = TRect(620, playBtn->rect.y + playBtn->rect.h + 2, 150, quitBtn->rect.h);

    bg = LoadMapImage("gfx/map/bg.png");
    zuzediva = LoadMapImage("gfx/map/zuzediva.png");
    coinsBananas = LoadMapImage("gfx/map/coinsBananas.png");
    gfx.AutoMidHandle(true);
    for (int i = 0; i < MARKER_COUNT; ++i) {
        markers[size_t(i)] = LoadMapImage(MARKER_FILES[i]);
    }
    parMark = LoadMapImage("gfx/map/marker_par.png");
    flags = LoadMapStrip("gfx/map/flags.png", 24, 32, 10);
    gull = LoadMapStrip("gfx/map/gull.png", 22, 12, 2);
    wave = LoadMapImage("gfx/map/wave.png");
    glint = LoadMapStrip("gfx/map/glint.png", 24, 24, 4);
    treasure = LoadMapImage("gfx/map/treasure.png");
    nell = LoadMapImage("gfx/map/nell.png");
    gfx.AutoMidHandle(false);

    for (int p = 0; p < NUM_PATHS; ++p) {
        levelCount[size_t(p)] = TLevelData::GetLevelCount(levelsetName[size_t(p)]);
    }
    game.SetLevelsCount(levelCount[MAIN_PATH]);
    for (int p = 0; p < NUM_PATHS; ++p) {
        completedLevels[size_t(p)] = profile.CompletedLevels(islandName[size_t(p)]);
    }
    currentPath = MAIN_PATH;
    currentCoins = profile.GetCoins();
    currentBananas = profile.GetBananas();

    // The second island is bought level by level: coming back from it, the map offers the
    // main path again.
    if (game.GetIslandName() == islandName[NELL_PATH]) {
        game.SetIslandName(islandName[MAIN_PATH]);
        game.SetCurrentLevelset(levelsetName[MAIN_PATH]);
        game.SetCurrentLevel(completedLevels[MAIN_PATH]);
    }
    std::string setIsland;
    int setLevels = 0;
    if (ReadLevelSetFileHeader(game.GetCurrentLevelset(), setIsland, setLevels)) {
        game.SetIslandName(setIsland);
    }

    zuzedivaText =
        GetLocalizedKey("progressMap",
                        completedLevels[MAIN_PATH] < 1 ? "adventureStarts" : "chooseDestination")
            .str();
    zuzedivaTextLen = 0;
    LayoutGuideText();
    if (game.GetCurrentLevel() < 0) {
        game.SetCurrentLevel(completedLevels[MAIN_PATH]);
    }
    hoverLevel = -1;
    hoverPath = 0;

    unlockLevelReq = new TGuiUnlockLevel();
    unlockLevelReq->SetImage(coinsBananas);
    unlockLevelReq->Hide();

    TBilgewindSoundManager::GetInstance().PlayMapMusic();
    return 0;
}

int TsceneProgressMap::OnLeave() {
    bg = nullptr;
    zuzediva = nullptr;
    coinsBananas = nullptr;
    treasure = nullptr;
    nell = nullptr;
    markers = {};
    parMark = nullptr;
    flags = nullptr;
    gull = nullptr;
    wave = nullptr;
    glint = nullptr;
    playBtn = nullptr;
    quitBtn = nullptr;
    unlockLevelReq = nullptr;
    TGuiSystem::ClearWidgets();
    return 0;
}

void TsceneProgressMap::SelectLevel(int path, int level) {
    TGame& game = TGame::GetInstance();
    game.SetCurrentLevelset(levelsetName[size_t(path)]);
    game.SetIslandName(islandName[size_t(path)]);
    // The count follows the path, or a level of the longer path would be clamped away.
    game.SetLevelsCount(levelCount[size_t(path)]);
    game.SetCurrentLevel(level);
    currentPath = path;
}

void TsceneProgressMap::ClickMarker(int path, int level) {
    const TGame& game = TGame::GetInstance();
    oldSelection = {game.currentLevel, currentPath};
    SelectLevel(path, level);
    if (path == NELL_PATH && CurrentProfile().IsLevelLocked(islandName[NELL_PATH], level) != 0) {
        unlockLevelReq->SetReqCoinsAndBananas(TLevelData::GetCoinCostsForLevel(level),
                                              TLevelData::GetBananaCostsForLevel(level));
        unlockLevelReq->SetEnoughCoinsAndBananas(
            TLevelData::GetCoinCostsForLevel(level) <= currentCoins,
            TLevelData::GetBananaCostsForLevel(level) <= currentBananas);
        unlockLevelReq->Show();
    }
    // A level still for sale cannot be started, not even by the second click of a double click.
    if (TPointer::GetInstance().IsDoubleMouseHit(0) != 0 && !unlockLevelReq->visible) {
        StartSelectedLevel();
    }
}

bool TsceneProgressMap::IsReached(int path, int level) const {
    int x = 0, y = 0;
    return level >= 0 && level <= completedLevels[size_t(path)] &&
           GetMarkerPosition(path, level, x, y);
}

void TsceneProgressMap::HandleKeys() {
    TPlatform& gfx = Platform();
    const int level = TGame::GetInstance().GetCurrentLevel();
    int toPath = currentPath, toLevel = level;
    if (gfx.KeyHit(KEY_RIGHT) != 0) {
        ++toLevel;
    }
    if (gfx.KeyHit(KEY_LEFT) != 0) {
        --toLevel;
    }
    if (gfx.KeyHit(KEY_UP) + gfx.KeyHit(KEY_DOWN) != 0) {
        // Onto the other path where its way goes on: the furthest marker reached there.
        toPath = 1 - currentPath;
        toLevel = std::min(completedLevels[size_t(toPath)], levelCount[size_t(toPath)] - 1);
    }
    if ((toPath != currentPath || toLevel != level) && IsReached(toPath, toLevel)) {
        SelectLevel(toPath, toLevel);
        TBilgewindSoundManager::GetInstance().PlaySfx(SFX_HOVER, 1.0f);
    }
    // A focused button has taken its Enter already.
    if (gfx.KeyHit(KEY_ENTER) + gfx.KeyHit(KEY_SPACE) != 0) {
        OpenSelectedLevel();
    }
}

void TsceneProgressMap::OpenSelectedLevel() {
    const int level = TGame::GetInstance().GetCurrentLevel();
    if (currentPath == NELL_PATH &&
        CurrentProfile().IsLevelLocked(islandName[NELL_PATH], level) != 0) {
        ClickMarker(currentPath, level);  // the shop, as a click on the marker opens it
        return;
    }
    StartSelectedLevel();
}

void TsceneProgressMap::StartSelectedLevel() {
    if (levelCount[size_t(currentPath)] <= 0) {
        return;  // nothing to play on a path without a level set
    }
    TApplication::GetInstance().SetNextScene("game");
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_VLANDAHOY, 1.0f, 0, 0);
}

void TsceneProgressMap::BuySelectedLevel() {
    TGame& game = TGame::GetInstance();
    const int level = game.GetCurrentLevel();
    const int coins = TLevelData::GetCoinCostsForLevel(level);
    const int bananas = TLevelData::GetBananaCostsForLevel(level);
    currentCoins -= coins;
    currentBananas -= bananas;
    TUserProfile& profile = CurrentProfile();
    profile.SetPayed(game.GetIslandName(), level, coins, bananas);
    // The purchase made a level record: the next level of the path is reached now.
    completedLevels[size_t(currentPath)] = profile.CompletedLevels(islandName[size_t(currentPath)]);
    // Paid for is paid for, even if the game ends before the next level is finished.
    TUserProfile::Save();
    TBilgewindSoundManager::GetInstance().PlaySfx(SFX_COINS, 2.0f);
}

int TsceneProgressMap::Update() {
    if (zuzedivaTextLen <= float(zuzedivaText.size())) {
        zuzedivaTextLen += 0.4f;
    }
    TGuiSystem::ProcessMessages();
    hoverLevel = -1;

    if (!unlockLevelReq->visible) {
        const TInputControllerMouse& mouse = TInputControllerMouse::GetInstance();
        int path = 0, level = 0;
        if (FindMarkerAt(int(mouse.GetX()), int(mouse.GetY()), path, level)) {
            hoverLevel = level;
            hoverPath = path;
            if (TPointer::GetInstance().IsMouseHit(0) != 0) {
                ClickMarker(path, level);
            }
        }
        HandleKeys();
        if (playBtn->IsClicked()) {
            StartSelectedLevel();
        }
        EscapePressesBack(quitBtn);
        if (quitBtn->IsClicked()) {
            TApplication::GetInstance().SetNextScene("mainMenu");
            TBilgewindSoundManager::GetInstance().PlaySfx(SFX_VLAUGHTER, 1.0f, 0, 0);
        }
    }

    if (unlockLevelReq->ok->IsClicked() && unlockLevelReq->CanAfford()) {
        unlockLevelReq->Hide();
        BuySelectedLevel();
    }
    if (unlockLevelReq->cancel->IsClicked()) {
        SelectLevel(oldSelection[1], oldSelection[0]);
    }
    TBilgewindSoundManager::GetInstance().Update();
    return 0;
}

int TsceneProgressMap::Render() {
    TPlatform& gfx = Platform();
    const TGame& game = TGame::GetInstance();
    const int now = gfx.Millisecs();
    gfx.SetColor(255, 255, 255);
    gfx.SetAlpha(1);
    gfx.SetScale(1, 1);
    gfx.SetRotation(0);
    gfx.Cls();
    DrawIfLoaded(bg, 0, 0);
    const bool still = TUserProfile::Comfort().calmMotion;
    RenderSea(now, still);

    for (int p = 0; p < NUM_PATHS; ++p) {
        for (int k = 0; k < levelCount[size_t(p)]; ++k) {
            int x = 0, y = 0;
            if (!GetMarkerPosition(p, k, x, y)) {
                break;
            }
            const int state = GetMarkerState(p, k);
            if (state == LOCKED) {
                gfx.SetAlpha(0.7f);
                DrawIfLoaded(markers[LOCKED], float(x), float(y));
                gfx.SetAlpha(1);
                continue;
            }
            DrawIfLoaded(markers[size_t(state)], float(x), float(y));
            if (FinishedInPar(p, k)) {
                DrawIfLoaded(parMark, float(x + PAR_MARK_DX), float(y + PAR_MARK_DY));
            }
            if (k == game.currentLevel && game.GetIslandName() == islandName[size_t(p)] &&
                (now / 700) % 2 == 0) {
                DrawIfLoaded(markers[SELECTED], float(x), float(y));
            }
            if (k == hoverLevel && p == hoverPath) {
                DrawIfLoaded(markers[SELECTED], float(x), float(y));
            }
        }
    }

    gfx.SetAlpha(1);
    RenderActFlags(now, still);
    RenderGlints(now, still);
    DrawIfLoaded(nell, 725, 195);
    DrawIfLoaded(treasure, 413, 327);
    if (!still) {
        RenderGulls(now);
    }
    DrawIfLoaded(coinsBananas, 19, 0);

    const TGameFont& font = *TGameFonts::GetInstance().text;
    DrawShadowedText(font, std::to_string(currentCoins), 84, 30);
    DrawShadowedText(font, std::to_string(currentBananas), 197, 30);

    const double bob = still ? 0.0 : 6.0 * std::sin(double(now / 20) * M_PI / 180.0);
    DrawIfLoaded(zuzediva, 40, float(445.0 + bob));
    RenderGuideText();

    // "Level 1 of 0" would say nothing: without a level set the label stays away.
    if (levelCount[size_t(currentPath)] > 0) {
        TUtilIniKey label = GetLocalizedKey("progressMap", "level");
        label.Assign("currentLevel", game.currentLevel + 1);
        label.Assign("levelCount", levelCount[size_t(currentPath)]);
        // Centred on its plank and shrunk to it if need be: a right-aligned label started left
        // of the plank in both languages.
        const std::string labelText = label.str();
        const int width = font.GetWidth(labelText);
        const float fit = width > SIGN_TEXT_WIDTH ? float(SIGN_TEXT_WIDTH) / float(width) : 1.0f;
        gfx.SetScale(fit, fit);
        gfx.SetTextBox(SIGN_X, SIGN_Y, SIGN_W, SIGN_H);
        DrawShadowedText(font, labelText, float(SIGN_X + SIGN_W / 2), float(SIGN_Y + SIGN_H / 2),
                         true, 0.0f, 0.0f);
        gfx.SetTextBox(0, 0, 0, 0);
        gfx.SetScale(1, 1);
    }

    RenderHoverInfo();

    gfx.SetScale(1, 1);
    gfx.SetAlpha(1);
    TGuiSystem::RenderAll(true);
    TPointer::GetInstance().Render();
    return 0;
}

// Wave crests that come and go on the open sea, each on its own beat; with calm motion they
// hold still at half strength.
void TsceneProgressMap::RenderSea(int now, bool still) const {
    if (!wave) {
        return;
    }
    TPlatform& gfx = Platform();
    for (size_t i = 0; i < SEA_CRESTS.size(); ++i) {
        const auto& crest = SEA_CRESTS[i];
        const double phase = double(now) / 900.0 + double(i) * 1.7;
        const double rise = still ? 0.5 : 0.5 + 0.5 * std::sin(phase);
        gfx.SetAlpha(float(0.15 + 0.6 * rise));
        const double drift = still ? 0.0 : 3.0 * std::sin(phase * 0.5);
        gfx.DrawImage(*wave, float(crest[0] + drift), float(crest[1]));
    }
    gfx.SetAlpha(1);
}

// A flag beside the first marker of each act of the main island and of Nell's island; the
// flags wave slowly unless motion is calmed.
void TsceneProgressMap::RenderActFlags(int now, bool still) const {
    if (!flags) {
        return;
    }
    TPlatform& gfx = Platform();
    for (int p = 0; p < NUM_PATHS; ++p) {
        const int acts = p == MAIN_PATH ? MAIN_ACTS : 1;
        for (int act = 0; act < acts; ++act) {
            int x = 0, y = 0;
            if (!GetMarkerPosition(p, act * LEVELS_PER_ACT, x, y)) {
                continue;
            }
            const int flag = p == MAIN_PATH ? act : MAIN_ACTS;
            const int pose = still ? 0 : (now / 450 + act) % 2;
            gfx.DrawImage(*flags, float(x + FLAG_DX), float(y + FLAG_DY), flag * 2 + pose);
        }
    }
}

// The next level to play on each path twinkles, so the eye finds where the journey goes on.
void TsceneProgressMap::RenderGlints(int now, bool still) const {
    if (!glint) {
        return;
    }
    static constexpr int TWINKLE[] = {0, 1, 2, 3, 3, 2, 1, 0};
    constexpr int STEPS = int(sizeof(TWINKLE) / sizeof(TWINKLE[0]));
    TPlatform& gfx = Platform();
    for (int p = 0; p < NUM_PATHS; ++p) {
        const int next = completedLevels[size_t(p)];
        int x = 0, y = 0;
        if (!GetMarkerPosition(p, next, x, y)) {
            continue;  // the whole path is done, or it has no level set
        }
        const int state = GetMarkerState(p, next);
        if (state != PLAY && state != PAY) {
            continue;
        }
        // Twinkle, then rest as long again; each path on its own beat.
        const int step = (now / 90 + p * 5) % (2 * STEPS);
        if (!still && step >= STEPS) {
            continue;
        }
        const int frame = still ? 2 : TWINKLE[step];
        gfx.DrawImage(*glint, float(x + GLINT_DX), float(y + GLINT_DY), frame);
    }
}

// Three gulls wheel over the sea on slow loops, flapping now and then.
void TsceneProgressMap::RenderGulls(int now) const {
    if (!gull) {
        return;
    }
    TPlatform& gfx = Platform();
    for (size_t i = 0; i < GULL_FLIGHTS.size(); ++i) {
        const auto& flight = GULL_FLIGHTS[i];
        const double a = double(now) / flight.periodMs * 2.0 * M_PI + double(i) * 2.1;
        const double x = flight.cx + flight.rx * std::cos(a);
        const double y = flight.cy + flight.ry * std::sin(a);
        // Flap for a second, glide for two.
        const int beat = (now + int(i) * 700) % 3000;
        const int frame = beat < 1000 ? (beat / 160) % 2 : 0;
        gfx.DrawImage(*gull, float(x), float(y), frame);
    }
}

// One line in the text font where it fits; a longer hint (or a longer language) drops to the
// small font over as many lines as it needs, centred on the same band. The breaks are fixed
// for the whole text so the typing never makes a word jump to the next line.
void TsceneProgressMap::LayoutGuideText() {
    const TGameFonts& fonts = TGameFonts::GetInstance();
    zuzedivaSmall = fonts.text->GetWidth(zuzedivaText) > GUIDE_TEXT_WIDTH;
    zuzedivaLines = zuzedivaSmall ? fonts.small->Wrap(zuzedivaText, GUIDE_TEXT_WIDTH)
                                  : std::vector<std::string>{zuzedivaText};
}

void TsceneProgressMap::RenderGuideText() const {
    const TGameFonts& fonts = TGameFonts::GetInstance();
    const TGameFont& font = zuzedivaSmall ? *fonts.small : *fonts.text;
    TPlatform& gfx = Platform();
    gfx.SetImageFont(fonts.text->font);
    const int centre = GUIDE_TEXT_Y + gfx.TextHeight("Xg") / 2;
    gfx.SetImageFont(font.font);
    // Several lines share the scroll's calm band evenly, none on its rolled edges.
    const int lines = std::max(1, int(zuzedivaLines.size()));
    const int lineHeight = std::min(gfx.TextHeight("Xg"), (SCROLL_BOTTOM - SCROLL_TOP) / lines);
    int y = lines > 1 ? SCROLL_TOP + (SCROLL_BOTTOM - SCROLL_TOP - lineHeight * lines) / 2
                      : centre - lineHeight / 2;
    gfx.SetTextBox(GUIDE_TEXT_X - 12, SCROLL_TOP - 4, GUIDE_TEXT_WIDTH + 24,
                   SCROLL_BOTTOM - SCROLL_TOP + 8);
    size_t left = size_t(std::max(0.0f, zuzedivaTextLen));
    for (const std::string& line : zuzedivaLines) {
        const size_t take = std::min(left, line.size());
        DrawShadowedText(font, line.substr(0, take), GUIDE_TEXT_X, float(y));
        left -= take;
        left -= std::min<size_t>(left, 1);  // the space the break stands for
        y += lineHeight;
    }
    gfx.SetTextBox(0, 0, 0, 0);
}

std::vector<std::string> TsceneProgressMap::HoverLines() const {
    if (hoverLevel < 0) {
        return {};
    }
    const TUserProfile& profile = CurrentProfile();
    const std::string& island = islandName[size_t(hoverPath)];
    std::vector<std::string> lines;
    lines.push_back(
        GetLocalizedKey("progressMap", "hoverLevel").Assign("level", hoverLevel + 1).str());
    const int moves = profile.GetBestMoves(island, hoverLevel);
    const int par = ProvenPar(hoverPath, hoverLevel);
    if (moves > 0) {
        lines.push_back(
            GetLocalizedKey("progressMap", moves == 1 ? "hoverBestOneMove" : "hoverBest")
                .Assign("moves", moves)
                .Assign("score", profile.GetLevelScore(island, hoverLevel))
                .str());
        if (par >= 0) {
            lines.push_back(GetLocalizedKey("progressMap", moves <= par ? "hoverInPar" : "hoverPar")
                                .Assign("par", par)
                                .str());
        }
    } else if (GetMarkerState(hoverPath, hoverLevel) == PAY) {
        lines.push_back(GetLocalizedKey("progressMap", "hoverForSale")
                            .Assign("coins", TLevelData::GetCoinCostsForLevel(hoverLevel))
                            .Assign("bananas", TLevelData::GetBananaCostsForLevel(hoverLevel))
                            .str());
    } else {
        lines.push_back(GetLocalizedKey("progressMap", "hoverNotPlayed").str());
        if (par >= 0) {
            lines.push_back(GetLocalizedKey("progressMap", "hoverPar").Assign("par", par).str());
        }
    }
    return lines;
}

// Beside the marker under the mouse: the level number and the player's result in it.
void TsceneProgressMap::RenderHoverInfo() const {
    int x = 0, y = 0;
    if (hoverLevel < 0 || !GetMarkerPosition(hoverPath, hoverLevel, x, y)) {
        return;
    }
    const std::vector<std::string> lines = HoverLines();

    TPlatform& gfx = Platform();
    const TGameFont& font = *TGameFonts::GetInstance().text;
    constexpr int PAD = 8;
    constexpr int MARGIN = 4;
    gfx.SetImageFont(font.font);
    const int lineHeight = gfx.TextHeight("Xg");
    int w = 0;
    for (const std::string& line : lines) {
        w = std::max(w, font.GetWidth(line));
    }
    w += 2 * PAD;
    const int h = lineHeight * int(lines.size()) + 2 * PAD;
    // Right of the marker where there is room, else left of it; always inside the screen.
    int bx = x + HIT_FAR + 4;
    if (bx + w > gfx.VirtualWidth() - MARGIN) {
        bx = x - HIT_NEAR - 4 - w;
    }
    bx = std::clamp(bx, MARGIN, std::max(MARGIN, gfx.VirtualWidth() - MARGIN - w));
    const int by =
        std::clamp(y - h / 2, MARGIN, std::max(MARGIN, gfx.VirtualHeight() - MARGIN - h));

    DrawInfoBox(bx, by, w, h);
    gfx.SetTextBox(bx, by, w, h);
    for (size_t i = 0; i < lines.size(); ++i) {
        font.Draw(lines[i], float(bx + PAD), float(by + PAD + int(i) * lineHeight));
    }
    gfx.SetTextBox(0, 0, 0, 0);
}
