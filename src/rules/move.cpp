/*
 * Moves are read from and written to the short notation here. Parse chooses the kind from the
 * text's shape, and ToString writes each kind back in the same form.
 */
#include "rules/move.h"

#include "app/util_string.h"

namespace {
using S = TLevelStates;

// The text is split at the first comma, so "3,4" gives x 3 and y 4; text with no comma fails.
bool ParseCell(const std::string& text, int& x, int& y) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && TUtilString::ParseInt(text.substr(0, comma), x) &&
           TUtilString::ParseInt(text.substr(comma + 1), y);
}

int DirectionOfLetter(const std::string& letter) {
    if (letter == "L") {
        return S::DIR_LEFT;
    }
    if (letter == "R") {
        return S::DIR_RIGHT;
    }
    if (letter == "U") {
        return S::DIR_UP;
    }
    if (letter == "D") {
        return S::DIR_DOWN;
    }
    return S::DIR_NONE;
}

const char* LetterOfDirection(int direction) {
    switch (direction) {
        case S::DIR_LEFT:
            return "L";
        case S::DIR_RIGHT:
            return "R";
        case S::DIR_UP:
            return "U";
        case S::DIR_DOWN:
            return "D";
        default:
            // A direction with no letter is written as "?", which Parse rejects.
            return "?";
    }
}
}  // namespace

bool TMove::Parse(const std::string& text, TMove& move) {
    // Parsing works on a copy, so a failed parse leaves the caller's move as it was.
    TMove parsed;
    const size_t arrow = text.find('>');
    const size_t first = text.find(',');
    const size_t last = text.rfind(',');
    // A '>' makes it USE_ITEM, two separate commas make it SLIDE, and anything else is CLICK. For
    // example, with "3,4,R" the commas are at 1 and 3, the letter is "R" and the cell is "3,4".
    if (arrow != std::string::npos) {
        parsed.kind = USE_ITEM;
        if (!ParseCell(text.substr(0, arrow), parsed.x, parsed.y) ||
            !ParseCell(text.substr(arrow + 1), parsed.tx, parsed.ty)) {
            return false;
        }
    } else if (first != std::string::npos && last != first) {
        parsed.kind = SLIDE;
        // Any letter other than L R U D (lowercase too) becomes DIR_NONE and fails.
        parsed.direction = DirectionOfLetter(text.substr(last + 1));
        if (parsed.direction == S::DIR_NONE ||
            !ParseCell(text.substr(0, last), parsed.x, parsed.y)) {
            return false;
        }
    } else {
        parsed.kind = CLICK;
        if (!ParseCell(text, parsed.x, parsed.y)) {
            return false;
        }
    }
    move = parsed;
    return true;
}

std::string TMove::ToString() const {
    const std::string cell = std::to_string(x) + "," + std::to_string(y);
    switch (kind) {
        case SLIDE:
            return cell + "," + LetterOfDirection(direction);
        case USE_ITEM:
            return cell + ">" + std::to_string(tx) + "," + std::to_string(ty);
        default:
            return cell;
    }
}
