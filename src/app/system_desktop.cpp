#include "app/system_desktop.h"

#include "platform/platform.h"

int TSystemDesktop::GetCount() {
    return Platform().DesktopCount();
}

int TSystemDesktop::GetMode(int& width, int& height, int& depth, int& hertz, int display) {
    TDesktopMode mode{width, height, depth, hertz};
    if (!Platform().DesktopMode(display, mode)) {
        width = height = depth = hertz = -1;
        return 0;
    }
    width = mode.width;
    height = mode.height;
    depth = mode.depth;
    hertz = mode.hertz;
    return 0;
}

int TSystemDesktop::GetWidth(int display) {
    int w = 0, h = 0, d = 0, r = 0;
    GetMode(w, h, d, r, display);
    return w;
}

int TSystemDesktop::GetHeight(int display) {
    int w = 0, h = 0, d = 0, r = 0;
    GetMode(w, h, d, r, display);
    return h;
}

int TSystemDesktop::GetDepth(int display) {
    int w = 0, h = 0, d = 0, r = 0;
    GetMode(w, h, d, r, display);
    return d;
}

int TSystemDesktop::GetHertz(int display) {
    int w = 0, h = 0, d = 0, r = 0;
    GetMode(w, h, d, r, display);
    return r;
}
