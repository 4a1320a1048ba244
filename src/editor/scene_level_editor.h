// The level editor: edits a whole level set board by board on the game scene's board, with
// the tile palette, the properties panel and a command bar; play-tests the level shown
// with the full game rules and reads and writes the level-set file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/board_state.h"
#include "scenes/game_scene.h"

class TCounselWorker;
class TGuiLevelProps;
class TGuiTileSelector;
class TGuiWidget;
class TGuiWidgetBilgewindButton;
class TGuiWidgetTextbox;
class TTile;

class TSceneLevelEditor : public TSceneGame {
  public:
    static constexpr int MAX_LEVELS = 100;
    static constexpr int KEY_NEXT_TILE = 107;      // keypad plus
    static constexpr int KEY_PREVIOUS_TILE = 109;  // keypad minus

    // Opens and saves this level set (a path, or a name in the game folder).
    explicit TSceneLevelEditor(std::string levelSetFile = "default.cbl");
    ~TSceneLevelEditor() override;

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    virtual void ChangeLevelNo(int n);
    virtual void JumpToLevel(int n);
    virtual void CreateLevelIfRequired(int i);
    virtual bool LoadLevelset();
    virtual bool SaveLevelset();
    // Whole-file read; false (with a message box) when the file cannot be read, and then the
    // boards in memory stay as they were.
    virtual bool LoadLevels(const std::string& file);
    // Whole-file write through a durable replace; false (with a message box) when it fails,
    // and when the file holds a set the editor refused to read (the set on screen is not it).
    virtual bool SaveLevels(const std::string& file);
    virtual void UpdateEditor();
    virtual void RenderEditor();
    virtual void PlayLevel();
    virtual void SwitchToLevelEditor();

    void OnGoToNextLevel(TGameEvent& event) override;
    void OnLevelCompleted(TGameEvent& event) override;
    void OnGoToMap(TGameEvent& event) override;
    bool OnGameOver(TGameEvent& event) override;
    void OnLeaveGame(TGameEvent& event) override;

    // Board i (0-based): the one shown lives in `level`, the others here; null while a level
    // was never shown.
    TLevel* Board(int i) const;
    int LevelCount() const { return noLevels; }

    std::string currentFilename;
    TGuiTileSelector* tileSelector = nullptr;  // widgets are owned by the GUI's widget list
    TGuiLevelProps* levelProps = nullptr;
    int noLevels = 1;
    TTile* selectedMsgTile = nullptr;
    TGuiWidgetTextbox* textBox = nullptr;
    TGuiWidgetBilgewindButton *btnPlay = nullptr, *btnClear = nullptr, *btnLoad = nullptr,
                              *btnSave = nullptr, *btnExit = nullptr;
    TGuiWidget* btnBar = nullptr;
    bool testLevel = false;
    int hoverTileX = -1, hoverTileY = 0;

  private:
    // Puts the board shown back among the others (`level` is empty afterwards).
    void Park();
    void Show(int i);
    void ForgetMsgTile();
    void PaintCell(int kind, int x, int y);
    void EraseCell(int x, int y);
    void ReadLevelFields();
    void UpdateLevelButtons();
    void ShowEditWidgets(bool editing);
    void RestoreSystemPointer();
    // The properties panel's status: whether the board shown can be cleared, and in how few
    // moves, worked out off the frame after every edit.
    void UpdateLevelStatus();

    std::string levelSetFile;
    // A file that is there but was refused by the last load of it: never written over.
    std::string refusedFile;
    std::vector<std::unique_ptr<TLevel>> allLevels;
    int shown = -1;
    int msgTileX = -1, msgTileY = -1;
    bool metricsWereOn = false;
    std::string previousLevelSet;
    int previousLevel = 0;
    std::unique_ptr<TCounselWorker> statusWorker;
    TBoardState statusPosition;  // the board the status is about
    int statusSerial = 0;
    bool statusAsked = false;
};
