// Size, colour depth and refresh rate of the desktop or of one monitor.
#pragma once

class TSystemDesktop {
  public:
    static int GetCount();
    // Fills the four values; -1 in each when the desktop cannot be asked. For display -1 the
    // size is the whole virtual desktop; a display beyond the list leaves the size alone.
    static int GetMode(int& width, int& height, int& depth, int& hertz, int display);
    static int GetWidth(int display);
    static int GetHeight(int display);
    static int GetDepth(int display);
    static int GetHertz(int display);
};
