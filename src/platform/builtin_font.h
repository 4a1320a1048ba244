// The drawing layer's own small font, used when no image font is selected (the profiler
// overlay, or when the game fonts could not be loaded).
#pragma once

#include <memory>

#include "platform/platform.h"

std::shared_ptr<TFontSource> CreateBuiltinFontSource();
