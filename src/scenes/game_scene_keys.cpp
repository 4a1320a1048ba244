// Keyboard play in the game scene: the board cursor, undo, restart, the sweep that catches
// bananas and coins, and skipping a message. The board's own rules do the rest.
#include "app/input_controller_mouse.h"
#include "game/game_services.h"
#include "game/message_system.h"
#include "gui/gui_base.h"
#include "gui/gui_skin.h"
#include "platform/platform.h"
#include "player/user_profile.h"
#include "rules/level.h"
#include "rules/tile.h"
#include "scenes/game_scene.h"

namespace {
constexpr int kKeyC = KEY_A + ('C' - 'A');
constexpr int kKeyR = KEY_A + ('R' - 'A');
constexpr int kKeyZ = KEY_A + ('Z' - 'A');
// A tap of the sweep key catches for a second: long enough for a coin that has just been
// launched to grow catchable.
constexpr int kSweepFrames = 60;

struct TBoardKey {
    int key;
    TBoardCursor::TKey cursorKey;
};
constexpr TBoardKey kBoardKeys[] = {
    {KEY_LEFT, TBoardCursor::KEY_LEFT},    {KEY_RIGHT, TBoardCursor::KEY_RIGHT},
    {KEY_UP, TBoardCursor::KEY_UP},        {KEY_DOWN, TBoardCursor::KEY_DOWN},
    {KEY_SPACE, TBoardCursor::KEY_SELECT}, {KEY_ENTER, TBoardCursor::KEY_SELECT},
};
}  // namespace

bool TSceneGame::BoardTakesKeys() const {
    return msgBox == nullptr && !MessageInterrupts() && !OptionsWindowVisible() &&
           state == STATE_RUNNING && TGuiSystem::GetModalElement() == nullptr;
}

void TSceneGame::UpdateCursorLevel() {
    cursor.SetAlwaysVisible(TUserProfile::Comfort().cursorAlwaysVisible);
    if (cursorLevel != level->GetLevelIndex()) {
        cursorLevel = level->GetLevelIndex();
        cursor.Reset(*level);
    }
}

bool TSceneGame::CursorTakesEscape() {
    return BoardTakesKeys() &&
           cursor.Press(*level, TBoardCursor::KEY_CANCEL) != TBoardCursor::RESULT_IGNORED;
}

void TSceneGame::HandleBoardKeys() {
    TPlatform& platform = Platform();
    UpdateCursorLevel();
    const TInputControllerMouse& mouse = TInputControllerMouse::GetInstance();
    if (mouse.GetDX() != 0 || mouse.GetDY() != 0) {
        cursor.Hide();
    }
    if (TGuiSystem::GetModalElement() != nullptr) {
        return;  // the dialog in front reads the keys
    }
    if (MessageInterrupts()) {
        // Space or Enter skips what a click would skip; nothing else reaches the board.
        const bool skip = platform.KeyHit(KEY_SPACE) + platform.KeyHit(KEY_ENTER) != 0;
        TGameMessage* message = TMessageSystem::Current();
        if (skip && message != nullptr && message->skippable) {
            message->state = TGameMessage::DESTROYED;
        }
    }
    const bool playable = BoardTakesKeys();
    // With Tab's frame on a button, Space and Enter press that button.
    const bool buttonFocused = TGuiSystem::GetFocusWidget() != nullptr;
    for (const TBoardKey& entry : kBoardKeys) {
        const bool select = entry.cursorKey == TBoardCursor::KEY_SELECT;
        if (select && buttonFocused) {
            continue;
        }
        // Read every frame, so a key pressed while the board waited is not played later.
        if (platform.KeyHit(entry.key) != 0 && playable) {
            if (!select) {
                TGuiSystem::HideFocus();  // the arrows take the player back to the board
            }
            cursor.Press(*level, entry.cursorKey);
        }
    }
    if (platform.KeyHit(kKeyC) != 0 && playable) {
        level->World().sweepFrames = kSweepFrames;
    }
    if (platform.KeyDown(kKeyC) && playable && level->World().sweepFrames < 1) {
        level->World().sweepFrames = 1;
    }
    const bool control = platform.KeyDown(KEY_CONTROL);
    // Backspace and Ctrl+Z do what the undo button does, whenever it could be clicked.
    const bool undoKey = platform.KeyHit(KEY_BACKSPACE) != 0;
    const bool ctrlZ = platform.KeyHit(kKeyZ) != 0 && control;
    if ((undoKey || ctrlZ) && UndoAllowed()) {
        TGameServices::GetInstance().PlaySfx("click1.ogg");
        level->Undo();
        cursor.Validate(*level);
    }
    if (platform.KeyHit(kKeyR) != 0 && control && UndoAllowed()) {
        TGameServices::GetInstance().PlaySfx("click1.ogg");
        level->Restart(false);
        cursor.Validate(*level);
    }
}

void TSceneGame::RenderBoardCursor() {
    if (!cursor.IsVisible() || !level->IsSettled() || msgBox != nullptr) {
        return;
    }
    TPlatform& platform = Platform();
    const int x = cursor.GetX(), y = cursor.GetY();
    if (cursor.GetMode() == TBoardCursor::MODE_ITEM) {
        const TTile* item =
            level->GetTile(TLevel::LAYER_GAME, cursor.GetPickX(), cursor.GetPickY());
        // Where it may go the board's hover box says so, as for the mouse.
        if (cursor.ItemMayDropHere(*level) && hoverBox) {
            platform.DrawImage(*hoverBox, float(TTile::CellLeft(x)), float(TTile::CellTop(y)));
        }
        if (item != nullptr && tiles && (x != cursor.GetPickX() || y != cursor.GetPickY())) {
            platform.SetAlpha(0.8f);
            platform.DrawImage(*tiles, float(TTile::CellLeft(x)), float(TTile::CellTop(y)),
                               item->id);
            platform.SetAlpha(1);
        }
    }
    DrawFocusFrame(TTile::CellLeft(x), TTile::CellTop(y), TTile::CELL_WIDTH - 2,
                   TTile::CELL_HEIGHT - 2);
    if (cursor.GetMode() == TBoardCursor::MODE_PIECE && arrows) {
        // The ways the picked piece can slide, where the mouse shows its drag arrow.
        struct TWay {
            int dx, dy, frame, offX, offY;
        };
        const TWay ways[] = {
            {-1, 0, 0, -43, 0}, {0, -1, 1, 0, -43}, {1, 0, 2, 38, 0}, {0, 1, 3, 0, 39}};
        for (const TWay& way : ways) {
            if (level->IsItPossibleToMoveItemTo(x + way.dx, y + way.dy)) {
                platform.DrawImage(*arrows, float(TTile::CellLeft(x) + way.offX),
                                   float(TTile::CellTop(y) + way.offY), way.frame);
            }
        }
    }
}
