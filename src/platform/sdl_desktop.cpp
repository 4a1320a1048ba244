// The SDL platform's ways out to the desktop: web addresses opened by the desktop's opener,
// message boxes, printed lines, and the monitors' modes.
#include "platform/sdl_platform.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/text_encoding.h"

bool TSdlPlatform::OpenURL(const std::string& url) {
    // Only web addresses go to the desktop's opener, and never through a shell.
    std::string lower;
    // The lowered copy serves only the scheme test; the address as given is what gets recorded and
    // handed to the opener.
    for (char ch : url) {
        lower.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        return false;
    }
    for (unsigned char ch : url) {
        if (ch < 0x21 || ch == 0x7f) {
            return false;
        }
    }
    // Recorded before the headless check, so headless runs still list every accepted address in
    // openedUrls.
    openedUrls.push_back(url);
    if (headless) {
        return true;
    }
    // A failed fork returns false, but the address is already in openedUrls.
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // Detach twice so the opener is never left as a zombie of the game.
        setsid();
        if (fork() == 0) {
            const std::string utf8 = Latin1ToUtf8(url);
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(utf8.c_str()),
                                  nullptr};
            execvp("xdg-open", argv);
            // Reached only when execvp fails; _exit ends the grandchild without running the game's
            // exit handlers or flushing its stdio buffers.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // This reaps only the short-lived middle child, so true means the launch was started, not that
    // the opener succeeded.
    waitpid(child, &status, 0);
    return true;
}

// Every text is recorded; without a video subsystem it goes to stderr instead of a message box.
void TSdlPlatform::Notify(const std::string& text, bool serious) {
    notifications.push_back(text);
    if (headless || !videoStarted) {
        std::cerr << Latin1ToUtf8(text) << "\n";
        return;
    }
    SDL_ShowSimpleMessageBox(serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                             Latin1ToUtf8(title).c_str(), Latin1ToUtf8(text).c_str(), window);
}

// Without video, the preset confirmAnswer stands in for the user, and only then is the text
// recorded.
bool TSdlPlatform::Confirm(const std::string& text) {
    if (headless || !videoStarted) {
        notifications.push_back(text);
        return confirmAnswer;
    }
    // Escape gives id 0 (No) and Return gives id 1 (Yes), so only an explicit Yes confirms.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const std::string utf8Title = Latin1ToUtf8(title), utf8Text = Latin1ToUtf8(text);
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                            window,
                            utf8Title.c_str(),
                            utf8Text.c_str(),
                            2,
                            buttons,
                            nullptr};
    int pressed = 0;
    // A message box that cannot be shown counts as No.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return false;
    }
    return pressed == 1;
}

void TSdlPlatform::Print(const std::string& line) {
    std::cout << Latin1ToUtf8(line) << "\n";
    std::cout.flush();
}

int TSdlPlatform::DesktopCount() const {
    if (headless) {
        return 1;
    }
    // The video subsystem may be started here, despite const, so the count works before any window
    // exists; SDL_WasInit avoids starting it twice.
    if (!videoStarted && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return 0;
        }
        const_cast<TSdlPlatform*>(this)->videoStarted = true;
    }
    const int n = SDL_GetNumVideoDisplays();
    // SDL reports failure as a negative count, which becomes 0 displays.
    return n > 0 ? n : 0;
}

bool TSdlPlatform::DesktopMode(int display, TDesktopMode& mode) const {
    if (headless) {
        // One virtual monitor.
        mode.depth = 32;
        mode.hertz = 60;
        // Only display -1 or 0 gets the virtual 1920x1080 size; any other index keeps the caller's
        // width and height.
        if (display >= -1 && display <= 0) {
            mode.width = 1920;
            mode.height = 1080;
        }
        return true;
    }
    const int count = DesktopCount();
    if (count <= 0) {
        return false;
    }
    SDL_DisplayMode desktop{};
    // Depth and refresh always come from display 0, whichever display was asked for.
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return false;
    }
    // For example, 4 bytes per pixel gives a depth of 32.
    mode.depth = SDL_BYTESPERPIXEL(desktop.format) * 8;
    mode.hertz = desktop.refresh_rate;
    // -1 asks for the box around all displays: display 0 at (0,0,1920,1080) and display 1 at
    // (1920,0,1280,1024) give 3200x1080.
    if (display == -1) {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < count; ++i) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(i, &bounds) == 0) {
                if (i == 0) {
                    minX = bounds.x;
                    minY = bounds.y;
                    maxX = bounds.x + bounds.w;
                    maxY = bounds.y + bounds.h;
                } else {
                    minX = std::min(minX, bounds.x);
                    minY = std::min(minY, bounds.y);
                    maxX = std::max(maxX, bounds.x + bounds.w);
                    maxY = std::max(maxY, bounds.y + bounds.h);
                }
            }
        }
        mode.width = maxX - minX;
        mode.height = maxY - minY;
        return true;
    }
    if (display < 0 || display >= count) {
        return true;  // depth and refresh are known; the size stays as the caller had it
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
        mode.width = bounds.w;
        mode.height = bounds.h;
    }
    return true;
}
