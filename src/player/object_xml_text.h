// What the profile's object XML code shares: libxml2 keeps text as unsigned chars, and
// damage is reported as TProfileDataError.
#pragma once

#include <libxml/xmlstring.h>

#include <string>

#include "player/saved_game.h"

inline const xmlChar* X(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}
inline const char* C(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

[[noreturn]] inline void Fail(const std::string& text) {
    throw TProfileDataError(text);
}
