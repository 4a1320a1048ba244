// bilgewind-tool level info|show|play: looks into level sets and plays levels with the
// game's own rules, headless and frame by frame.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "game/coin.h"
#include "game/game.h"
#include "game/game_event.h"
#include "game/game_services.h"
#include "game/item_delay.h"
#include "game/level.h"
#include "game/level_set_file.h"
#include "game/message_system.h"
#include "game/score.h"
#include "platform/sdl_platform.h"
#include "platform/text_encoding.h"

namespace {
constexpr int EXIT_REFUSED = 2;
// A move that keeps a tile sliding this long (arrows in a ring) never settles.
constexpr int MAX_FRAMES_PER_MOVE = 100000;

int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

std::string JsonString(const std::string& latin1) {
    std::string out = "\"";
    for (const char c : Latin1ToUtf8(latin1)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == text.size();
}

std::string DamageText(const TLevelSetContents& contents) {
    if (contents.damagedLevel < 0) {
        return "damaged level set: the header is cut short or unreadable";
    }
    return "damaged level set: level " + std::to_string(contents.damagedLevel) +
           " is cut short or unreadable";
}

// Reads a whole set; on failure prints why and gives the exit code in `code`.
bool ReadSet(const std::string& path, TLevelSetContents& contents, int& code) {
    const TLevelSetStatus status = ReadLevelSet(path, contents);
    if (status == LEVEL_SET_CANNOT_OPEN) {
        code = Fail("cannot read " + path);
        return false;
    }
    if (status == LEVEL_SET_DAMAGED) {
        code = Fail(DamageText(contents) + " (" + path + ")");
        return false;
    }
    return true;
}

std::map<int, int> KindCounts(const TLevel& level) {
    std::map<int, int> counts;
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                const int id = level.GetId(layer, x, y);
                if (id >= 0) {
                    counts[id] += 1;
                }
            }
        }
    }
    return counts;
}

int Info(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("usage: level info FILE [--json]", 2);
    }
    const bool json = args.size() > 1 && args[1] == "--json";
    TTile::Init();
    TLevel::editorMode = true;  // names only; no hint texts to resolve
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    TGameEventSystem::Reset();
    std::ostringstream out;
    if (json) {
        out << "{\"island\": " << JsonString(contents.islandName)
            << ", \"levels\": " << contents.levels.size() << ", \"perLevel\": [";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            out << (n > 0 ? ", " : "") << "{\"kinds\": {";
            bool first = true;
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << (first ? "" : ", ") << "\"" << id << "\": " << count;
                first = false;
            }
            out << "}, \"parrot\": " << (contents.levels[n]->parrot ? 1 : 0) << "}";
        }
        out << "]}\n";
    } else {
        out << "Island: " << Latin1ToUtf8(contents.islandName) << "\n"
            << "Levels: " << contents.levels.size() << "\n";
        for (size_t n = 0; n < contents.levels.size(); ++n) {
            out << "Level " << n << (contents.levels[n]->parrot ? " (parrot):" : ":");
            for (const auto& [id, count] : KindCounts(*contents.levels[n])) {
                out << " " << id << "x" << count;
            }
            out << "\n";
        }
    }
    std::cout << out.str();
    return 0;
}

int Show(const std::vector<std::string>& args) {
    int index = 0;
    if (args.size() < 2 || !ParseInt(args[1], index)) {
        return Fail("usage: level show FILE INDEX", 2);
    }
    TTile::Init();
    TLevel::editorMode = true;
    TLevelSetContents contents;
    int code = 0;
    if (!ReadSet(args[0], contents, code)) {
        return code;
    }
    TGameEventSystem::Reset();
    if (index < 0 || index >= int(contents.levels.size())) {
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    const TLevel& level = *contents.levels[size_t(index)];
    static const char* const names[] = {"coins", "game", "specials"};
    std::ostringstream out;
    out << "Level " << index << " of " << contents.levels.size() << ", "
        << Latin1ToUtf8(contents.islandName) << (level.parrot ? ", parrot" : "") << "\n";
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out << "\nLayer " << layer << " (" << names[layer] << ")\n   ";
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            out << " " << (x < 10 ? " " : "") << x;
        }
        out << "\n";
        for (int y = 0; y < TLevel::HEIGHT; ++y) {
            out << (y < 10 ? "  " : " ") << y;
            for (int x = 0; x < TLevel::WIDTH; ++x) {
                const int id = level.GetId(layer, x, y);
                if (id < 0) {
                    out << "  .";
                } else {
                    out << (id < 10 ? "  " : " ") << id;
                }
            }
            out << "\n";
        }
    }
    std::cout << out.str();
    return 0;
}

// The headless game the play command runs in: a fresh profile state, the level set as the
// current one, a score panel and a board.
struct TPlaySession {
    std::unique_ptr<TScore> panel;
    std::unique_ptr<TLevel> level;

    TPlaySession() {
        if (!HasPlatform()) {
            InstallSdlPlatform(true);
        }
        TTile::Init();
        TLevel::editorMode = false;
        GameResetProfileState();
        TGameEventSystem::Init();
        TMessageSystem::Init();
        TItemDelay::Init();
        TCoin::Init();
        panel = std::make_unique<TScore>();
        TLevel::SetScore(panel.get());
        level = std::make_unique<TLevel>();
    }
    ~TPlaySession() {
        level.reset();
        TLevel::SetScore(nullptr);
        TGameEventSystem::Reset();
        TMessageSystem::Clear();
    }

    // What the game scene does with the events while the board runs.
    void ProcessEvents() {
        TGameEventSystem::Process([this](TGameEvent& event) {
            switch (event.id) {
                case TGameEvent::ADD_SCORE:
                    level->AddScore(static_cast<TGameEventAddScore&>(event).score);
                    break;
                case TGameEvent::COIN_COLLECTED: level->coinsCollected += 1; break;
                case TGameEvent::BANANA_COLLECTED: level->bananasCollected += 1; break;
                case TGameEvent::BANANA_LAUNCHED: level->bananasLaunched += 1; break;
                default: break;
            }
            return true;
        });
    }

    bool Settle() {
        for (int frame = 0; frame < MAX_FRAMES_PER_MOVE; ++frame) {
            level->Update();
            ProcessEvents();
            level->UpdateScore();
            if (level->IsSettled()) {
                return true;
            }
        }
        return false;
    }
};

const char* RefusalText(TLevel::TMoveResult result) {
    switch (result) {
        case TLevel::MOVE_BUSY: return "the board is busy";
        case TLevel::MOVE_NO_TILE: return "no tile there";
        case TLevel::MOVE_NOT_MOVABLE: return "that tile cannot be moved";
        case TLevel::MOVE_BLOCKED: return "no free neighbour in that direction";
        case TLevel::MOVE_NOT_SELECTABLE: return "nothing selectable there";
        default: return "refused";
    }
}

bool ParseCell(const std::string& text, int& x, int& y) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseInt(text.substr(0, comma), x) &&
           ParseInt(text.substr(comma + 1), y);
}

int Direction(const std::string& letter) {
    if (letter == "L") return TLevelStates::DIR_LEFT;
    if (letter == "R") return TLevelStates::DIR_RIGHT;
    if (letter == "U") return TLevelStates::DIR_UP;
    if (letter == "D") return TLevelStates::DIR_DOWN;
    return 0;
}

// Plays one move; an empty answer when it was made, else why it was refused.
std::string PlayMove(TLevel& level, const std::string& move, bool& syntaxError) {
    syntaxError = false;
    if (move == "undo") {
        level.Undo();
        return "";
    }
    if (move == "restart") {
        level.Restart(false);
        return "";
    }
    TLevel::TMoveResult result = TLevel::MOVE_STARTED;
    int x = 0, y = 0, tx = 0, ty = 0;
    const size_t arrow = move.find('>');
    if (arrow != std::string::npos) {
        if (!ParseCell(move.substr(0, arrow), x, y) || !ParseCell(move.substr(arrow + 1), tx, ty)) {
            syntaxError = true;
            return "not a move";
        }
        result = level.UseItem(x, y, tx, ty);
    } else {
        const size_t last = move.rfind(',');
        const size_t first = move.find(',');
        if (first != std::string::npos && last != first) {
            const int direction = Direction(move.substr(last + 1));
            if (direction == 0 || !ParseCell(move.substr(0, last), x, y)) {
                syntaxError = true;
                return "not a move";
            }
            result = level.StartMove(x, y, direction);
        } else {
            if (!ParseCell(move, x, y)) {
                syntaxError = true;
                return "not a move";
            }
            result = level.ClickTile(x, y);
        }
    }
    return result == TLevel::MOVE_STARTED ? "" : RefusalText(result);
}

std::string PlayResult(const TLevel& level, const TScore& panel) {
    std::ostringstream out;
    out << "{\"levelscore\": " << level.levelscore + level.addLevelScore
        << ", \"moves\": " << panel.moves << ", \"combo\": " << level.comboCounter
        << ", \"coinsLeft\": " << level.noOfCoins
        << ", \"goldenFields\": " << level.goldenFieldsCount
        << ", \"completed\": " << (level.IsBoardClear() ? "true" : "false") << ", \"layers\": [";
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        out << (layer > 0 ? ", " : "") << "[";
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            out << (x > 0 ? ", " : "") << "[";
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                out << (y > 0 ? ", " : "") << level.GetId(layer, x, y);
            }
            out << "]";
        }
        out << "]";
    }
    out << "]}\n";
    return out.str();
}

int Play(const std::vector<std::string>& args) {
    int index = 0;
    if (args.size() < 2 || !ParseInt(args[1], index)) {
        return Fail("usage: level play FILE INDEX MOVE...", 2);
    }
    const std::string& path = args[0];
    TPlaySession session;
    TLevelSetContents contents;
    TLevel::editorMode = true;
    const TLevelSetStatus status = ReadLevelSet(path, contents);
    TLevel::editorMode = false;
    TGameEventSystem::Reset();
    if (status == LEVEL_SET_CANNOT_OPEN) {
        return Fail("cannot read " + path);
    }
    if (index < 0 || index >= int(contents.levels.size())) {
        if (status == LEVEL_SET_DAMAGED && index >= 0 &&
            (contents.damagedLevel < 0 || index >= contents.damagedLevel)) {
            return Fail(DamageText(contents) + " (" + path + ")");
        }
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    TGame::Reset();
    TGame::GetInstance().SetCurrentLevelset(path);
    TGame::GetInstance().SetCurrentLevel(index);
    TLevel& level = *session.level;
    if (!level.InitAndLoad(index, true, false)) {
        return Fail(DamageText(contents) + " (" + path + ")");
    }
    session.ProcessEvents();
    for (size_t n = 2; n < args.size(); ++n) {
        const std::string& move = args[n];
        bool syntaxError = false;
        const std::string refusal = PlayMove(level, move, syntaxError);
        const std::string name = "move " + std::to_string(n - 1) + " \"" + move + "\"";
        if (syntaxError) {
            return Fail(name + ": not a move (X,Y,D or X,Y or X,Y>TX,TY or undo or restart)",
                        EXIT_REFUSED);
        }
        if (!refusal.empty()) {
            return Fail(name + " refused: " + refusal, EXIT_REFUSED);
        }
        if (!session.Settle()) {
            return Fail(name + " never comes to rest");
        }
    }
    std::cout << PlayResult(level, *session.panel);
    return 0;
}
}  // namespace

int RunLevelCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Fail("usage: level info|show|play ...", 2);
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "info") {
        return Info(rest);
    }
    if (args[0] == "show") {
        return Show(rest);
    }
    if (args[0] == "play") {
        return Play(rest);
    }
    return Fail("unknown level command: " + args[0], 2);
}
