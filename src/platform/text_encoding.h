// The game keeps text as ISO 8859-1 bytes; the system speaks UTF-8.
#pragma once

#include <string>

std::string Latin1ToUtf8(const std::string& latin1);
// Characters beyond ISO 8859-1 become '?'; broken UTF-8 sequences too.
std::string Utf8ToLatin1(const std::string& utf8);
// For typed text: characters beyond ISO 8859-1 and broken sequences are dropped, so a key the
// game cannot store never lands in a name as a stray '?'.
std::string TypedUtf8ToLatin1(const std::string& utf8);
