// The byte stream lives in app/: the player data serializes through it too.
#pragma once

#include "app/byte_stream.h"
