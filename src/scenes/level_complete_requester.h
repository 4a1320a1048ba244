// The results of a finished level: five boxes (moves, coins, time, bananas, score) whose
// counters tick up one after the other, the new total, and the way on: next level, replay
// or back to the map.
#pragma once

#include <string>
#include <vector>

#include "gui/gui_requester.h"
#include "platform/image.h"

// A number that counts up to its target once, then waits a moment before it is done.
class TStatValue {
  public:
    static constexpr int WAIT_AFTER = 60;  // updates to wait once the target is reached

    static TStatValue Create(float v);
    void Update(float step);
    bool IsDone() const { return dly <= 0; }
    bool IsCounting() const { return !IsDone() && currValue > 0; }

    float value = 0;
    float currValue = 0;
    int dly = 0;
    int playASound = 0;
    bool started = false;
};

class TGuiWidgetSoundButton;

class TGuiLevelCompleteRequester : public TGuiWidgetRequester {
  public:
    static constexpr float LINE_HEIGHT = 1.3f;
    static constexpr int WIDTH = 500;
    static constexpr int HEIGHT = 560;
    static constexpr int WAIT_BEFORE_COUNT = 50;
    // The island whose levels are bought on the map: its next level is chosen there.
    static constexpr const char* MAP_ISLAND = "Rescue Nell Harlow";

    TGuiLevelCompleteRequester();

    void Render() override;
    void Update() override;
    void AutoPosOkButton() override;
    void OnOk() override;
    void LocaUpdate() override;
    // Escape leaves for the map rather than starting the next level.
    TGuiWidgetButton* EscapeButton() override;

    // lines holds triples: label, value, highlight flag "1" or "0". The box's icon, if any,
    // stands right of the headline.
    virtual void DrawTextBox(const std::string& headline, const std::vector<std::string>& lines,
                             int x, int y, const TImage* icon = nullptr);
    virtual void DrawTextLine(const std::string& text, int x, int y, bool headline);
    // How much larger the lines of the boxes are drawn: the comfort option's size where this
    // language's labels still fit their column, else as large as they fit (at least 1).
    float LineScale() const;
    static constexpr int COLUMN_ROOM = 220;
    virtual void SetMoves(int moves, int moveRecord, int moveAllTimeRecord);
    virtual void SetCoins(int collected, int allCoins);
    virtual void SetTime(int time, int bestTime, int recordTime);
    virtual void SetBananas(int allBananas, int collected);
    virtual void SetScore(int score, int bestScore, int highScore, int startTotal, int newTotal);
    // The line under the total: the moves against the level's proven par (none below 0) and
    // the hints taken.
    void SetVerdict(int moves, int provenPar, int hintsUsed);

    // The event the next-level button sends on this island.
    static TGameEventPtr NextLevelEvent();

    int centerX = 0;
    int waitBeforeCount = 0;
    TStatValue move;
    int moveRecord = 0;
    int moveAllTimeRecord = 0;
    TStatValue coins;
    int allCoins = 0;
    int time = 0;
    int bestTime = 0;
    int recordTime = 0;
    TStatValue bananas;
    int allBananas = 0;
    int score = 0;
    int bestScore = 0;
    int highScore = 0;
    TStatValue newScore;
    std::string verdict;                      // empty: nothing to say
    TGuiWidgetSoundButton* replay = nullptr;  // children: the GUI's widget list owns them
    TGuiWidgetSoundButton* map = nullptr;
    // The game's own pictures beside the results: a floor arrow for the moves, a coin, a
    // banana, the map's par mark and the booty chest for the total. Null when missing.
    TImagePtr movesIcon, coinIcon, bananaIcon, parIcon, totalIcon;
    static constexpr int ICON_SIZE = 30;

  private:
    std::string FormatTime(int ms) const;
};
