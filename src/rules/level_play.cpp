/*
 * Drives one TLevel from code, frame by frame. The constructors build the board over either silent
 * services or given ones and attach the score tally. Open resets the game state and loads a level,
 * and Play starts a move and then calls Settle. Settle steps Update, event handling and score
 * counting until the board rests. With silent services the board's actor events reach it at once
 * through onEvent; with given services, ProcessEvents drains the game's queue after each frame.
 * ResultJson writes the board's counters and every layer's tile ids.
 */
#include "rules/level_play.h"

#include <sstream>

#include "app/game_event.h"
#include "rules/game.h"
#include "rules/level_set_file.h"

namespace {
// Gives the text Play returns in `why` for each refusal of StartMove; any value not listed gets
// the generic text.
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
}  // namespace

// Members initialise in declaration order, so `silent` exists before `services` binds to it.
TLevelPlay::TLevelPlay() : silent(std::make_unique<TSilentServices>()), services(*silent) {
    // The events of the board's actors come straight back to the board, as the game scene
    // hands them on.
    silent->onEvent = [this](TGameEventPtr event) {
        if (level) {
            level->HandleActorEvent(*event);
        }
    };
    level = std::make_unique<TLevel>(services);
    level->SetScore(&panel);
}

// `silent` stays null here, which is how ProcessEvents knows to drain the game's queue itself.
TLevelPlay::TLevelPlay(TBoardServices& given) : services(given) {
    level = std::make_unique<TLevel>(services);
    level->SetScore(&panel);
}

TLevelPlay::~TLevelPlay() {
    // reset nulls `level` before deleting the board, so events fired while the board is torn down
    // hit the null check in onEvent.
    level.reset();
}

bool TLevelPlay::Open(std::shared_ptr<const TLevelSetContents> set, const std::string& levelSetPath,
                      int index, std::string& error) {
    if (!set) {
        error = "cannot read " + levelSetPath;
        return false;
    }
    const TLevelSetContents& contents = *set;
    // Example: for a 3-level set damaged at level 3, index 5 gets the damage text; for an
    // undamaged 3-level set it gets "level 5 is not in the set (3 levels)".
    if (index < 0 || index >= int(contents.levels.size())) {
        if (contents.damaged && index >= 0 &&
            (contents.damagedLevel < 0 || index >= contents.damagedLevel)) {
            error = LevelSetDamageText(contents) + " (" + levelSetPath + ")";
        } else {
            error = "level " + std::to_string(index) + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)";
        }
        return false;
    }
    TGame& game = services.Game();
    // The game state starts from a default TGame, as with a fresh profile, before the set and
    // level are named.
    game = TGame();
    game.SetCurrentLevelset(levelSetPath);
    game.SetCurrentLevel(index);
    level->SetLevelSet(std::move(set));
    if (!level->InitAndLoad(index, true, false)) {
        error = LevelSetDamageText(contents) + " (" + levelSetPath + ")";
        return false;
    }
    // Handles the events that loading queued.
    ProcessEvents();
    return true;
}

void TLevelPlay::ProcessEvents() {
    // Given services may queue the board's events in the game's queue: what the game scene
    // does with the events that touch the board. Silent ones have handed them on already.
    if (silent) {
        return;
    }
    TGameEventSystem::Process([this](TGameEvent& event) {
        level->HandleActorEvent(event);
        return true;
    });
}

bool TLevelPlay::Settle(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Order per frame: advance the board, deliver its events, then count one step of pending
        // score.
        level->Update();
        ProcessEvents();
        level->UpdateScore();
        if (level->IsSettled()) {
            return true;
        }
    }
    // IsSettled ignores score still being counted up, so ResultJson adds the pending part back in.
    return false;
}

TLevelPlay::TResult TLevelPlay::Play(const std::string& move, std::string& why) {
    why.clear();
    // These two words are handled before parsing, since they are not board moves.
    if (move == "undo" || move == "restart") {
        if (move == "undo") {
            level->Undo();
        } else {
            level->Restart(false);
        }
        if (!Settle()) {
            why = "never comes to rest";
            return PLAY_NEVER_SETTLES;
        }
        return PLAY_OK;
    }
    TMove parsed;
    if (!TMove::Parse(move, parsed)) {
        why = "not a move";
        return PLAY_BAD_MOVE;
    }
    return Play(parsed, why);
}

TLevelPlay::TResult TLevelPlay::Play(const TMove& move, std::string& why) {
    why.clear();
    const TLevel::TMoveResult result = level->StartMove(move);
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

std::string TLevelPlay::ResultJson() const {
    std::ostringstream out;
    // The pending addLevelScore is added so the total does not depend on how far the count-up has
    // run.
    out << "{\"levelscore\": " << level->GetLevelscore() + level->GetAddLevelScore()
        << ", \"moves\": " << level->GetMoves() << ", \"combo\": " << level->GetComboCounter()
        << ", \"coinsLeft\": " << level->GetNoOfCoins()
        << ", \"goldenFields\": " << level->GetGoldenFieldsCount()
        << ", \"completed\": " << (level->GetLevelCompleted() ? "true" : "false")
        << ", \"layers\": [";
    // Nesting is [layer][x][y], so the inner arrays are columns, each HEIGHT ids long.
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
