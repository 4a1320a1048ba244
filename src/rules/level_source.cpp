/*
 * Reads and writes the text source of a level set: an island line, then level blocks with par,
 * solution, flags, hint keys and side-by-side character grids. TParser splits the text into lines
 * once, then walks them with a member row counter that both Parse and ParseGrids advance, so every
 * error carries file, line and column. A parsed level is a TLevelSourceLevel whose cells hold tile
 * ids indexed [layer][x][y], with -1 for empty. Build turns it into a board and LevelToSource does
 * the reverse. The Symbols table maps grid characters to a layer and id in both directions, and
 * CompileLevelSource ends in LevelSetBytes to give the binary set.
 */
#include "rules/level_source.h"

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "app/util_string.h"
#include "platform/text_encoding.h"
#include "rules/level.h"
#include "rules/level_set_file.h"
#include "rules/move.h"
#include "rules/silent_services.h"
#include "rules/tile.h"

namespace {
constexpr int W = TLevel::WIDTH;
constexpr int H = TLevel::HEIGHT;
// Indexed by layer number, so this order must follow TLevel's layer numbering; every name lookup
// and every message takes a layer's name from here.
const char* const LAYER_NAMES[TLevel::LAYERS] = {"coins", "game", "floor"};

// One grid character with the layer and tile id it stands for; the same table serves parsing and
// writing.
struct TSymbol {
    char symbol;
    int layer;
    int id;
};

// Built once, on first call. Letters pair up game ids: 'c' is 2*2 = 4 and 'C' is 5, so a to l and
// A to L cover ids 0 to 23. SPIKE_ACTIVATED appears twice, as '|' on the game layer and 't' on the
// specials layer, so lookups always match layer and id together.
const std::vector<TSymbol>& Symbols() {
    static const std::vector<TSymbol> table = [] {
        std::vector<TSymbol> t;
        for (int k = 0; k < 12; ++k) {
            t.push_back({char('a' + k), TLevel::LAYER_GAME, 2 * k});
            t.push_back({char('A' + k), TLevel::LAYER_GAME, 2 * k + 1});
        }
        const TSymbol rest[] = {{'+', TLevel::LAYER_GAME, TTile::MOVABLE_BLOCK},
                                {'m', TLevel::LAYER_GAME, TTile::MONKEY_TILE},
                                {'?', TLevel::LAYER_GAME, TTile::HINT_TILE},
                                {'#', TLevel::LAYER_GAME, TTile::WALL},
                                {'2', TLevel::LAYER_GAME, TTile::WALL + 1},
                                {'3', TLevel::LAYER_GAME, TTile::WALL + 2},
                                {'4', TLevel::LAYER_GAME, TTile::WALL + 3},
                                {'5', TLevel::LAYER_GAME, TTile::WALL + 4},
                                {'x', TLevel::LAYER_GAME, TTile::SKULL},
                                {'!', TLevel::LAYER_GAME, TTile::DYNAMITE},
                                {'T', TLevel::LAYER_GAME, TTile::HAMMER},
                                {'S', TLevel::LAYER_GAME, TTile::STOPPER},
                                {'P', TLevel::LAYER_GAME, TTile::BRUSH},
                                {'R', TLevel::LAYER_GAME, TTile::ROTATOR},
                                {'|', TLevel::LAYER_GAME, TTile::SPIKE_ACTIVATED},
                                {'>', TLevel::LAYER_SPECIALS, TTile::RIGHT_ARROW},
                                {'^', TLevel::LAYER_SPECIALS, TTile::UP_ARROW},
                                {'v', TLevel::LAYER_SPECIALS, TTile::DOWN_ARROW},
                                {'<', TLevel::LAYER_SPECIALS, TTile::LEFT_ARROW},
                                {'@', TLevel::LAYER_SPECIALS, TTile::TELEPORTER},
                                {'p', TLevel::LAYER_SPECIALS, TTile::PAINT_POT},
                                {'*', TLevel::LAYER_SPECIALS, TTile::ICE},
                                {'g', TLevel::LAYER_SPECIALS, TTile::GOLDEN_FIELD},
                                {'s', TLevel::LAYER_SPECIALS, TTile::SPIKE_BASE},
                                {'t', TLevel::LAYER_SPECIALS, TTile::SPIKE_ACTIVATED},
                                {'$', TLevel::LAYER_COINS, TTile::COIN}};
        t.insert(t.end(), std::begin(rest), std::end(rest));
        return t;
    }();
    return table;
}

// The match is exact and case-sensitive, so "Game" gives -1.
int LayerByName(const std::string& name) {
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        if (name == LAYER_NAMES[layer]) {
            return layer;
        }
    }
    return -1;
}

// One line split into words, each with its 1-based column.
struct TWord {
    std::string text;
    int column;
};

// Splits on spaces and tabs only, and runs of blanks collapse. Example: "  par 12" gives {"par",
// 3} and {"12", 7}.
std::vector<TWord> Words(const std::string& line) {
    std::vector<TWord> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        words.push_back({line.substr(start, i - start), int(start) + 1});
    }
    return words;
}

// The char is widened to unsigned before isalnum, because passing a negative char to it is
// undefined behaviour.
bool IsKey(const std::string& key) {
    if (key.empty() || key.size() > 64) {
        return false;
    }
    for (const char c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// A comment is a '#' standing alone as a word's start, followed by a blank or the line's
// end (grid rows use '#' for walls, and an island may be called "#1"); outside grids a line
// that begins with '#' is a comment too.
std::string StripComment(const std::string& line, bool gridRow) {
    // In the grid row "##..  #" the last '#' stands alone, so the row is cut there. In "island #1"
    // the '#' is followed by '1', so it stays.
    const size_t first = line.find_first_not_of(" \t");
    if (!gridRow && first != std::string::npos && line[first] == '#') {
        return std::string();
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        const bool alone = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
        if (line[i] == '#' && wordStart && alone) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Bytes that are not printable are shown as hex, so a message never carries a raw control byte; a
// tab becomes "byte 0x09".
std::string Quoted(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) {
        return std::string("'") + c + "'";
    }
    char code[16];
    std::snprintf(code, sizeof code, "byte 0x%02x", unsigned(static_cast<unsigned char>(c)));
    return code;
}

class TParser {
  public:
    // The lines are all kept, because ParseGrids reads ahead past the header line.
    TParser(const std::string& text, const std::string& fileName, TLevelSourceError& error)
        : fileName(fileName), error(error) {
        std::string line;
        // Editors that write UTF-8 may start the file with a byte-order mark: not a symbol.
        const std::string_view bom = "\xEF\xBB\xBF";
        std::istringstream in(text.starts_with(bom) ? text.substr(bom.size()) : text);
        while (std::getline(in, line)) {
            // Dropping the '\r' lets CRLF files parse like LF ones.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            continue;
        }
    }

    // Each 'level' line closes the previous level through FinishLevel before emplace_back adds the
    // next one. Adding an element may move the earlier ones, so the pointer is only taken
    // afterwards. The last level is closed after the loop.
    bool Parse(TLevelSource& out) {
        out = TLevelSource();
        bool haveIsland = false;
        TLevelSourceLevel* level = nullptr;
        // ParseGrids moves row past the grid's rows, so this loop resumes on the line after the
        // grid.
        for (row = 0; row < int(lines.size()); ++row) {
            const std::string line = StripComment(lines[size_t(row)], false);
            const std::vector<TWord> words = Words(line);
            if (words.empty()) {
                continue;
            }
            const std::string& head = words[0].text;
            if (head == "island") {
                if (haveIsland) {
                    return Fail(words[0].column, "a second island line");
                }
                if (!out.levels.empty()) {
                    return Fail(words[0].column, "the island line must come before the levels");
                }
                // The name is the rest of the line after the six letters of "island", trimmed: "
                // island Skull Isle" gives "Skull Isle", inner spaces kept.
                const std::string name =
                    TUtilString::Trim(line.substr(size_t(words[0].column - 1) + 6));
                // The name must fit the text limit of the binary set header.
                if (name.size() > size_t(LEVEL_SET_MAX_TEXT)) {
                    return Fail(words[0].column, "island name too long");
                }
                out.islandName = name;
                haveIsland = true;
                continue;
            }
            if (head == "level") {
                if (!haveIsland) {
                    return Fail(words[0].column, "expected 'island NAME' first");
                }
                if (level != nullptr && !FinishLevel(*level)) {
                    return false;
                }
                out.levels.emplace_back();
                level = &out.levels.back();
                level->line = row + 1;
                // The title is everything from the second word on, so "level The Long Walk" keeps
                // "The Long Walk".
                level->title = words.size() > 1
                                   ? TUtilString::Trim(line.substr(size_t(words[1].column - 1)))
                                   : std::string();
                // Each level may have exactly one grid block; the flag is checked by ParseGrids
                // and FinishLevel.
                gridSeen = false;
                continue;
            }
            if (level == nullptr) {
                return Fail(words[0].column, haveIsland ? "expected 'level' before " + Quote(head)
                                                        : "expected 'island NAME' first");
            }
            if (head == "par") {
                int par = 0;
                // "par 0", "par 1000" and "par 12 x" all fail; the error points at the number when
                // there is one.
                if (words.size() != 2 || !TUtilString::ParseInt(words[1].text, par) || par < 1 ||
                    par > 999) {
                    return Fail(words.size() > 1 ? words[1].column : words[0].column,
                                "par takes one number from 1 to 999");
                }
                level->par = par;
            } else if (head == "solution") {
                if (words.size() < 2) {
                    return Fail(words[0].column, "solution takes one move or more");
                }
                // A later solution line replaces an earlier one. Each move is checked with
                // TMove::Parse but stored as written, so the writer prints it unchanged.
                level->solution.clear();
                for (size_t n = 1; n < words.size(); ++n) {
                    TMove move;
                    if (!TMove::Parse(words[n].text, move)) {
                        return Fail(words[n].column, "not a move: " + Quote(words[n].text));
                    }
                    level->solution.push_back(words[n].text);
                }
            } else if (head == "deep") {
                if (words.size() != 1) {
                    return Fail(words[1].column, "deep takes nothing after it");
                }
                level->deep = true;
            } else if (head == "parrot") {
                if (words.size() != 1) {
                    return Fail(words[1].column, "parrot takes nothing after it");
                }
                level->parrot = true;
            } else if (head == "key") {
                if (!ParseKey(words, *level)) {
                    return false;
                }
            } else if (LayerByName(head) >= 0) {
                if (!ParseGrids(words, *level)) {
                    return false;
                }
            } else {
                return Fail(words[0].column,
                            "unknown line " + Quote(head) +
                                " (expected par, solution, deep, parrot, key, a grid or level)");
            }
        }
        if (!haveIsland) {
            row = 0;
            return Fail(1, "the source has no 'island NAME' line");
        }
        if (level != nullptr && !FinishLevel(*level)) {
            return false;
        }
        return true;
    }

  private:
    static std::string Quote(const std::string& s) { return "'" + s + "'"; }

    // Always returns false, so callers can write return Fail(...). The line is row + 1 because row
    // counts from 0.
    bool Fail(int column, const std::string& message) {
        error.file = fileName;
        error.line = row + 1;
        error.column = column;
        error.message = message;
        return false;
    }

    // Splits at the first comma. "3,4" gives x 3 and y 4, while "3;4" and "-1,2" fail.
    bool ParseCellPair(const TWord& word, int& x, int& y) {
        const size_t comma = word.text.find(',');
        return comma != std::string::npos && TUtilString::ParseInt(word.text.substr(0, comma), x) &&
               TUtilString::ParseInt(word.text.substr(comma + 1), y) && x >= 0 && x < W && y >= 0 &&
               y < H;
    }

    // Three words put the key on the game layer; four name the layer first, as in "key floor 3,4
    // door.note". keyLines remembers the key's row and cell column, so FinishLevel can report an
    // empty cell at the key's own line.
    bool ParseKey(const std::vector<TWord>& words, TLevelSourceLevel& level) {
        size_t at = 1;
        int layer = TLevel::LAYER_GAME;
        if (words.size() == 4) {
            layer = LayerByName(words[1].text);
            if (layer < 0) {
                return Fail(words[1].column,
                            "unknown layer " + Quote(words[1].text) + " (coins, game or floor)");
            }
            at = 2;
        } else if (words.size() != 3) {
            return Fail(words[0].column, "key takes [LAYER] X,Y NAME");
        }
        int x = 0, y = 0;
        if (!ParseCellPair(words[at], x, y)) {
            return Fail(words[at].column, "expected a cell X,Y with X and Y from 0 to 9");
        }
        if (!IsKey(words[at + 1].text)) {
            return Fail(words[at + 1].column, "a hint key is 1 to 64 letters, digits, '_' or '.'");
        }
        // operator[] creates an empty slot. IsKey never accepts an empty key, so a non-empty slot
        // means the cell already has one.
        auto& slot = level.keys[{layer, x, y}];
        if (!slot.empty()) {
            return Fail(words[0].column, "a second key for the same cell");
        }
        slot = words[at + 1].text;
        keyLines[{layer, x, y}] = {row, words[at].column};
        return true;
    }

    // Header words must all be distinct layer names, and their order sets the order of the grids
    // in each row. The next H lines are consumed as rows: after "game floor", each row holds a
    // game word and then a floor word.
    bool ParseGrids(const std::vector<TWord>& header, TLevelSourceLevel& level) {
        if (gridSeen) {
            return Fail(header[0].column, "the level already has its grids");
        }
        gridSeen = true;
        std::vector<int> layers;
        for (const TWord& w : header) {
            const int layer = LayerByName(w.text);
            if (layer < 0) {
                return Fail(w.column, "unknown grid " + Quote(w.text) + " (coins, game or floor)");
            }
            for (const int seen : layers) {
                if (seen == layer) {
                    return Fail(w.column, "the " + w.text + " grid twice");
                }
            }
            layers.push_back(layer);
        }
        const int headerRow = row;
        for (int y = 0; y < H; ++y) {
            ++row;
            if (row >= int(lines.size())) {
                // Stepping back keeps the error on the last line that exists.
                --row;
                return Fail(1, "the grid has " + std::to_string(y) + " rows; a grid has " +
                                   std::to_string(H));
            }
            // Grid rows are stripped with gridRow true, so a wall '#' is a comment only when it
            // stands alone.
            const std::vector<TWord> words = Words(StripComment(lines[size_t(row)], true));
            // A blank line inside the grid has no words and is reported as a grid with too few
            // rows.
            if (words.size() != layers.size()) {
                const int column = words.empty() ? 1 : words.back().column;
                return Fail(column, words.empty()
                                        ? "the grid has " + std::to_string(y) +
                                              " rows; a grid has " + std::to_string(H)
                                        : "row " + std::to_string(y) + " has " +
                                              std::to_string(words.size()) + " grids, the " +
                                              "header names " + std::to_string(layers.size()));
            }
            for (size_t g = 0; g < layers.size(); ++g) {
                const TWord& w = words[g];
                if (w.text.size() != size_t(W)) {
                    return Fail(w.column, "a row of the " + std::string(LAYER_NAMES[layers[g]]) +
                                              " grid has " + std::to_string(w.text.size()) +
                                              " cells; a row has " + std::to_string(W));
                }
                for (int x = 0; x < W; ++x) {
                    const char c = w.text[size_t(x)];
                    const int column = w.column + x;
                    if (c == '.') {
                        continue;
                    }
                    const TSymbol* found = nullptr;
                    const TSymbol* elsewhere = nullptr;
                    // A character found only on another layer gets its own message rather than
                    // "unknown symbol".
                    for (const TSymbol& s : Symbols()) {
                        if (s.symbol == c) {
                            (s.layer == layers[g] ? found : elsewhere) = &s;
                        }
                    }
                    if (found == nullptr) {
                        if (elsewhere != nullptr) {
                            return Fail(column, Quote(std::string(1, c)) + " is a " +
                                                    LAYER_NAMES[elsewhere->layer] +
                                                    " symbol; it cannot stand on the " +
                                                    LAYER_NAMES[layers[g]] + " layer");
                        }
                        return Fail(column, "unknown symbol " + Quoted(c) + " in the " +
                                                LAYER_NAMES[layers[g]] + " grid");
                    }
                    // x is the position within the row word, and y is the row's number below the
                    // header.
                    level.cells[size_t(layers[g])][size_t(x)][size_t(y)] = found->id;
                }
            }
        }
        (void)headerRow;
        return true;
    }

    // row moves to the level's 'level' line so errors point there, and key errors move it to the
    // key's own line. row is restored only on success, because a failure ends the parse.
    bool FinishLevel(TLevelSourceLevel& level) {
        const int saved = row;
        row = level.line - 1;
        if (!gridSeen) {
            return Fail(1, "the level has no grid");
        }
        for (const auto& [where, key] : level.keys) {
            const auto& [layer, x, y] = where;
            if (level.cells[size_t(layer)][size_t(x)][size_t(y)] < 0) {
                row = keyLines[where].first;
                return Fail(keyLines[where].second, "the key names an empty cell of the " +
                                                        std::string(LAYER_NAMES[layer]) + " layer");
            }
        }
        keyLines.clear();
        // A level needs at least one game cell that TTile::DestroyedRequiredId accepts, or a
        // golden field on the specials layer.
        bool goal = false;
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                goal = goal ||
                       TTile::DestroyedRequiredId(
                           level.cells[TLevel::LAYER_GAME][size_t(x)][size_t(y)]) ||
                       level.cells[TLevel::LAYER_SPECIALS][size_t(x)][size_t(y)] ==
                           TTile::GOLDEN_FIELD;
            }
        }
        if (!goal) {
            return Fail(1,
                        "the level has no piece to match and no golden field: it would be "
                        "complete before the first move");
        }
        row = saved;
        return true;
    }

    std::string fileName;
    TLevelSourceError& error;
    std::vector<std::string> lines;
    int row = 0;
    bool gridSeen = false;
    std::map<std::tuple<int, int, int>, std::pair<int, int>> keyLines;
};
}  // namespace

// -1 marks an empty cell, which Build, FinishLevel and the writers all skip.
TLevelSourceLevel::TLevelSourceLevel() {
    for (auto& layer : cells) {
        for (auto& column : layer) {
            column.fill(-1);
        }
    }
}

// The board gets its own silent services. Only the cells, their hint keys and the parrot flag go
// into it; title, par, solution and deep stay in the source.
std::unique_ptr<TLevel> TLevelSourceLevel::Build() const {
    auto level = std::make_unique<TLevel>(std::make_unique<TSilentServices>());
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const int id = cells[size_t(layer)][size_t(x)][size_t(y)];
                if (id >= 0) {
                    const auto key = keys.find({layer, x, y});
                    level->SetTile(layer, x, y, id, key == keys.end() ? "" : key->second);
                }
            }
        }
    }
    level->SetParrot(parrot);
    return level;
}

// Gives "file:line:column: message", for example "set.txt:12:5: par takes one number from 1 to
// 999".
std::string TLevelSourceError::Text() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

// Each call uses a fresh parser, so nothing carries over between sources.
bool ParseLevelSource(const std::string& text, const std::string& fileName, TLevelSource& out,
                      TLevelSourceError& error) {
    TParser parser(text, fileName, error);
    return parser.Parse(out);
}

// Returns 0 when the layer has no character for that id; LevelToSource takes this as "cannot be
// written".
char LevelSourceSymbol(int layer, int id) {
    for (const TSymbol& s : Symbols()) {
        if (s.layer == layer && s.id == id) {
            return s.symbol;
        }
    }
    return 0;
}

// Copies cells, keys and the parrot flag. It fails with a reason on the first tile whose id has no
// symbol on its layer, or whose hint key IsKey rejects. Title, par, solution and deep keep their
// defaults.
bool LevelToSource(const TLevel& level, TLevelSourceLevel& out, std::string& why) {
    out = TLevelSourceLevel();
    out.parrot = level.GetParrot();
    for (int layer = 0; layer < TLevel::LAYERS; ++layer) {
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                const TTile* tile = level.GetTile(layer, x, y);
                if (tile == nullptr) {
                    continue;
                }
                if (LevelSourceSymbol(layer, tile->id) == 0) {
                    why = "kind " + std::to_string(tile->id) + " at " + std::to_string(x) + "," +
                          std::to_string(y) + " has no symbol on the " + LAYER_NAMES[layer] +
                          " layer";
                    return false;
                }
                out.cells[size_t(layer)][size_t(x)][size_t(y)] = tile->id;
                if (!tile->locaKey.empty()) {
                    if (!IsKey(tile->locaKey)) {
                        why = "the hint key at " + std::to_string(x) + "," + std::to_string(y) +
                              " is not a plain name";
                        return false;
                    }
                    out.keys[{layer, x, y}] = tile->locaKey;
                }
            }
        }
    }
    return true;
}

// Lines come out in the order the parser accepts them. A key on the game layer is written without
// a layer name, which the parser's three-word form reads back as the game layer.
void WriteLevelSourceLevel(std::string& out, const TLevelSourceLevel& level) {
    out += "level" + (level.title.empty() ? std::string() : " " + level.title) + "\n";
    if (level.par > 0) {
        out += "par " + std::to_string(level.par) + "\n";
    }
    if (!level.solution.empty()) {
        out += "solution";
        for (const std::string& move : level.solution) {
            out += " " + move;
        }
        out += "\n";
    }
    if (level.deep) {
        out += "deep\n";
    }
    if (level.parrot) {
        out += "parrot\n";
    }
    for (const auto& [where, key] : level.keys) {
        const auto& [layer, x, y] = where;
        out +=
            "key " +
            (layer == TLevel::LAYER_GAME ? std::string() : LAYER_NAMES[layer] + std::string(" ")) +
            std::to_string(x) + "," + std::to_string(y) + " " + key + "\n";
    }
    // The game grid always; the others only when they hold something.
    std::vector<int> layers = {TLevel::LAYER_GAME};
    for (const int layer : {TLevel::LAYER_SPECIALS, TLevel::LAYER_COINS}) {
        bool any = false;
        for (const auto& column : level.cells[size_t(layer)]) {
            for (const int id : column) {
                any = any || id >= 0;
            }
        }
        if (any) {
            layers.push_back(layer);
        }
    }
    // Each name is padded to W + 2, the width of one grid word plus the two-space gap, so every
    // name starts above its grid. The padded header is trimmed and then indented by four spaces.
    std::string header = "    ";
    for (const int layer : layers) {
        std::string name = LAYER_NAMES[layer];
        name.resize(size_t(W) + 2, ' ');
        header += name;
    }
    out += TUtilString::Trim(header).insert(0, "    ") + "\n";
    for (int y = 0; y < H; ++y) {
        std::string line;
        for (const int layer : layers) {
            for (int x = 0; x < W; ++x) {
                const int id = level.cells[size_t(layer)][size_t(x)][size_t(y)];
                // Empty cells become '.', which the parser skips.
                line += id < 0 ? '.' : LevelSourceSymbol(layer, id);
            }
            line += "  ";
        }
        // The trailing gap is trimmed. The indentation is harmless, because rows are read as
        // words.
        out += "    " + TUtilString::Trim(line) + "\n";
    }
}

std::string WriteLevelSource(const TLevelSource& source) {
    // A blank line goes before each level block.
    std::string out = "island " + source.islandName + "\n";
    for (const TLevelSourceLevel& level : source.levels) {
        out += "\n";
        WriteLevelSourceLevel(out, level);
    }
    return out;
}

// The boards are kept owned in this vector until LevelSetBytes returns, because the pointers refer
// into them. The island name is converted to Latin-1 for the binary header.
std::string CompileLevelSource(const TLevelSource& source) {
    std::vector<std::unique_ptr<TLevel>> boards;
    std::vector<const TLevel*> pointers;
    for (const TLevelSourceLevel& level : source.levels) {
        boards.push_back(level.Build());
        pointers.push_back(boards.back().get());
    }
    return LevelSetBytes(Utf8ToLatin1(source.islandName), pointers);
}
