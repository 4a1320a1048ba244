// The level editor scene driven frame by frame in the game folder on a small level set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_event.h"
#include "app/input_controller_mouse.h"
#include "app/localization.h"
#include "app/pointer.h"
#include "editor/gui_level_props.h"
#include "editor/gui_tile_selector.h"
#include "editor/gui_widget_bilgewind_button.h"
#include "editor/scene_level_editor.h"
#include "gui/gui_button.h"
#include "gui/gui_checkbox.h"
#include "gui/gui_textbox.h"
#include "level_files/level_set_files.h"
#include "platform/stream.h"
#include "rules/game.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/tile.h"
#include "scenes/scene_fixture.h"

namespace {
// A box of pixels; right and bottom lie just past it.
struct TBox {
    // The edges start inverted so the first changed pixel's min and max set them; a box nothing
    // was added to keeps right below left. Inside compares right and bottom against GetX2 and
    // GetY2, and holds trivially for such an untouched box, which is why the status check below
    // also demands right > left.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool Inside(const TRect& r) const {
        return left >= r.x && right <= r.GetX2() && top >= r.y && bottom <= r.GetY2();
    }
};

// Shorthands for the three layers handed to SetTile, GetId and GetTile below.
constexpr int C = TLevel::LAYER_COINS;
constexpr int G = TLevel::LAYER_GAME;
constexpr int S = TLevel::LAYER_SPECIALS;

// Screen x of a board column's centre: 38 pixels a cell, offset 47, plus half a cell (19). Column
// 0 gives 66, column 2 gives 76 + 47 + 19 = 142.
float CellX(int x) {
    return float(x * 38 + 47 + 19);
}
// Screen y of a board row's centre, the same way from 122: row 0 gives 141, row 1 gives 179.
float CellY(int y) {
    return float(y * 38 + 122 + 19);
}

// Every test gets a fresh editor scene on the fixture's set file, registered with the app, entered
// and run for one frame, so its widgets and first level exist before the test looks.
class LevelEditorTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        // The app takes the scene; the fixture keeps only a raw pointer for the tests to reach
        // into it.
        auto owned = std::make_unique<TSceneLevelEditor>(setPath);
        editor = owned.get();
        app->AddScene(std::move(owned), "levelEditor");
        editor->OnEnter();
        EditFrame();
    }
    void TearDown() override {
        // The scene is left before the base fixture's own teardown runs.
        editor->OnLeave();
        GameSceneTest::TearDown();
    }

    void EditFrame() {
        // One 60 Hz frame, about 16.67 ms, so anything the editor times moves as it would in the
        // game.
        platform->AdvanceClock(1000.0 / 60.0);
        editor->Update();
        editor->Render();
        // The one-frame hit and up flags are cleared after every frame so a click counts once;
        // buttonDown stays as set, which lets Stroke hold a button over several frames.
        auto& mouse = TInputControllerMouse::GetInstance();
        mouse.buttonHit[0] = mouse.buttonHit[1] = 0;
        mouse.buttonUp[0] = mouse.buttonUp[1] = 0;
    }
    // A click (press, release) at a screen point.
    void ClickAt(float x, float y) {
        // Four frames: hover, press, release, then the pointer parks at (5, 5) so the next action
        // starts with nothing under it.
        Mouse(x, y, false);
        EditFrame();
        Mouse(x, y, true, true);
        EditFrame();
        Mouse(x, y, false, false, true);
        EditFrame();
        Mouse(5, 5, false);
        EditFrame();
    }
    void Click(const TGuiWidget* widget) {
        // Aims at the widget's centre: a rect at x 100, 50 wide, is clicked at x 125.
        ClickAt(float(widget->rect.x + widget->rect.w / 2),
                float(widget->rect.y + widget->rect.h / 2));
    }
    // Holds a mouse button over the cells in turn, one frame each, then lets go.
    void Stroke(int button, const std::vector<std::pair<int, int>>& cells) {
        // Sets the mouse state directly, one cell per frame with the button held, so the editor
        // sees one drag across the cells; clearing buttonDown and parking at (5, 5) ends it.
        auto& mouse = TInputControllerMouse::GetInstance();
        for (const auto& [x, y] : cells) {
            mouse.mx = CellX(x);
            mouse.my = CellY(y);
            mouse.buttonDown[button] = 1;
            EditFrame();
        }
        mouse.buttonDown[button] = 0;
        mouse.mx = 5;
        mouse.my = 5;
        EditFrame();
    }
    void Paint(int kind, int x, int y) {
        // Choosing the kind in the palette first makes the one-cell stroke paint exactly that
        // kind.
        editor->tileSelector->selectedTile = kind;
        Stroke(TInputControllerMouse::BUTTON_LEFT, {{x, y}});
    }
    void TypeInto(TGuiWidgetTextbox* box, const std::string& text) {
        // Clearing the active widget takes focus off the box; the frame after is when the editor
        // acts on the typed value, as the count and level tests rely on.
        box->SetText(text);
        TGuiSystem::SetActiveWidget(nullptr);
        EditFrame();
    }
    // Read anew at each use: loading, reopening or switching levels can change which level the
    // editor shows.
    TLevel& Shown() { return *editor->level; }
    // Opens the editor afresh in English, then in German (the longest labels), and runs
    // `check` in each; English again afterwards.
    void InEachLanguage(const std::function<void(const char* file)>& check) {
        TLocalization& localization = TLocalization::GetInstance();
        // German is added first so setLanguage can switch to it.
        localization.addLanguage(TLocalization::GERMAN_FILE, false);
        for (const char* file : {TLocalization::ENGLISH_FILE, TLocalization::GERMAN_FILE}) {
            localization.setLanguage(file);
            // Leaving and entering again rebuilds the editor's widgets, so labels and layout are
            // made in the language just set.
            editor->OnLeave();
            editor->OnEnter();
            EditFrame();
            check(file);
        }
        // The localization is a single instance shared by every test, so later tests find English
        // again.
        localization.setLanguage(TLocalization::ENGLISH_FILE);
    }
    // The box of pixels the editor draws differently after `change` than before it.
    TBox Drawn(const std::function<void()>& change) {
        editor->Render();
        // RGB only is compared (three bytes), so a change in alpha alone is not counted. A single
        // changed pixel at x 10 gives left 10 and right 11.
        const TPixmap before = platform->GrabFrame();
        change();
        editor->Render();
        const TPixmap after = platform->GrabFrame();
        TBox box;
        for (int y = 0; y < before.height; ++y) {
            for (int x = 0; x < before.width; ++x) {
                if (!std::equal(before.At(x, y), before.At(x, y) + 3, after.At(x, y))) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
        }
        // If nothing changed, the box comes back with its inverted starting edges.
        return box;
    }

    TSceneLevelEditor* editor = nullptr;
};

// The freshly opened state: the set's path, both levels, its island name, level 1 shown, editor
// mode on and no play-test running.
TEST_F(LevelEditorTest, OpensTheWholeSetOnItsFirstLevel) {
    EXPECT_EQ(editor->currentFilename, setPath);
    EXPECT_EQ(editor->LevelCount(), 2);
    EXPECT_EQ(editor->levelProps->islandName->text, "Test Isle");
    EXPECT_EQ(editor->levelProps->levels->text, "2");
    EXPECT_EQ(editor->levelProps->currentLevel->text, "1");
    // Id 3 at (0, 0) is what the set's first level holds there.
    EXPECT_EQ(Shown().GetId(G, 0, 0), 3);
    EXPECT_TRUE(Shown().World().editorMode);
    EXPECT_FALSE(editor->testLevel);
}

// What painting a kind onto a cell leaves on the game and specials layers.
bool Overlap(const TRect& a, const TRect& b) {
    // Strict comparisons: two rects where a.GetX2() equals b.x only share an edge and count as
    // apart.
    return a.x < b.GetX2() && b.x < a.GetX2() && a.y < b.GetY2() && b.y < a.GetY2();
}

// German has the longest labels: in both languages every label and widget of the panel
// lies whole inside it and clear of the others, and the panel ends above the palette.
TEST_F(LevelEditorTest, PropertiesPanelKeepsEveryPartWholeAndApart) {
    InEachLanguage([&](const char* file) {
        // Labels, the slash between the level fields, and every child widget all go into one list,
        // so containment and overlap are checked the same way for each.
        const TGuiLevelProps& props = *editor->levelProps;
        std::vector<std::pair<std::string, TRect>> parts;
        for (const TGuiLevelProps::TLabel& label : props.Labels()) {
            parts.emplace_back(label.key, label.rect);
        }
        parts.emplace_back("/", props.Slash());
        for (const TGuiWidget* child : props.childs) {
            parts.emplace_back("widget " + std::to_string(parts.size()), child->rect);
        }
        // The count makes sure no part went missing before the pairwise checks run over them.
        ASSERT_EQ(parts.size(), 13u);
        const TRect inner(props.GetInnerWindowX(), props.GetInnerWindowY(), props.GetInnerWidth(),
                          props.GetInnerHeight());
        // Each part must have width and lie in the inner window; the inner loop starts at i + 1 so
        // each pair is tested once.
        for (size_t i = 0; i < parts.size(); ++i) {
            const TRect& r = parts[i].second;
            EXPECT_TRUE(r.w > 0 && r.x >= inner.x && r.GetX2() <= inner.GetX2() && r.y >= inner.y &&
                        r.GetY2() <= inner.GetY2())
                << file << ": " << parts[i].first;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(r, parts[j].second))
                    << file << ": " << parts[i].first << " and " << parts[j].first;
            }
        }
        // Room between the field's borders for the small font's capitals and digits.
        EXPECT_GE(props.currentLevel->GetInnerHeight(), 20) << file;
        // The panel's top stays on the 800 by 600 screen, its right edge within the width, and it
        // keeps clear of the palette.
        EXPECT_GE(props.rect.y, 0);
        EXPECT_LE(props.rect.GetX2(), 800);
        EXPECT_FALSE(Overlap(props.rect, editor->tileSelector->rect)) << file;
    });
}

// The command bar is planks from edge to edge, the commands in their order, each label whole
// at full size on its own plank; the palette's status line stays inside its strip.
TEST_F(LevelEditorTest, CommandBarAndPaletteStatusFitInBothLanguages) {
    InEachLanguage([&](const char* file) {
        // x is where the next plank must begin: 0 for the first, the previous plank's right edge
        // after that, and 800 after the last.
        int x = 0;
        for (const TGuiWidget* plank : editor->btnBar->childs) {
            EXPECT_EQ(plank->rect.x, x) << file << ": a gap or an overlap";
            EXPECT_GT(plank->rect.w, 0) << file;
            EXPECT_TRUE(plank->rect.y >= 0 && plank->rect.GetY2() <= 600) << file;
            x = plank->rect.GetX2();
        }
        EXPECT_EQ(x, 800) << file;
        const std::vector<TGuiWidgetBilgewindButton*> commands = {
            editor->btnPlay, editor->btnClear, editor->btnLoad, editor->btnSave, editor->btnExit};
        // The commands must come left to right in this order; they need not be neighbours, since
        // planks such as the blank one between them are allowed.
        for (size_t i = 0; i < commands.size(); ++i) {
            TGuiWidgetBilgewindButton& button = *commands[i];
            const std::string label = button.text;
            if (i > 0) {
                EXPECT_LT(commands[i - 1]->rect.x, button.rect.x) << file << ": " << label;
            }
            // Full size: the glyphs' outlines (3 on each side) and the shadow fit beside it.
            platform->SetImageFont(button.font);
            // Label width plus 3 pixels of outline on each side plus the shadow must fit in the
            // button's width.
            EXPECT_LE(platform->TextWidth(label) + 6 + TGuiWidgetBilgewindButton::SHADOW,
                      button.rect.w)
                << file << ": " << label;
            // What the label draws, shadow and all, lies on its own plank, clear of the ends.
            const TBox drawn = Drawn([&] { button.text.clear(); });
            button.text = label;
            // The plank is narrowed by one pixel on each side, so the label must stay clear of its
            // ends.
            const TRect plank(button.rect.x + 1, button.rect.y, button.rect.w - 2, button.rect.h);
            EXPECT_TRUE(drawn.Inside(plank))
                << file << ": " << label << " drawn from " << drawn.left << " to " << drawn.right
                << " on a plank from " << button.rect.x << " to " << button.rect.GetX2();
        }

        TGuiTileSelector& palette = *editor->tileSelector;
        const std::string status = palette.status;
        // The same measurement for the palette's status line; right > left proves it drew
        // something, since an untouched box would pass Inside.
        const TBox drawn = Drawn([&] { palette.status.clear(); });
        palette.status = status;
        const TRect strip = palette.StatusStrip();
        EXPECT_GT(drawn.right, drawn.left) << file;
        EXPECT_TRUE(drawn.Inside(strip))
            << file << ": " << status << " drawn from " << drawn.left << " to " << drawn.right
            << " in a strip from " << strip.x << " to " << strip.GetX2();
    });
}

// Each row sets cell (4, 4) on the game and specials layers (-1 for none), paints one kind and
// states both layers after. Ice and golden fields go beneath a piece; arrows and teleporters
// remove it; a piece removes an arrow but stands on ice or a golden field.
TEST_F(LevelEditorTest, PaintingFollowsTheLayerAndKeepRules) {
    constexpr int PIECE = 5;
    const struct {
        const char* what;
        int piece, special;  // before (-1 none)
        int paint;
        int game, specials;  // after
    } cases[] = {
        {"ice keeps the piece", PIECE, -1, TTile::ICE, PIECE, TTile::ICE},
        {"a golden field keeps the piece", PIECE, -1, TTile::GOLDEN_FIELD, PIECE,
         TTile::GOLDEN_FIELD},
        {"an arrow removes the piece", PIECE, -1, TTile::RIGHT_ARROW, -1, TTile::RIGHT_ARROW},
        {"a teleporter removes the piece", PIECE, -1, TTile::TELEPORTER, -1, TTile::TELEPORTER},
        {"a piece removes an arrow", -1, TTile::LEFT_ARROW, 7, 7, -1},
        {"a piece stands on ice", -1, TTile::ICE, 7, 7, TTile::ICE},
        {"a piece stands on a golden field", -1, TTile::GOLDEN_FIELD, 7, 7, TTile::GOLDEN_FIELD},
        {"a piece replaces a piece", PIECE, -1, 7, 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both layers are reset on each case so no case sees the one before.
        Shown().SetTile(G, 4, 4, c.piece);
        Shown().SetTile(S, 4, 4, c.special);
        Paint(c.paint, 4, 4);
        EXPECT_EQ(Shown().GetId(G, 4, 4), c.game);
        EXPECT_EQ(Shown().GetId(S, 4, 4), c.specials);
    }
    // A coin goes under whatever stands there.
    Shown().SetTile(G, 4, 4, PIECE);
    // A coin goes onto the coin layer and leaves the piece on the game layer.
    Paint(TTile::COIN, 4, 4);
    EXPECT_EQ(Shown().GetId(C, 4, 4), TTile::COIN);
    EXPECT_EQ(Shown().GetId(G, 4, 4), PIECE);
}

TEST_F(LevelEditorTest, TheSameKindAgainKeepsTheTileAndAHintItsKey) {
    // The pointer comparison shows the tile object itself survives painting the same kind and
    // three held frames over it, not just an equal id.
    TTile* hint = Shown().SetTile(G, 2, 2, TTile::HINT_TILE, "smashHint");
    Paint(TTile::HINT_TILE, 2, 2);
    Stroke(TInputControllerMouse::BUTTON_LEFT, {{2, 2}, {2, 2}, {2, 2}});
    EXPECT_EQ(Shown().GetTile(G, 2, 2), hint);
    EXPECT_EQ(hint->locaKey, "smashHint");
}

TEST_F(LevelEditorTest, AHintTileKeyIsEditedInTheTextBox) {
    TTile* hint = Shown().SetTile(G, 2, 2, TTile::HINT_TILE, "smash");
    // Resting over a hint tile shows the text box with its key and focuses it; SetText and one
    // frame write the new key into the tile.
    Mouse(CellX(2), CellY(2), false);
    EditFrame();
    ASSERT_TRUE(editor->textBox->visible);
    EXPECT_EQ(editor->textBox->text, "smash");
    EXPECT_EQ(TGuiSystem::GetActiveWidget(), editor->textBox);
    editor->textBox->SetText("smashHint");
    EditFrame();
    EXPECT_EQ(hint->locaKey, "smashHint");
    // Off the hint tile the box goes; erasing the tile leaves nothing pointing at it.
    Mouse(CellX(6), CellY(6), false);
    EditFrame();
    EXPECT_FALSE(editor->textBox->visible);
    // Erasing the hint tile must also drop the editor's selected message tile, so nothing refers
    // to the erased tile.
    Stroke(TInputControllerMouse::BUTTON_RIGHT, {{2, 2}});
    EXPECT_EQ(editor->selectedMsgTile, nullptr);
    EXPECT_EQ(Shown().GetTile(G, 2, 2), nullptr);
}

TEST_F(LevelEditorTest, RightDragErasesEveryLayerAlongTheStroke) {
    // Row 5, columns 0 to 3, filled on all three layers; the stroke only passes columns 0 to 2, so
    // column 3 shows erasing follows the stroke.
    for (int x = 0; x < 4; ++x) {
        Shown().SetTile(C, x, 5, TTile::COIN);
        Shown().SetTile(G, x, 5, 1);
        Shown().SetTile(S, x, 5, TTile::ICE);
    }
    Stroke(TInputControllerMouse::BUTTON_RIGHT, {{0, 5}, {1, 5}, {2, 5}});
    for (int x = 0; x < 3; ++x) {
        for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
            EXPECT_EQ(Shown().GetId(layer, x, 5), -1) << x << " layer " << layer;
        }
    }
    EXPECT_EQ(Shown().GetId(G, 3, 5), 1);
    // A left drag paints a stroke the same way.
    Stroke(TInputControllerMouse::BUTTON_LEFT, {{0, 9}, {1, 9}, {2, 9}});
    EXPECT_EQ(Shown().GetId(G, 2, 9), editor->tileSelector->selectedTile);
}

TEST_F(LevelEditorTest, ReducingTheCountAsksFirst) {
    // Five levels and the fourth shown (index 3) set up a shrink that would drop the shown level.
    TypeInto(editor->levelProps->levels, "5");
    ASSERT_EQ(editor->LevelCount(), 5);
    TypeInto(editor->levelProps->currentLevel, "4");
    ASSERT_EQ(Shown().GetLevelIndex(), 3);

    // With the prompt answered no, the count and its field stay at 5, and the test expects level 5
    // (index 4) shown after.
    platform->SetConfirmAnswer(false);
    TypeInto(editor->levelProps->levels, "2");
    EXPECT_EQ(editor->LevelCount(), 5);
    EXPECT_EQ(editor->levelProps->levels->text, "5");
    EXPECT_EQ(editor->levelProps->currentLevel->text, "5");
    EXPECT_EQ(Shown().GetLevelIndex(), 4);

    // Answered yes: the count drops to 2 and the shown level is clamped to 2, the set's second
    // level as read from the file.
    platform->SetConfirmAnswer(true);
    TypeInto(editor->levelProps->levels, "2");
    EXPECT_EQ(editor->LevelCount(), 2);
    EXPECT_EQ(editor->levelProps->currentLevel->text, "2");
    EXPECT_EQ(Shown().GetLevelIndex(), 1);
    EXPECT_EQ(Shown().GetId(G, 0, 0), 3);  // level 2 as it was read
}

TEST_F(LevelEditorTest, TypedNumbersOutsideTheSetAreClamped) {
    // Each row: which field, what is typed, then the expected current level and count. Current 9
    // clamps to the count 2; 0 or empty gives 1; a count of 0 or empty gives 1; 250 is capped at
    // 100.
    const struct {
        const char* field;
        const char* typed;
        const char* current;
        const char* count;
    } cases[] = {
        {"current", "9", "2", "2"}, {"current", "0", "1", "2"}, {"current", "", "1", "2"},
        {"count", "0", "1", "1"},   {"count", "", "1", "1"},    {"count", "250", "100", "100"},
    };
    // Shrinking asks first, so every prompt is answered yes here.
    platform->SetConfirmAnswer(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        const bool current = std::string(c.field) == "current";
        TypeInto(current ? editor->levelProps->currentLevel : editor->levelProps->levels, c.typed);
        EditFrame();
        EXPECT_EQ(editor->levelProps->currentLevel->text, c.current);
        EXPECT_EQ(editor->levelProps->levels->text, c.count);
        EXPECT_EQ(Shown().GetLevelIndex() + 1, std::stoi(c.current));
        // Back to two levels with the first shown, so each case starts alike.
        TypeInto(editor->levelProps->levels, "2");
        TypeInto(editor->levelProps->currentLevel, "1");
    }
}

TEST_F(LevelEditorTest, LevelsMoveButNotBeyondTheEnds) {
    // Id 10 at (5, 5) tells level 1 apart from level 2, which has nothing there.
    Shown().SetTile(G, 5, 5, 10);  // level 1 gets a mark of its own
    TGuiLevelProps& props = *editor->levelProps;
    Click(props.moveLeft);  // the first level cannot go further left
    EXPECT_EQ(props.currentLevel->text, "1");
    EXPECT_EQ(Shown().GetId(G, 5, 5), 10);

    // Moving right swaps the shown level into the second slot and keeps showing it; the first slot
    // now holds the former second level, without the mark and with index 0.
    Click(props.moveRight);
    EXPECT_EQ(props.currentLevel->text, "2");
    EXPECT_EQ(Shown().GetLevelIndex(), 1);
    EXPECT_EQ(Shown().GetId(G, 5, 5), 10);  // the moved level stays shown
    EXPECT_EQ(editor->Board(0)->GetId(G, 5, 5), -1);
    EXPECT_EQ(editor->Board(0)->GetLevelIndex(), 0);

    Click(props.moveRight);  // the last level cannot go further right
    EXPECT_EQ(props.currentLevel->text, "2");
    EXPECT_EQ(Shown().GetId(G, 5, 5), 10);

    // Minus and plus step the shown level and stop at 1 and at the count.
    Click(props.levelMinus);
    EXPECT_EQ(props.currentLevel->text, "1");
    Click(props.levelMinus);
    EXPECT_EQ(props.currentLevel->text, "1");
    Click(props.levelPlus);
    Click(props.levelPlus);
    EXPECT_EQ(props.currentLevel->text, "2");
}

TEST_F(LevelEditorTest, SaveWritesEveryLevelAndLoadReadsItBack) {
    // The third level exists only through the count, yet saving must write it, empty (-1 at (0,
    // 0)).
    TypeInto(editor->levelProps->levels, "3");  // level 3 is never opened
    Paint(TTile::ICE, 1, 1);
    Click(editor->levelProps->chkParrot);
    EXPECT_TRUE(Shown().GetParrot());
    editor->levelProps->islandName->SetText("Isla Nueva");
    Click(editor->btnSave);

    TLevelSetContents set;
    ASSERT_EQ(ReadLevelSet(setPath, set), LEVEL_SET_OK);
    EXPECT_EQ(set.islandName, "Isla Nueva");
    ASSERT_EQ(set.levels.size(), 3u);
    EXPECT_EQ(set.levels[0]->GetId(S, 1, 1), TTile::ICE);
    EXPECT_TRUE(set.levels[0]->GetParrot());
    EXPECT_EQ(set.levels[1]->GetId(G, 0, 0), 3);
    EXPECT_EQ(set.levels[2]->GetId(G, 0, 0), -1);

    // Clearing the board before loading proves the ice comes back from the file, not from memory.
    Shown().ClearLevel();
    Click(editor->btnLoad);
    EXPECT_EQ(Shown().GetId(S, 1, 1), TTile::ICE);
    EXPECT_EQ(editor->LevelCount(), 3);
}

TEST_F(LevelEditorTest, FilesThatFailLeaveTheWorkAndTheDiskAlone) {
    std::string before;
    ASSERT_TRUE(ReadFile(setPath, before));
    Paint(TTile::ICE, 1, 1);
    // The folder ".missing" is never made, so both writing and reading there fail and the editor
    // must only notify.
    const std::string nowhere = setPath + ".missing/set.cbl";
    EXPECT_FALSE(editor->SaveLevels(nowhere));
    EXPECT_EQ(platform->Notifications().back(), "Cannot save to " + nowhere);
    EXPECT_FALSE(editor->LoadLevels(nowhere));
    EXPECT_EQ(platform->Notifications().back(), "Cannot read from " + nowhere);
    EXPECT_EQ(Shown().GetId(S, 1, 1), TTile::ICE);

    // A set cut short is not taken in half: saving it would lose the rest.
    const std::string damaged = setPath + ".cut";
    // 500 bytes off the end of the good set: loading must refuse it, keep the work and the current
    // file name, and the file on disk must not change.
    ASSERT_TRUE(WriteFileAtomic(damaged, before.substr(0, before.size() - 500)));
    EXPECT_FALSE(editor->LoadLevels(damaged));
    EXPECT_NE(platform->Notifications().back().find("Cannot read from " + damaged),
              std::string::npos);
    EXPECT_EQ(Shown().GetId(S, 1, 1), TTile::ICE);
    EXPECT_EQ(editor->currentFilename, setPath);
    std::string after;
    ASSERT_TRUE(ReadFile(setPath, after));
    EXPECT_EQ(after, before);
}

// A set the editor refused to open is not what it shows: Save and Play must not put the
// board on screen in its place.
TEST_F(LevelEditorTest, ASetItRefusedIsNeverWrittenOver) {
    std::string good;
    ASSERT_TRUE(ReadFile(setPath, good));
    int32_t nameLength = 0;
    // The set starts with its name length as a 32-bit number; the level count follows the name at
    // offset 4 + nameLength, and 150 is written there.
    std::memcpy(&nameLength, good.data(), 4);
    std::string tooMany = good;
    const int32_t count = 150;
    std::memcpy(tooMany.data() + 4 + nameLength, &count, 4);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cut short", good.substr(0, good.size() - 500)}, {"150 levels", tooMany}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damaged file is reopened through OnLeave and OnEnter, so the editor tries to read
        // it; after that Save must refuse, Play must not start, and the file's bytes must stay as
        // written.
        ASSERT_TRUE(WriteFileAtomic(setPath, c.bytes));
        editor->OnLeave();
        editor->OnEnter();
        EditFrame();
        EXPECT_NE(platform->Notifications().back().find("Cannot read from " + setPath),
                  std::string::npos);
        Paint(12, 3, 3);
        Click(editor->btnSave);
        EXPECT_NE(platform->Notifications().back().find("Cannot save to " + setPath),
                  std::string::npos);
        Click(editor->btnPlay);
        EXPECT_FALSE(editor->testLevel);
        std::string after;
        ASSERT_TRUE(ReadFile(setPath, after));
        EXPECT_EQ(after, c.bytes);
    }
    // Once the file reads again, saving is back.
    ASSERT_TRUE(WriteFileAtomic(setPath, good));
    // Once the good file loads again, Save works: painting 12 at (3, 3) makes the saved bytes
    // differ.
    Click(editor->btnLoad);
    Paint(12, 3, 3);
    Click(editor->btnSave);
    std::string after;
    ASSERT_TRUE(ReadFile(setPath, after));
    EXPECT_NE(after, good);
}

TEST_F(LevelEditorTest, PlayTestShowsTheEditedLevelAndComesBack) {
    // The second level is edited, so the play-test must show index 1 with the painted piece,
    // outside editor mode, without palette or bar, and with the game's current set being the
    // fixture's file.
    Click(editor->levelProps->levelPlus);
    Paint(12, 3, 3);
    Click(editor->btnPlay);
    ASSERT_TRUE(editor->testLevel);
    EXPECT_FALSE(Shown().World().editorMode);
    EXPECT_EQ(Shown().GetLevelIndex(), 1);
    EXPECT_EQ(Shown().GetId(G, 3, 3), 12);
    EXPECT_FALSE(editor->tileSelector->visible);
    EXPECT_FALSE(editor->btnBar->visible);
    EXPECT_EQ(TGame::GetInstance().GetCurrentLevelset(), setPath);

    // The end of the game (or leaving it) brings the editor back with the level intact.
    TGameEventSystem::PushEvent(TGameEventGameOver::Create());
    EditFrame();
    EXPECT_FALSE(editor->testLevel);
    EXPECT_TRUE(Shown().World().editorMode);
    EXPECT_TRUE(editor->levelProps->visible);
    EXPECT_EQ(Shown().GetId(G, 3, 3), 12);
}

TEST_F(LevelEditorTest, BoardsOfOtherLevelsAreLeftAlone) {
    // 20 is painted on level 1, then level 2's (8, 8) and (0, 0) are erased; back on level 1 both
    // cells are as before, and only level 2 lost its (0, 0).
    Paint(20, 8, 8);
    Click(editor->levelProps->levelPlus);
    Stroke(TInputControllerMouse::BUTTON_RIGHT, {{8, 8}, {0, 0}});
    Click(editor->levelProps->levelMinus);
    EXPECT_EQ(Shown().GetId(G, 8, 8), 20);
    EXPECT_EQ(Shown().GetId(G, 0, 0), 3);
    EXPECT_EQ(editor->Board(1)->GetId(G, 0, 0), -1);
}

TEST_F(LevelEditorTest, ThePaletteWalksWithTheKeypadAndPicksStrictlyInsideACell) {
    TGuiTileSelector& palette = *editor->tileSelector;
    // Each press is one frame down, then up, so each counts once; three presses from 47 stop at
    // 48, three from 1 stop at 0.
    palette.selectedTile = 47;
    for (int n = 0; n < 3; ++n) {
        platform->InjectKey(TSceneLevelEditor::KEY_NEXT_TILE, true);
        EditFrame();
        platform->InjectKey(TSceneLevelEditor::KEY_NEXT_TILE, false);
    }
    EXPECT_EQ(palette.selectedTile, 48);
    palette.selectedTile = 1;
    for (int n = 0; n < 3; ++n) {
        platform->InjectKey(TSceneLevelEditor::KEY_PREVIOUS_TILE, true);
        EditFrame();
        platform->InjectKey(TSceneLevelEditor::KEY_PREVIOUS_TILE, false);
    }
    EXPECT_EQ(palette.selectedTile, 0);

    // Palette cells are 36 pixels, six a row, nine rows. Column 1, row 2 is frame 2 * 6 + 1 = 13;
    // row 8 holds only frame 48, so column 1 there is -1; pixel 36 is the border and picks
    // nothing.
    const int ix = palette.GetInnerWindowX(), iy = palette.GetInnerWindowY();
    EXPECT_EQ(palette.FrameAt(ix + 1, iy + 1), 0);
    EXPECT_EQ(palette.FrameAt(ix + 36, iy + 10), -1);  // the border between two cells
    EXPECT_EQ(palette.FrameAt(ix + 36 + 18, iy + 36 * 2 + 18), 13);
    EXPECT_EQ(palette.FrameAt(ix + 18, iy + 36 * 8 + 18), 48);  // the ninth row holds only 48
    EXPECT_EQ(palette.FrameAt(ix + 36 + 18, iy + 36 * 8 + 18), -1);
    // A click in column 2, row 3 picks frame 3 * 6 + 2 = 20.
    ClickAt(float(ix + 36 * 2 + 18), float(iy + 36 * 3 + 18));
    EXPECT_EQ(palette.selectedTile, 20);
    EXPECT_EQ(palette.GetInnerWidth(), 6 * 36);
    EXPECT_EQ(palette.GetInnerHeight(), 9 * 36);
}

TEST_F(LevelEditorTest, TheBarButtonsReactWithoutALabel) {
    // The bar's second plank is a button with no label, 100 wide and reaching the screen's bottom;
    // hovering and pressing must still change its state.
    auto* blank = dynamic_cast<TGuiWidgetBilgewindButton*>(editor->btnBar->childs[1]);
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->text.empty());
    EXPECT_EQ(blank->rect.w, 100);
    EXPECT_EQ(blank->rect.GetY2(), 600);
    Mouse(float(blank->rect.x + 50), float(blank->rect.y + 20), false);
    EditFrame();
    EXPECT_EQ(blank->GetWidgetState(), TGuiWidget::HOVER);
    Mouse(float(blank->rect.x + 50), float(blank->rect.y + 20), true, true);
    EditFrame();
    EXPECT_EQ(blank->GetWidgetState(), TGuiWidget::DOWN);
    // Released at (5, 5), away from the button.
    Mouse(5, 5, false, false, true);
    EditFrame();
}

}  // namespace

TEST_F(LevelEditorTest, TheStatusTellsAfterEveryEditWhetherTheBoardCanBeCleared) {
    // The status shows the thinking text while the check runs; this waits up to 1500 frames with 2
    // ms sleeps between them until it changes, and returns what it says then.
    auto statusOnceThought = [&] {
        const std::string thinking = GetLocalizedKey("levelEditor", "statusThinking").str();
        for (int i = 0; i < 1500 && editor->levelProps->status == thinking; ++i) {
            EditFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return editor->levelProps->status;
    };
    EXPECT_EQ(statusOnceThought(),
              GetLocalizedKey("levelEditor", "statusSolvable").Assign("par", 2).str());
    // Two pieces that can never match each other.
    Shown().ClearLevel();
    Shown().SetTile(G, 1, 1, 8);
    Shown().SetTile(G, 8, 1, 9);
    EditFrame();
    EXPECT_EQ(statusOnceThought(), GetLocalizedKey("levelEditor", "statusUnsolvable").str());
    Shown().SetTile(G, 8, 1, 8);
    EditFrame();
    EXPECT_EQ(statusOnceThought(),
              GetLocalizedKey("levelEditor", "statusSolvable").Assign("par", 1).str());
}
