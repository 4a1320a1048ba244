// The screen where levels are played: the board in its frame with the captain, the score
// panel, the menu, undo and restart buttons, the in-game options window, and the game
// events of the board turned into requesters, the next level, the map or game over.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_event.h"
#include "app/scene.h"
#include "board_input/board_cursor.h"
#include "board_input/board_pointer.h"
#include "board_view/board_view.h"
#include "game/game_services.h"
#include "gui/gui_base.h"
#include "platform/image.h"
#include "platform/platform.h"

class TCaptainCounsel;
class TGameFont;
class TGameFonts;
class TGuiOptionsWindowIngame;
class TGuiWidgetImagebutton;
class TGuiWidgetRequester;
class TLevel;
class TPointer;
class TScore;

class TSceneGame : public TScene {
  public:
    static constexpr float FLASH_SPEED = 0.05f;
    enum TState { STATE_RUNNING = 0, STATE_GAMEOVER = 1 };
    static constexpr float INTERRUPT_ALPHA_SPEED = 0.05f;
    static constexpr float INTERRUPT_MAX_ALPHA = 0.7f;
    static constexpr int TOOLTIP_GAP = 8;      // between a button and its tooltip
    static constexpr int TOOLTIP_PADDING = 8;  // inside the tooltip's box
    static constexpr int TOOLTIP_LINE = 26;    // text font line step in a tooltip

    // Where the tooltip of a button goes, wrapped in `font`: right of the button, inside the
    // screen.
    static TRect TooltipBox(const TGameFont& font, const std::string& tip, const TRect& button);

    TSceneGame();
    ~TSceneGame() override;

    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

    virtual std::unique_ptr<TLevel> CreateLevel();
    virtual void OpenRequester(const std::string& text, bool isAchievement,
                               const std::string& achievementName, TGameEventPtr onCompleteEvent);
    virtual void OnGoToNextLevel(TGameEvent& event);
    virtual void OnLevelCompleted(TGameEvent& event);
    virtual bool OnOpenRequester(TGameEvent& event);
    virtual void OnGoToMap(TGameEvent& event);
    virtual bool OnGameOver(TGameEvent& event);
    virtual void OnLeaveGame(TGameEvent& event);
    virtual void ProcessEvents();
    virtual void ShowOptionsWindow();
    virtual void FlashPlayfield();
    virtual void RenderFlashedPlayfield();

    // Switches to another screen by name. A screen this build does not have ends the game
    // with a message on the console instead of stopping it with an error.
    static void GoToScene(const std::string& sceneName);
    // "level / levels" under the island name, the level counted from 1.
    std::string LevelNumberText() const;
    // The in-game artwork that could not be loaded on the last entry.

    float interruptAlpha = 0;
    TImagePtr tiles, hoverBox, arrows, background, gui, monkey, monkeyShadow, banana, coinsImg,
        teleporterImg, sparksImg, explosionImg, bootyImg;
    int pauseTimer = 0;
    bool timerStopped = false;
    TPointer* pointer = nullptr;
    std::unique_ptr<TScore> score;
    TGuiWidgetImagebutton* skull = nullptr;  // owned by the GUI's widget list
    TGuiWidgetImagebutton* undo = nullptr;
    TGuiWidgetImagebutton* restart = nullptr;
    TGuiWidgetImagebutton* spyglass = nullptr;  // the captain's hint
    TGameFonts* gameFonts = nullptr;
    std::unique_ptr<TLevel> level;
    TState state = STATE_RUNNING;
    TGuiWidgetRequester* msgBox = nullptr;
    TGuiOptionsWindowIngame* optionsWindow = nullptr;
    float flashPlayfieldValue = 0;
    TImagePtr captainBilgewind;
    float captainBilgewindFrame = 0;
    int captainBilgewindPlays = 0;
    TImagePtr parrotImg;
    TImagePtr hintArrow;
    TBoardCursor cursor;
    // The board drawn with the scene's artwork, and played by the mouse.
    TBoardView boardView;
    TBoardPointer boardPointer{TGameServices::GetInstance()};
    int cursorLevel = -1;  // the board's id the cursor was placed on
    // Hints and the lost-board warning.
    std::unique_ptr<TCaptainCounsel> counsel;

  protected:
    // Plain alpha drawing at full colour, upright and unscaled: where every frame starts.
    static TPlatform& BeginFrameDrawing();
    TImagePtr LoadArtwork(const std::string& file, int frames = 1, int cellWidth = 0,
                          int cellHeight = 0);
    // Whether a message that pauses play is on screen.
    static bool MessageInterrupts();
    // Keyboard and window shortcuts players expect: the board keys, and pausing when the
    // window loses the focus.
    void HandleShortcuts();
    bool UndoAllowed() const;
    // Keyboard play (game_scene_keys.cpp): whether the board may take a key now, the cursor
    // onto a new level, Escape for a pick, the keys of a frame, and the cursor's drawing.
    bool BoardTakesKeys() const;
    void UpdateCursorLevel();
    bool CursorTakesEscape();
    void HandleBoardKeys();
    void RenderBoardCursor();
    void DropArtwork();
    // Reads the current level set (TGame) and hands it to the board, which opens no file.
    void HandLevelSet();

    // The widgets: buttons, requesters and the options window.
    void CreateButtons();
    void CreateOptionsWindow();
    void DestroyWidgets();
    bool OptionsWindowVisible() const;
    bool RequesterVisible() const;
    bool EscapeForScene() const;
    void OnEscape();
    void UpdateRequester();
    void UpdateWidgets();
    void RenderButtons();
    void RenderTooltips();
    // The game-over panel behind its message, while that message is on screen.
    void RenderGameOverPanel() const;
    // What happened and where the voyage goes now, for the game-over panel.
    std::string GameOverText(int reason) const;
    static constexpr int GAME_OVER_PANEL_W = 360;
    static constexpr int GAME_OVER_TEXT_INSET = 30;
    void RenderWidgets();

    std::vector<std::string> missingArtwork;
    // Reported once per run, not on every level: the scene lives as long as the game.
    std::set<std::string> reportedMissing;
};
