// The mixer on a real SDL audio device.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

// Opens the default output device with our mixer behind it; null (and the reason in error)
// when there is no usable device.
std::unique_ptr<TAudio> OpenDeviceAudio(std::string& error);
