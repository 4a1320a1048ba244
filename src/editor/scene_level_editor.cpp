/*
 * Runs the level editor on top of the game scene: every board of the set sits in allLevels, except
 * the shown one, which lives in the game scene's level while its slot stays empty; Park puts it
 * back and Show takes another out, so each change to allLevels comes after a Park. Each frame
 * Update reads the panel's fields and buttons, paints or erases the hovered cell, asks a counsel
 * worker whether the board can be solved, and runs the command bar. Play-testing saves the set,
 * hands it to the game scene and sets testLevel, so Update and Render defer to the game until an
 * end-of-play event brings the editor back.
 */
#include "editor/scene_level_editor.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/application.h"
#include "app/game_config.h"
#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "editor/gui_level_props.h"
#include "editor/gui_tile_selector.h"
#include "editor/gui_widget_bilgewind_button.h"
#include "game/message_system.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_requester.h"
#include "gui/gui_textbox.h"
#include "level_files/level_set_files.h"
#include "metrics/metrics.h"
#include "platform/platform.h"
#include "platform/stream.h"
#include "player/user_profile.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/tile.h"
#include "scenes/options_window_ingame.h"
#include "solver/counsel_worker.h"
#include "solver/proven_pars.h"
#include "text/game_fonts.h"

namespace {
constexpr int G = TLevel::LAYER_GAME;
constexpr int S = TLevel::LAYER_SPECIALS;
constexpr int C = TLevel::LAYER_COINS;
// Top of the command bar; BAR_H comes to 50.
constexpr int BAR_Y = 550;
// The bar reaches the screen's foot; the planks' art is a little taller and is cut there.
constexpr int BAR_H = 600 - BAR_Y;

std::string Text(const char* key) {
    return GetLocalizedKey("levelEditor", key).str();
}

// The integer at the start of a field; an empty or non-numeric field reads as 0.
int FieldValue(const TGuiWidgetTextbox* box) {
    return std::atoi(box->text.c_str());
}

// The planks fill the bar from edge to edge: each command as wide as its label needs, the
// blank planks between the groups share what is left. Labels too long for the bar together
// share it in proportion and shrink to fit their planks.
void LayOutBar(const std::vector<TGuiWidgetBilgewindButton*>& planks, const TRect& bar) {
    const int width = bar.w;
    std::vector<int> widths;
    int needed = 0, blanks = 0;
    for (const TGuiWidgetBilgewindButton* plank : planks) {
        widths.push_back(plank->FullWidth());
        needed += widths.back();
        blanks += widths.back() == 0 ? 1 : 0;
    }
    // Example: planks of 100, 0, 120, 0, 100, 100, 0, 100 on an 800-wide bar need 520, so the
    // three blanks share the spare 280 as 94, 93 and 93.
    const int spare = std::max(0, width - needed);
    for (size_t i = 0, blank = 0; i < widths.size(); ++i) {
        if (widths[i] == 0) {
            // This branch runs only for a blank plank, so blanks is at least 1 here.
            widths[i] = spare / blanks + (int(blank++) < spare % blanks ? 1 : 0);
        } else if (needed > width) {
            // Too little room: the blanks got 0 and each command shrinks by width / needed,
            // rounded down.
            widths[i] = widths[i] * width / needed;
        }
    }
    int x = 0;
    for (size_t i = 0; i < planks.size(); ++i) {
        // The last plank takes up what rounding left over.
        const int w = i + 1 == planks.size() ? std::max(0, width - x) : widths[i];
        planks[i]->rect = TRect(bar.x + x, bar.y, w, bar.h);
        x += w;
    }
}

// Painting either of these kinds, or painting a cell whose specials layer holds one, leaves the
// cell's other layer as it is (see PaintCell).
bool KeepsPiece(int kind) {
    return kind == TTile::ICE || kind == TTile::GOLDEN_FIELD;
}
}  // namespace

TSceneLevelEditor::TSceneLevelEditor(std::string levelSetFile)
    : levelSetFile(std::move(levelSetFile)) {}

TSceneLevelEditor::~TSceneLevelEditor() = default;

// The board of slot i, which for the shown slot is level; null out of range or for a slot whose
// board has not been made yet.
TLevel* TSceneLevelEditor::Board(int i) const {
    if (i < 0 || i >= int(allLevels.size())) {
        return nullptr;
    }
    return i == shown ? level.get() : allLevels[size_t(i)].get();
}

// Afterwards level is null and shown is -1, so a Show must follow before level is used again; if
// shown lies outside allLevels, the board is destroyed.
void TSceneLevelEditor::Park() {
    if (shown >= 0 && shown < int(allLevels.size())) {
        allLevels[size_t(shown)] = std::move(level);
    }
    level.reset();
    shown = -1;
}

// Precondition: i lies inside allLevels. Park comes first, so CreateLevelIfRequired sees shown as
// -1 and builds a board for an empty slot i.
void TSceneLevelEditor::Show(int i) {
    if (i == shown) {
        return;
    }
    Park();
    CreateLevelIfRequired(i);
    level = std::move(allLevels[size_t(i)]);
    shown = i;
    // Boards are editable except while testing.
    level->World().editorMode = !testLevel;
}

// selectedMsgTile points into a board, so this must run before that tile's cell is overwritten or
// its board is swapped out.
void TSceneLevelEditor::ForgetMsgTile() {
    selectedMsgTile = nullptr;
    msgTileX = msgTileY = -1;
    if (textBox != nullptr) {
        textBox->Hide();
    }
}

// ------------------------------------------------------------------ levels of the set

void TSceneLevelEditor::ChangeLevelNo(int n) {
    n = std::clamp(n, 1, MAX_LEVELS);
    // Example: with board 5 shown (keep 4) and the count cut to 3, board 3 (index 2) goes on
    // screen; with nothing shown (keep -1), board 1.
    const int keep = shown;
    // Park before resize puts the shown board in its slot: kept if the slot stays, destroyed with
    // the cut slots otherwise. New slots stay empty until shown or saved.
    Park();
    noLevels = n;
    allLevels.resize(size_t(n));
    // The board on screen is never one that went away.
    Show(std::min(std::max(keep, 0), n - 1));
}

void TSceneLevelEditor::CreateLevelIfRequired(int i) {
    // The shown slot is empty on purpose and its board is level, so it is not rebuilt.
    if (i == shown || allLevels[size_t(i)]) {
        return;
    }
    std::unique_ptr<TLevel> board = CreateLevel();
    board->World().editorMode = true;
    board->Init(i, true, false);
    allLevels[size_t(i)] = std::move(board);
}

// n counts from 1. The field is rewritten with the clamped number and the parrot box is set from
// the board, so both match the board now on screen.
void TSceneLevelEditor::JumpToLevel(int n) {
    n = std::clamp(n, 1, noLevels);
    if (n - 1 != shown) {
        // Only a change of board drops the hint text being edited.
        ForgetMsgTile();
    }
    levelProps->currentLevel->SetText(std::to_string(n));
    levelProps->currentLevel->CursorToEnd();
    Show(n - 1);
    levelProps->chkParrot->checked = level->GetParrot();
}

// ------------------------------------------------------------------ files

bool TSceneLevelEditor::LoadLevels(const std::string& file) {
    std::string island;
    std::vector<std::unique_ptr<TLevel>> read;
    // Each board in a world of its own, with the game's art, as the editor plays them.
    const TLevelFactory makeBoard = [this](int i) -> std::unique_ptr<TLevel> {
        // Boards past MAX_LEVELS are not built: the factory gives null for them.
        if (i >= MAX_LEVELS) {
            return nullptr;
        }
        std::unique_ptr<TLevel> board = CreateLevel();
        board->World().editorMode = true;
        board->Init(i, true, false);
        return board;
    };
    TLevelSetContents contents;
    // Only a file that cannot be opened fails here; what was read is judged below.
    bool ok = ReadLevelSet(file, contents, makeBoard) != LEVEL_SET_CANNOT_OPEN;
    std::string why;
    if (ok) {
        // Damage with no level number means the file is no level set at all. Level numbers in
        // these notices count from 1.
        if (contents.damaged && contents.damagedLevel < 0) {
            ok = false;
            why = " (not a level set)";
        } else if (contents.declaredLevels > MAX_LEVELS) {
            ok = false;
            why = " (more than " + std::to_string(MAX_LEVELS) + " levels)";
        } else if (contents.damaged) {
            ok = false;
            why = " (level " + std::to_string(contents.damagedLevel + 1) + " is damaged)";
        }
        island = contents.islandName;
        read = std::move(contents.levels);
    }
    if (!ok) {
        // Half a set is never taken in, and the file is never written over by what the
        // editor shows instead: either would lose the rest of it.
        if (PathTaken(file)) {
            // Remembered only when PathTaken holds, so SaveLevels will not write over it; once
            // that file reads well, it is cleared again below.
            refusedFile = file;
        }
        Platform().ShowMouse();
        Platform().Notify("Cannot read from " + file + why, false);
        RestoreSystemPointer();
    } else {
        ForgetMsgTile();
        // Park first so the shown board is in allLevels and goes away with the old set.
        Park();
        if (read.empty()) {
            read.push_back(nullptr);  // an empty set still has one level to draw on
        }
        allLevels = std::move(read);
        // The count and its field are set before JumpToLevel, so ReadLevelFields finds them in
        // step.
        noLevels = int(allLevels.size());
        levelProps->islandName->SetText(island);
        levelProps->islandName->CursorToEnd();
        levelProps->levels->SetText(std::to_string(noLevels));
        JumpToLevel(1);
        currentFilename = file;
        if (refusedFile == file) {
            refusedFile.clear();
        }
    }
    // Resets the event system on both paths, as Update does each frame.
    TGameEventSystem::Init();
    return ok;
}

bool TSceneLevelEditor::SaveLevels(const std::string& file) {
    // Writing is refused only for the very path that failed to read, and only while PathTaken
    // still holds for it.
    if (!refusedFile.empty() && refusedFile == file && PathTaken(file)) {
        Platform().ShowMouse();
        Platform().Notify("Cannot save to " + file +
                              " (the level set there could not be read, so it is left as it is)",
                          false);
        RestoreSystemPointer();
        return false;
    }
    std::vector<const TLevel*> boards;
    for (int i = 0; i < noLevels; ++i) {
        // Every slot gets a board, so levels never shown are written as fresh ones; Board gives
        // level for the shown slot.
        CreateLevelIfRequired(i);
        boards.push_back(Board(i));
    }
    if (!WriteLevelSet(file, levelProps->islandName->text, boards)) {
        Platform().ShowMouse();
        Platform().Notify("Cannot save to " + file, false);
        RestoreSystemPointer();
        return false;
    }
    currentFilename = file;
    TProvenPars::GetInstance().Forget();  // the levels changed under their proven pars
    return true;
}

void TSceneLevelEditor::RestoreSystemPointer() {
    // Undoes the ShowMouse before each notice or prompt, but only when the scene draws its own
    // pointer.
    if (pointer != nullptr && pointer->renderCustomPointer) {
        Platform().HideMouse();
    }
}

bool TSceneLevelEditor::LoadLevelset() {
    TApplication::GetInstance().SwitchToWindowedMode();
    // Both commands use the set this scene was made for.
    return LoadLevels(levelSetFile);
}

bool TSceneLevelEditor::SaveLevelset() {
    TApplication::GetInstance().SwitchToWindowedMode();
    return SaveLevels(levelSetFile);
}

// ------------------------------------------------------------------ the scene

int TSceneLevelEditor::OnEnter() {
    // Metrics stay off while editing, and the player's set and level are remembered; OnLeave puts
    // all three back.
    metricsWereOn = TMetrics::IsEnabled();
    TMetrics::SetEnabled(false);
    // The game scene opens the set it is pointed at: the one edited here.
    TGame& game = TGame::GetInstance();
    previousLevelSet = game.GetCurrentLevelset();
    previousLevel = game.currentLevel;
    game.SetCurrentLevelset(levelSetFile);
    game.SetCurrentLevel(0);
    TSceneGame::OnEnter();
    TMessageSystem::Clear();

    testLevel = false;
    level->World().editorMode = true;
    // level, built by the game scene, becomes the shown board of a one-level set; its slot stays
    // empty, as Park expects.
    allLevels.clear();
    allLevels.resize(1);
    shown = 0;
    noLevels = 1;
    if (skull != nullptr) {
        skull->Hide();
    }
    // A fresh worker with no question asked yet, so the first UpdateLevelStatus asks about the
    // board.
    statusWorker = std::make_unique<TCounselWorker>();
    statusAsked = false;

    btnBar = new TGuiWidget();
    btnBar->rect = TRect(0, BAR_Y, 800, BAR_H);
    // Eight planks in order; the null keys are blank spacers between groups, and their empty text
    // makes FullWidth 0, so LayOutBar gives them the spare room.
    const struct {
        const char* key;
        TGuiWidgetBilgewindButton** button;
    } bar[] = {{"play", &btnPlay}, {nullptr, nullptr}, {"clear", &btnClear}, {nullptr, nullptr},
               {"load", &btnLoad}, {"save", &btnSave}, {nullptr, nullptr},   {"exit", &btnExit}};
    std::vector<TGuiWidgetBilgewindButton*> planks;
    for (const auto& entry : bar) {
        auto* button = TGuiWidgetBilgewindButton::Create(
            entry.key != nullptr ? Text(entry.key) : "", 0, BAR_Y);
        btnBar->AddChild(button);
        planks.push_back(button);
        // The command planks are reached later through these members.
        if (entry.button != nullptr) {
            *entry.button = button;
        }
    }
    LayOutBar(planks, btnBar->rect);

    levelProps = new TGuiLevelProps();
    // The count field starts at 1 to match noLevels; LoadLevels rewrites it on success.
    levelProps->levels->SetText(std::to_string(noLevels));
    tileSelector = new TGuiTileSelector();
    tileSelector->SetImage(tiles, TTile::NO_TILES);
    // The hint-text editor, hidden until UpdateEditor finds the pointer on a hint tile.
    textBox = TGuiWidgetTextbox::CreateTextbox(350, 20, 400, 200);
    textBox->multiline = true;
    if (gameFonts != nullptr && gameFonts->small) {
        textBox->font = gameFonts->small->font;
    }
    textBox->rect.SetWidth(372);
    textBox->rect.SetHeight(138);
    textBox->Hide();
    selectedMsgTile = nullptr;
    hoverTileX = -1;
    ShowEditWidgets(true);

    LoadLevels(levelSetFile);
    // When no set has been loaded, the editor starts on level 1 of the one-board set.
    if (currentFilename.empty()) {
        JumpToLevel(1);
    }
    return 0;
}

int TSceneLevelEditor::OnLeave() {
    statusWorker.reset();  // withdraws the question under way
    TMetrics::SetEnabled(metricsWereOn);
    // The shown board goes back before the boards are destroyed.
    Park();
    allLevels.clear();
    TSceneGame::OnLeave();
    // The GUI's list held the editor's widgets; their pointers are cleared so nothing reaches them
    // after the list is emptied.
    TGuiSystem::ClearWidgets();
    tileSelector = nullptr;
    levelProps = nullptr;
    textBox = nullptr;
    btnPlay = btnClear = btnLoad = btnSave = btnExit = nullptr;
    btnBar = nullptr;
    selectedMsgTile = nullptr;
    testLevel = false;
    TGame& game = TGame::GetInstance();
    game.SetCurrentLevelset(previousLevelSet);
    game.SetCurrentLevel(previousLevel);
    return 0;
}

void TSceneLevelEditor::ShowEditWidgets(bool editing) {
    for (TGuiWidget* widget :
         {static_cast<TGuiWidget*>(tileSelector), static_cast<TGuiWidget*>(levelProps), btnBar}) {
        if (widget != nullptr) {
            editing ? widget->Show() : widget->Hide();
        }
    }
    // The game's own buttons only mean something while a level is played.
    for (TGuiWidget* widget : {static_cast<TGuiWidget*>(undo), static_cast<TGuiWidget*>(restart),
                               static_cast<TGuiWidget*>(spyglass)}) {
        if (widget != nullptr) {
            editing ? widget->Hide() : widget->Show();
        }
    }
    // The skull stays hidden in both modes.
    if (skull != nullptr) {
        skull->Hide();
    }
    if (editing && textBox != nullptr) {
        textBox->Hide();
    }
}

void TSceneLevelEditor::ReadLevelFields() {
    TGuiWidget* active = TGuiSystem::GetActiveWidget();
    // A field is read only while it is not being typed into, so a number half typed is not acted
    // on.
    TGuiWidgetTextbox* current = levelProps->currentLevel;
    if (active != current) {
        const int value = FieldValue(current);
        const int n = std::clamp(value, 1, noLevels);
        // Also jumps when the value was clamped or the text is not the plain number, so the field
        // gets rewritten: with 10 levels, 12 becomes 10, 07 becomes 7, and an empty field reads 0
        // and becomes 1.
        if (n - 1 != level->GetLevelIndex() || n != value || current->text != std::to_string(n)) {
            JumpToLevel(n);
        }
    }
    TGuiWidgetTextbox* count = levelProps->levels;
    if (active != count) {
        const int v = std::max(1, FieldValue(count));
        // More levels are added at once; fewer cost boards, so the author must confirm.
        if (v > noLevels) {
            ChangeLevelNo(v);
        } else if (v < noLevels) {
            TPlatform& gfx = Platform();
            gfx.ShowMouse();
            if (gfx.Confirm(Text("promptChangeLevels"))) {
                ChangeLevelNo(v);
                // The board shown may have gone with the levels cut off: show what is left.
                JumpToLevel(std::min(level->GetLevelIndex() + 1, v));
            } else {
                count->SetText(std::to_string(noLevels));
                // Declined: the count field is restored and the last level is shown.
                JumpToLevel(noLevels);
            }
            RestoreSystemPointer();
        }
        // ChangeLevelNo clamped a count past MAX_LEVELS; the last level is shown.
        if (v > MAX_LEVELS) {
            JumpToLevel(MAX_LEVELS);
        }
        // The field ends up holding the real count, e.g. after a clamp or a refusal.
        if (count->text != std::to_string(noLevels)) {
            count->SetText(std::to_string(noLevels));
            count->CursorToEnd();
        }
    }
}

void TSceneLevelEditor::UpdateLevelButtons() {
    TGuiLevelProps& props = *levelProps;
    // The click is consumed by hand and the box is set from the board, so the box shows the
    // board's own flag.
    if (props.chkParrot->IsClicked()) {
        level->SetParrot(!level->GetParrot());
        props.chkParrot->clicked = false;
        props.chkParrot->checked = level->GetParrot();
    }
    // n is the shown level, counted from 1, as the field reads after ReadLevelFields.
    const int n = std::clamp(FieldValue(props.currentLevel), 1, noLevels);
    if (props.levelPlus->IsClicked()) {
        JumpToLevel(std::min(n + 1, noLevels));
    }
    if (props.levelMinus->IsClicked()) {
        JumpToLevel(std::max(n - 1, 1));
    }
    // Both boards must exist and sit in allLevels before their slots and indices are swapped: n =
    // 3 swaps slots 2 and 1, and JumpToLevel(2) shows the moved board in its new place.
    if (props.moveLeft->IsClicked() && n > 1) {
        const int i = n - 1;
        CreateLevelIfRequired(i);
        CreateLevelIfRequired(i - 1);
        Park();
        allLevels[size_t(i)]->SetLevelIndex(allLevels[size_t(i)]->GetLevelIndex() - 1);
        allLevels[size_t(i - 1)]->SetLevelIndex(allLevels[size_t(i - 1)]->GetLevelIndex() + 1);
        std::swap(allLevels[size_t(i)], allLevels[size_t(i - 1)]);
        shown = -1;
        JumpToLevel(i);
    }
    // Mirror of the move left; the view follows the board to n + 1.
    if (props.moveRight->IsClicked() && n < noLevels) {
        const int i = n - 1;
        CreateLevelIfRequired(i);
        CreateLevelIfRequired(i + 1);
        Park();
        allLevels[size_t(i)]->SetLevelIndex(allLevels[size_t(i)]->GetLevelIndex() + 1);
        allLevels[size_t(i + 1)]->SetLevelIndex(allLevels[size_t(i + 1)]->GetLevelIndex() - 1);
        std::swap(allLevels[size_t(i)], allLevels[size_t(i + 1)]);
        JumpToLevel(n + 1);
    }
}

int TSceneLevelEditor::Update() {
    if (testLevel) {
        // While testing, the game scene runs alone.
        return TSceneGame::Update();
    }
    // Nothing the editor does raises an event anyone waits for (loaded hint tiles announce
    // arrows that are only wanted in play).
    TGameEventSystem::Init();
    TGuiSystem::ProcessMessages();

    TPlatform& gfx = Platform();
    if (gfx.KeyHit(KEY_NEXT_TILE) != 0) {
        // The keys step through the palette, held within 0 .. NO_TILES - 1.
        tileSelector->selectedTile = std::min(tileSelector->selectedTile + 1, TTile::NO_TILES - 1);
    }
    if (gfx.KeyHit(KEY_PREVIOUS_TILE) != 0) {
        tileSelector->selectedTile = std::max(tileSelector->selectedTile - 1, 0);
    }

    ReadLevelFields();
    UpdateLevelButtons();

    // Cells are painted only while the pointer is over no widget, so clicks on the panels don't
    // reach the board.
    if (TGuiSystem::GetHoverWidget() == nullptr) {
        UpdateEditor();
    } else {
        hoverTileX = -1;
    }

    UpdateLevelStatus();

    // One command per frame, in this order.
    if (btnPlay->IsClicked()) {
        PlayLevel();
    } else if (btnClear->IsClicked()) {
        ForgetMsgTile();
        level->ClearLevel();
    } else if (btnLoad->IsClicked()) {
        LoadLevelset();
    } else if (btnSave->IsClicked()) {
        SaveLevelset();
    } else if (btnExit->IsClicked()) {
        GoToScene("mainMenu");
    }
    if (TUtilApplication::IsStarted(TUtilApplication::SYS_SOUNDFX)) {
        TBilgewindSoundManager::GetInstance().Update();
    }
    return 0;
}

void TSceneLevelEditor::UpdateLevelStatus() {
    if (!statusWorker || !level || levelProps == nullptr) {
        return;
    }
    // A question goes out only when the pieces or the parrot flag changed, and each one gets a new
    // serial.
    const TBoardState position = CounselPosition(*level);
    if (!statusAsked || position.ids != statusPosition.ids ||
        position.parrot != statusPosition.parrot) {
        statusPosition = position;
        statusAsked = true;
        statusWorker->Ask(++statusSerial, position, TGameConfig::GetInstance().GetHintSeconds());
        levelProps->SetStatus(Text("statusThinking"));
    }
    int serial = 0;
    TCounsel answer;
    // Answers to older questions are dropped.
    if (!statusWorker->Poll(serial, answer) || serial != statusSerial) {
        return;
    }
    switch (answer.kind) {
        case TCounsel::HINT:
        case TCounsel::COMPLETE:
            // COMPLETE gives a par of 0; HINT gives answer.remaining.
            levelProps->SetStatus(
                GetLocalizedKey("levelEditor", "statusSolvable")
                    .Assign("par", answer.kind == TCounsel::HINT ? answer.remaining : 0)
                    .str());
            break;
        case TCounsel::LOST:
            levelProps->SetStatus(Text("statusUnsolvable"));
            break;
        // No verdict: the status names the hint time the worker is given.
        case TCounsel::UNKNOWN: {
            std::ostringstream seconds;
            seconds << TGameConfig::GetInstance().GetHintSeconds();
            levelProps->SetStatus(GetLocalizedKey("levelEditor", "statusUnknown")
                                      .Assign("seconds", seconds.str())
                                      .str());
            break;
        }
    }
}

void TSceneLevelEditor::PaintCell(int kind, int x, int y) {
    const int layer = TTile::LayerOfId(kind);
    const TTile* there = level->GetTile(layer, x, y);
    if (there != nullptr && there->id == kind) {
        return;  // the same kind again keeps the tile (and a hint tile its key)
    }
    // Read before painting: when the specials layer holds ice or golden field, neither layer is
    // cleared below.
    const int special = level->GetId(S, x, y);
    const bool keep = KeepsPiece(kind) || KeepsPiece(special);
    // Overwriting the hint tile being edited drops selectedMsgTile before the tile it points at is
    // replaced.
    if (layer == G && x == msgTileX && y == msgTileY) {
        ForgetMsgTile();
    }
    level->SetTile(layer, x, y, kind);
    if (keep) {
        return;
    }
    // Otherwise painting a specials tile clears the cell's game layer (a hint tile there
    // included), and painting a game tile clears its specials layer.
    if (layer == S) {
        if (x == msgTileX && y == msgTileY) {
            ForgetMsgTile();
        }
        level->SetTile(G, x, y, -1);
    } else if (layer == G) {
        level->SetTile(S, x, y, -1);
    }
}

void TSceneLevelEditor::EraseCell(int x, int y) {
    if (x == msgTileX && y == msgTileY) {
        ForgetMsgTile();
    }
    // Every layer, coins included.
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        level->SetTile(layer, x, y, -1);
    }
}

void TSceneLevelEditor::UpdateEditor() {
    const TInputControllerMouse& mouse = TInputControllerMouse::GetInstance();
    const int mx = int(mouse.GetX()), my = int(mouse.GetY());
    const int column = TLevel::GetPosXFromScreenX(mx, true);
    const int row = TLevel::GetPosYFromScreenY(my, true);
    // Off the board no hover box is drawn and nothing is painted.
    if (column < 0 || row < 0) {
        hoverTileX = -1;
        return;
    }
    // The hover box's corner, 1 pixel left of and 2 above the cell's.
    hoverTileX = TTile::CellLeft(column) - 1;
    hoverTileY = TTile::CellTop(row) - 2;

    TTile* t = level->GetTileFromScreenCoords(mx, my, G);
    if (t != nullptr && t->id == TTile::HINT_TILE) {
        // The box is opened and focused only when a hint tile is newly hovered, so typing in it is
        // not reset each frame; it sits 39 pixels right of the hover box.
        if (!textBox->visible || selectedMsgTile != t) {
            textBox->Show();
            textBox->ToFront();
            textBox->rect.SetXY(hoverTileX + 39, hoverTileY);
            textBox->SetText(t->locaKey);
            textBox->CursorToEnd();
            TGuiSystem::SetActiveWidget(textBox);
            textBox->OnActivate();
        }
        selectedMsgTile = t;
        msgTileX = column;
        msgTileY = row;
    } else if (textBox->visible) {
        textBox->Hide();
    }
    // The text is copied back every frame, but only while that cell still holds the same tile.
    if (selectedMsgTile != nullptr && level->GetTile(G, msgTileX, msgTileY) == selectedMsgTile) {
        selectedMsgTile->locaKey = textBox->text;
    }

    const int kind = tileSelector->selectedTile;
    // After painting, focus stays on an open hint box, so its text can still be typed after a
    // click on the board.
    if (pointer->IsMouseDown(TInputControllerMouse::BUTTON_LEFT) != 0 && kind >= 0) {
        PaintCell(kind, column, row);
        if (textBox->visible) {
            TGuiSystem::SetActiveWidget(textBox);
        }
    } else if (pointer->IsMouseDown(TInputControllerMouse::BUTTON_RIGHT) != 0) {
        EraseCell(column, row);
    }
}

int TSceneLevelEditor::Render() {
    if (testLevel) {
        return TSceneGame::Render();
    }
    TPlatform& gfx = BeginFrameDrawing();
    gfx.Cls();
    if (background) {
        // The background starts 156 pixels in; the GUI art is drawn over it from the corner.
        gfx.DrawImage(*background, 156, 0);
    }
    if (gui) {
        gfx.DrawImage(*gui, 0, 0);
    }
    boardView.Render(*level, &boardPointer);
    // Coins hide under the pieces in play; here each shows as a small coin in its cell.
    gfx.SetScale(0.5f, 0.5f);
    gfx.SetAlpha(0.75f);
    gfx.SetOrigin(9, 9);
    boardView.RenderLayer(*level, C);
    // The drawing state is reset so the hover box and the GUI come out at full size and opacity.
    gfx.SetOrigin(0, 0);
    gfx.SetAlpha(1);
    gfx.SetScale(1, 1);
    RenderEditor();
    TGuiSystem::RenderAll(true);
    // The pointer comes last, over everything.
    pointer->Render();
    return 0;
}

void TSceneLevelEditor::RenderEditor() {
    if (hoverTileX >= 0 && hoverBox) {
        Platform().DrawImage(*hoverBox, float(hoverTileX), float(hoverTileY));
    }
}

// ------------------------------------------------------------------ play-testing

void TSceneLevelEditor::PlayLevel() {
    if (!SaveLevelset()) {
        return;  // the test would show what is on disk, not what is on screen
    }
    TGame& game = TGame::GetInstance();
    // The game is pointed at the saved set, its island name, its count and the shown level.
    game.SetCurrentLevelset(levelSetFile);
    game.SetIslandName(levelProps->islandName->text);
    game.SetLevelsCount(noLevels);
    game.SetCurrentLevel(level->GetLevelIndex());
    ForgetMsgTile();
    level->World().editorMode = false;
    level->SetLevelSet(ReadLevelSetToPlay(levelSetFile));  // as just saved
    level->ClearLevelCompleted();
    level->Restart(true);
    TMessageSystem::Clear();
    // From here Update and Render defer to the game scene until an end-of-play event calls
    // SwitchToLevelEditor.
    testLevel = true;
    hoverTileX = -1;
    ShowEditWidgets(false);
}

void TSceneLevelEditor::SwitchToLevelEditor() {
    level->World().editorMode = true;
    ShowEditWidgets(true);
    // The game's message box is taken out of the GUI so it does not stay over the editor.
    if (msgBox != nullptr) {
        msgBox->Hide();
        TGuiSystem::RemoveWidget(msgBox);
        msgBox = nullptr;
    }
    if (optionsWindow != nullptr) {
        optionsWindow->Hide();
    }
    testLevel = false;
    level->ClearLevelCompleted();
    level->Restart(true);
    TMessageSystem::Clear();
    flashPlayfieldValue = 0;
}

// Each of these end-of-play events returns to the editor instead of following the game's own flow.
void TSceneLevelEditor::OnGoToNextLevel(TGameEvent&) {
    SwitchToLevelEditor();
}

void TSceneLevelEditor::OnLevelCompleted(TGameEvent&) {
    SwitchToLevelEditor();
}

void TSceneLevelEditor::OnGoToMap(TGameEvent&) {
    SwitchToLevelEditor();
}

bool TSceneLevelEditor::OnGameOver(TGameEvent&) {
    SwitchToLevelEditor();
    return true;
}

void TSceneLevelEditor::OnLeaveGame(TGameEvent&) {
    SwitchToLevelEditor();
}
