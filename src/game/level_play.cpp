/*
 * Runs one level without a display, moves given as text. The constructor resets the static game
 * systems and builds a score panel and a level. Open loads a level from a level-set file and
 * handles the events that loading queued. Play parses a move, starts it, then runs frames until
 * the board rests. ResultJson reports the score, counters and every cell.
 */
#include "game/level_play.h"
#include "app/util_string.h"

#include <sstream>

#include "game/banana.h"
#include "game/coin.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/game_services.h"
#include "game/item_delay.h"
#include "game/level_set_file.h"
#include "game/message_system.h"

namespace {
// Accepts "x,y" with exactly one comma split; both sides must parse as integers.
bool ParseCell(const std::string& text, int& x, int& y) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && TUtilString::ParseInt(text.substr(0, comma), x) &&
           TUtilString::ParseInt(text.substr(comma + 1), y);
}

int Direction(const std::string& letter) {
    if (letter == "L")
        return TLevelStates::DIR_LEFT;
    if (letter == "R")
        return TLevelStates::DIR_RIGHT;
    if (letter == "U")
        return TLevelStates::DIR_UP;
    if (letter == "D")
        return TLevelStates::DIR_DOWN;
    // 0 means no direction letter, which Play treats as a bad move.
    return 0;
}

const char* RefusalText(TLevel::TMoveResult result) {
    switch (result) {
        case TLevel::MOVE_BUSY:
            return "the board is busy";
        case TLevel::MOVE_NO_TILE:
            return "no tile there";
        case TLevel::MOVE_NOT_MOVABLE:
            return "that tile cannot be moved";
        case TLevel::MOVE_BLOCKED:
            return "no free neighbour in that direction";
        case TLevel::MOVE_NOT_SELECTABLE:
            return "nothing selectable there";
        default:
            return "refused";
    }
}

std::string DamageText(const TLevelSetContents& contents) {
    // A negative damagedLevel means the header itself could not be read.
    if (contents.damagedLevel < 0) {
        return "damaged level set: the header is cut short or unreadable";
    }
    return "damaged level set: level " + std::to_string(contents.damagedLevel) +
           " is cut short or unreadable";
}
}  // namespace

// The static systems are reset before the level exists, and the score panel is registered before
// the level is built.
TLevelPlay::TLevelPlay() {
    TTile::Init();
    TLevel::editorMode = false;
    GameResetProfileState();
    TGameEventSystem::Init();
    TMessageSystem::Init();
    TItemDelay::Init();
    TCoin::Init();
    TBanana::Init();
    panel = std::make_unique<TScore>();
    TLevel::SetScore(panel.get());
    level = std::make_unique<TLevel>();
}

TLevelPlay::~TLevelPlay() {
    // The level goes first, while the score panel is still registered and the event system still
    // stands.
    level.reset();
    TLevel::SetScore(nullptr);
    TGameEventSystem::Reset();
    TMessageSystem::Clear();
}

bool TLevelPlay::Open(const std::string& path, int index, std::string& error) {
    TLevelSetContents contents;
    // The set is read with editorMode set, which is cleared straight after; events queued while
    // reading are then dropped.
    TLevel::editorMode = true;
    const TLevelSetStatus status = ReadLevelSet(path, contents);
    TLevel::editorMode = false;
    TGameEventSystem::Reset();
    if (status == LEVEL_SET_CANNOT_OPEN) {
        error = "cannot read " + path;
        return false;
    }
    if (index < 0 || index >= int(contents.levels.size())) {
        // A damaged set explains a missing index when the header broke or the index lies at or
        // past the broken level. Anything else is a plain out-of-range index.
        if (status == LEVEL_SET_DAMAGED && index >= 0 &&
            (contents.damagedLevel < 0 || index >= contents.damagedLevel)) {
            error = DamageText(contents) + " (" + path + ")";
        } else {
            error = "level " + std::to_string(index) + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)";
        }
        return false;
    }
    TGame::Reset();
    TGame::GetInstance().SetCurrentLevelset(path);
    TGame::GetInstance().SetCurrentLevel(index);
    if (!level->InitAndLoad(index, true, false)) {
        error = DamageText(contents) + " (" + path + ")";
        return false;
    }
    // Handles events that loading queued, such as hint arrows.
    ProcessEvents();
    return true;
}

void TLevelPlay::ProcessEvents() {
    // What the game scene does with the events that touch the board.
    TGameEventSystem::Process([this](TGameEvent& event) {
        level->HandleActorEvent(event);
        return true;
    });
}

// Each frame updates the board, handles its events and counts up the score. Returns false if the
// board is still busy after maxFrames.
bool TLevelPlay::Settle(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        level->Update();
        ProcessEvents();
        level->UpdateScore();
        if (level->IsSettled()) {
            return true;
        }
    }
    return false;
}

// Grammar: "undo", "restart", "x,y>tx,ty" to use an item, "x,y,D" to slide, and "x,y" to click.
// For "3,4,R", the last comma splits off "R" and the cell "3,4". Undo and restart also run Settle.
TLevelPlay::TResult TLevelPlay::Play(const std::string& move, std::string& why) {
    why.clear();
    TLevel::TMoveResult result = TLevel::MOVE_STARTED;
    int x = 0, y = 0, tx = 0, ty = 0;
    const size_t arrow = move.find('>');
    const size_t first = move.find(',');
    const size_t last = move.rfind(',');
    if (move == "undo") {
        level->Undo();
    } else if (move == "restart") {
        level->Restart(false);
    } else if (arrow != std::string::npos) {
        if (!ParseCell(move.substr(0, arrow), x, y) || !ParseCell(move.substr(arrow + 1), tx, ty)) {
            why = "not a move";
            return PLAY_BAD_MOVE;
        }
        result = level->UseItem(x, y, tx, ty);
    } else if (first != std::string::npos && last != first) {
        const int direction = Direction(move.substr(last + 1));
        if (direction == 0 || !ParseCell(move.substr(0, last), x, y)) {
            why = "not a move";
            return PLAY_BAD_MOVE;
        }
        result = level->StartMove(x, y, direction);
    } else {
        if (!ParseCell(move, x, y)) {
            why = "not a move";
            return PLAY_BAD_MOVE;
        }
        result = level->ClickTile(x, y);
    }
    if (result != TLevel::MOVE_STARTED) {
        why = RefusalText(result);
        return PLAY_REFUSED;
    }
    if (!Settle()) {
        why = "never comes to rest";
        return PLAY_NEVER_SETTLES;
    }
    return PLAY_OK;
}

// levelscore includes the points still counting up. Layers nest as [layer][x][y], with -1 for
// empty cells.
std::string TLevelPlay::ResultJson() const {
    std::ostringstream out;
    out << "{\"levelscore\": " << level->levelscore + level->addLevelScore
        << ", \"moves\": " << panel->moves << ", \"combo\": " << level->comboCounter
        << ", \"coinsLeft\": " << level->noOfCoins
        << ", \"goldenFields\": " << level->goldenFieldsCount
        << ", \"completed\": " << (level->IsBoardClear() ? "true" : "false") << ", \"layers\": [";
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out << (layer > 0 ? ", " : "") << "[";
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            out << (x > 0 ? ", " : "") << "[";
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                out << (y > 0 ? ", " : "") << level->GetId(layer, x, y);
            }
            out << "]";
        }
        out << "]";
    }
    out << "]}";
    return out.str();
}
