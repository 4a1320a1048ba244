/*
 * Reads desktop modes from the platform; each of the four getters asks for the whole mode and
 * keeps one part.
 */
#include "app/system_desktop.h"

#include "platform/platform.h"

int TSystemDesktop::GetCount() {
    return Platform().DesktopCount();
}

int TSystemDesktop::GetMode(int& width, int& height, int& depth, int& hertz, int display) {
    // The caller's values seed the mode, so whatever the platform leaves unset comes back as it
    // was passed in.
    TDesktopMode mode{width, height, depth, hertz};
    if (!Platform().DesktopMode(display, mode)) {
        // The result is 0 whether or not the platform answered; only the -1 values tell of
        // failure.
        width = height = depth = hertz = -1;
        return 0;
    }
    width = mode.width;
    height = mode.height;
    depth = mode.depth;
    hertz = mode.hertz;
    return 0;
}

namespace {
TDesktopMode ModeOf(int display) {
    TDesktopMode mode;
    TSystemDesktop::GetMode(mode.width, mode.height, mode.depth, mode.hertz, display);
    return mode;
}
}  // namespace

int TSystemDesktop::GetWidth(int display) {
    return ModeOf(display).width;
}

int TSystemDesktop::GetHeight(int display) {
    return ModeOf(display).height;
}

int TSystemDesktop::GetDepth(int display) {
    return ModeOf(display).depth;
}

int TSystemDesktop::GetHertz(int display) {
    return ModeOf(display).hertz;
}
