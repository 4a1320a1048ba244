// The event queue lives in app/: the player data and the GUI raise events too.
#pragma once

#include "app/game_event.h"
