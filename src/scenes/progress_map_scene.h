// The campaign map: two paths of level markers that tell the current profile's progress, the
// selection of the next level to play, and the shop for the levels of the second island.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/scene.h"
#include "platform/image.h"

class TGuiUnlockLevel;
class TGuiWidgetSoundButton;

class TsceneProgressMap : public TScene {
  public:
    // A marker's look, also its frame in the marker strip.
    enum TMarkerState { LOCKED = 0, PLAY = 1, SELECTED = 2, PAY = 3, SILVER = 4, GOLD = 5 };
    static constexpr int MARKER_COUNT = 6;
    static constexpr int MAIN_PATH = 0;
    static constexpr int NELL_PATH = 1;
    static constexpr int NUM_PATHS = 2;
    // The main island's levels come in acts of this many, each opened by its flag.
    static constexpr int LEVELS_PER_ACT = 20;
    static constexpr int MAIN_ACTS = 4;

    static constexpr const char* MARKER_FILES[MARKER_COUNT] = {
        "gfx/map/marker_locked.png", "gfx/map/marker_play.png",   "gfx/map/marker_selected.png",
        "gfx/map/marker_pay.png",    "gfx/map/marker_silver.png", "gfx/map/marker_gold.png"};

    TsceneProgressMap();
    ~TsceneProgressMap() override;

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    // Centre of a level's marker; false for a level the path has no place for.
    bool GetMarkerPosition(int path, int level, int& x, int& y) const;
    // The marker a level shows for the current profile, without the selection overlays.
    TMarkerState GetMarkerState(int path, int level) const;
    // The reached level whose hit box holds the point, the last one in path order when boxes
    // overlap; false when there is none.
    bool FindMarkerAt(int mx, int my, int& path, int& level) const;
    // The level's proven par, -1 when its set carries none.
    int ProvenPar(int path, int level) const;
    // Finished by the current profile in no more moves than the proven par.
    bool FinishedInPar(int path, int level) const;

    TImagePtr bg;
    TImagePtr zuzediva;
    TImagePtr coinsBananas;
    TImagePtr treasure;
    TImagePtr nell;
    std::array<TImagePtr, MARKER_COUNT> markers;
    TImagePtr parMark;  // pinned to a marker finished in its proven par
    // The map's small life: act flags, gulls, wave crests and the glint on the next marker.
    TImagePtr flags;
    TImagePtr gull;
    TImagePtr wave;
    TImagePtr glint;
    TGuiWidgetSoundButton* playBtn = nullptr;
    TGuiWidgetSoundButton* quitBtn = nullptr;
    std::string zuzedivaText;
    float zuzedivaTextLen = 0;
    std::array<int, NUM_PATHS> levelCount{};
    std::array<int, NUM_PATHS> completedLevels{};
    std::array<std::string, NUM_PATHS> islandName;
    std::array<std::string, NUM_PATHS> levelsetName;
    int currentPath = 0;
    int currentCoins = 0;
    int currentBananas = 0;
    TGuiUnlockLevel* unlockLevelReq = nullptr;
    std::array<std::vector<int>, NUM_PATHS> pathCoords;
    int hoverLevel = -1;
    int hoverPath = 0;
    std::array<int, 2> oldSelection{};
    // The guide's text broken into the lines it is typed on, and whether it needed the small
    // font to fit the parchment.
    std::vector<std::string> zuzedivaLines;
    bool zuzedivaSmall = false;

    // The lines of the hover box: the level, then the player's best or what it costs.
    std::vector<std::string> HoverLines() const;

  private:
    void SelectLevel(int path, int level);
    // Keyboard: Left/Right walk the reached markers of a path, Up/Down change to the other
    // path, Enter or Space opens the selected level (or its shop while it is for sale).
    void HandleKeys();
    bool IsReached(int path, int level) const;
    void OpenSelectedLevel();
    void ClickMarker(int path, int level);
    void StartSelectedLevel();
    void BuySelectedLevel();
    void LayoutGuideText();
    void RenderGuideText() const;
    void RenderHoverInfo() const;
    void RenderSea(int now, bool still) const;
    void RenderActFlags(int now, bool still) const;
    void RenderGlints(int now, bool still) const;
    void RenderGulls(int now) const;
};
