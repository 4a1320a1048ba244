// The profile file as JSON, for the command-line tool: every field, names in UTF-8.
#pragma once

#include <string>

#include "player/profile_file.h"

std::string ProfileFileToJson(const TProfileFileContents& contents);
