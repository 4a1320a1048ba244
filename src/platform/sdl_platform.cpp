/*
 * Opens, draws and presents the SDL display and supplies the platform's clock, random numbers and
 * audio. OpenDisplay sets up one of three drawing paths: a software renderer into an in-memory
 * surface when headless, an accelerated renderer drawing into a target texture or straight into
 * the window, or that software surface copied into the window when no suitable accelerated
 * renderer is found. Callers draw through renderer, clipped to the stored viewport. Each Flip
 * takes scheduled screenshots, presents, advances the headless clock, counts the frame and polls
 * input. Which of window, surface and renderer are set tells which path is live.
 */
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "platform/builtin_font.h"
#include "platform/mixer_audio.h"
#include "platform/sdl_audio_device.h"
#include "platform/sdl_texture.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"

namespace {

// One frame at 60 frames a second, about 16.67 ms; Flip advances the headless clock and audio by
// this much.
constexpr double kFramePeriod = 1000.0 / 60.0;

}  // namespace

// Returns the largest rectangle of the frame's aspect that fits the output, centred. For a
// 1280x720 output and a 640x480 frame the scale is min(2, 1.5) = 1.5, giving 960x720 at (160, 0).
// Any size of zero or less gives the whole output, at least 1x1, so callers never divide by zero.
TLetterbox FitLetterbox(int outW, int outH, int frameW, int frameH) {
    if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) {
        return TLetterbox{0, 0, std::max(outW, 1), std::max(outH, 1)};
    }
    const double scale = std::min(double(outW) / double(frameW), double(outH) / double(frameH));
    // The clamp keeps rounding from pushing the box past the output or below 1 pixel.
    const int w = std::clamp(int(double(frameW) * scale), 1, outW);
    const int h = std::clamp(int(double(frameH) * scale), 1, outH);
    return TLetterbox{(outW - w) / 2, (outH - h) / 2, w, h};
}

// Headless runs get a mixer with no device. Otherwise the sound device is tried, and if it fails a
// warning is printed and a silent audio is used instead, so audio is not null after construction.
TSdlPlatform::TSdlPlatform(bool headless_) : headless(headless_) {
    if (headless) {
        audio = std::make_unique<TMixerAudio>();  // no device; tests pull its samples
    } else {
        std::string error;
        audio = OpenDeviceAudio(error);
        if (audio == nullptr) {
            std::cerr << "Captain Bilgewind: no sound device (" << error
                      << "), playing without sound\n";
            audio = std::make_unique<TSilentAudio>();
        }
    }
    clockStart = WallMs();
    builtinFont = std::make_shared<TImageFont>(CreateBuiltinFontSource(), 0);
}

// The display goes first, while the video subsystem it belongs to is still running; the subsystem
// is quit only if OpenDisplay started it.
TSdlPlatform::~TSdlPlatform() {
    CloseDisplay();
    audio.reset();
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// ---------------------------------------------------------------- display

bool TSdlPlatform::OpenDisplay(int width, int height, bool fullscreen) {
    // Reopening closes the old display first, so this is also how the frame size changes; the clip
    // is reset to cover the whole new frame.
    CloseDisplay();
    virtualWidth = width;
    virtualHeight = height;
    clipX = 0;
    clipY = 0;
    clipW = width;
    clipH = height;
    if (headless) {
        if (!OpenSoftwareFrame(width, height)) {
            return false;
        }
        fullscreenOn = fullscreen;
    } else {
        if (!videoStarted) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                return false;
            }
            videoStarted = true;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullscreen) {
            windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        // The stored title is Latin-1, while SDL takes UTF-8.
        const std::string utf8Title = Latin1ToUtf8(title);
        window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, windowFlags);
        if (window == nullptr) {
            return false;
        }
        // If the renderer fails, the new window is destroyed so that no half-open display is left
        // behind.
        if (!OpenWindowRenderer(width, height)) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        // Text input makes SDL deliver SDL_TEXTINPUT, the source of typed characters in
        // PollEvents.
        SDL_StartTextInput();
        ApplyWindowIcon();
        fullscreenOn = fullscreen;
    }
    // Bumping the generation after the new renderer exists marks textures of any earlier renderer
    // as gone.
    TSdlTexture::NewRendererGeneration();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return true;
}

bool TSdlPlatform::OpenWindowRenderer(int width, int height) {
    // An empty choice means "auto". "software" goes straight to the software frame. A named driver
    // is forced through SDL's driver hint. "auto" tries the accelerated renderer only when the
    // graphics device directory exists, then drops it if it rasterises on the CPU.
    const std::string wanted = rendererChoice.empty() ? "auto" : rendererChoice;
    std::error_code ignored;
    if (wanted != "software" &&
        (wanted != "auto" || std::filesystem::exists("/dev/dri", ignored))) {
        if (wanted != "auto") {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, wanted.c_str());
        }
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        // A graphics driver that rasterises on the CPU draws our frame several times slower
        // than our own blenders do, so such a machine gets the software frame instead; so
        // does one without a graphics device at all (no /dev/dri), without asking.
        if (renderer != nullptr && wanted == "auto" && RendersOnCpu(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (renderer != nullptr) {
        // The target texture holds the frame at its logical size; Flip stretches it into the
        // window when drawing direct is not possible.
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
        if (target == nullptr) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            return false;
        }
        SDL_RenderSetLogicalSize(renderer, width, height);
        // The renderer was created without vsync, so the cached state starts off and Flip switches
        // it on the first time it is asked.
        vsyncOn = false;
        ChooseDrawTarget();
        return true;
    }
    // The software frame: drawn like the headless one, then copied into the window's own
    // pixels (not through a texture of a CPU-rasterising driver, SDL's default here).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return OpenSoftwareFrame(width, height);
}

bool TSdlPlatform::OpenSoftwareFrame(int width, int height) {
    // Drawing goes into this 32-bit ARGB surface in memory. If the renderer cannot be made, the
    // surface is freed, so a non-null surface always has its renderer.
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SDL_FreeSurface(surface);
        surface = nullptr;
        return false;
    }
    return true;
}

// Returns true for SDL's own software renderer, or for an OpenGL renderer whose driver names one
// of the listed CPU rasterisers. Every other case, including a failed query, keeps the renderer.
bool TSdlPlatform::RendersOnCpu(SDL_Renderer* candidate) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(candidate, &info) != 0 || info.name == nullptr) {
        return false;
    }
    if (std::string(info.name) == "software") {
        return true;
    }
    if (std::string(info.name).rfind("opengl", 0) != 0) {
        return false;
    }
    // The renderer made its context current; ask the driver what it draws with.
    using TGetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(GL_RENDERER_NAME) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(name));
    // A match anywhere in the driver's renderer string counts.
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (text.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Called after OpenWindowRenderer and after each present, since the window may have been resized.
// A 640x480 output with a 640x480 frame draws direct; any other size draws into target.
void TSdlPlatform::ChooseDrawTarget() {
    // A window of the frame's own size needs no scaling: drawing straight into it saves
    // the copy of a whole frame through a texture every frame.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    drawDirect = w == virtualWidth && h == virtualHeight;
    SDL_SetRenderTarget(renderer, drawDirect ? nullptr : target);
}

void TSdlPlatform::PresentSoftwareFrame() {
    // Pending draw commands are flushed into the surface before it is copied.
    SDL_RenderFlush(renderer);
    SDL_Surface* out = SDL_GetWindowSurface(window);
    if (out == nullptr) {
        return;
    }
    // At the same size the frame is copied pixel for pixel. Otherwise the window is cleared black
    // and the frame stretched into its letterbox, with a plain scaled blit if the linear stretch
    // fails.
    if (out->w == surface->w && out->h == surface->h) {
        SDL_BlitSurface(surface, nullptr, out, nullptr);
    } else {
        const TLetterbox fit = FitLetterbox(out->w, out->h, surface->w, surface->h);
        SDL_Rect box{fit.x, fit.y, fit.w, fit.h};
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        if (SDL_SoftStretchLinear(surface, nullptr, out, &box) != 0) {
            SDL_BlitScaled(surface, nullptr, out, &box);
        }
    }
    SDL_UpdateWindowSurface(window);
}

// Inverse of MoveMouse's mapping for the software frame: with a 1280x720 window and a 640x480
// frame, window x 640 gives (640 - 160) * 640 / 960 = 320. Points in the black bars give values
// outside the frame. Without the software surface, SDL's coordinates pass through unchanged.
void TSdlPlatform::WindowToLogical(int x, int y, float& lx, float& ly) const {
    if (surface == nullptr || window == nullptr) {
        lx = float(x);
        ly = float(y);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const TLetterbox box = FitLetterbox(w, h, virtualWidth, virtualHeight);
    lx = float(x - box.x) * float(virtualWidth) / float(box.w);
    ly = float(y - box.y) * float(virtualHeight) / float(box.h);
}

// The renderer goes before the surface it draws into and the window it presents to. Each pointer
// is nulled, so a second call does nothing.
void TSdlPlatform::CloseDisplay() {
    if (renderer != nullptr) {
        // Textures of this renderer go with it; the generation bump stops their owners
        // from freeing them a second time.
        TSdlTexture::NewRendererGeneration();
        if (target != nullptr) {
            target = nullptr;
        }
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (surface != nullptr) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

// Returns false when no display is open. Leaving fullscreen resizes the window back to the frame
// size and centres it; when headless, only the flag changes.
bool TSdlPlatform::SetFullscreen(bool fullscreen) {
    if (renderer == nullptr) {
        return false;
    }
    if (headless) {
        fullscreenOn = fullscreen;
        return true;
    }
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    if (!fullscreen) {
        SDL_SetWindowSize(window, virtualWidth, virtualHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullscreenOn = fullscreen;
    return true;
}

void TSdlPlatform::SetWindowTitle(const std::string& newTitle) {
    // Stored so that a window opened later also gets the title.
    title = newTitle;
    if (window != nullptr) {
        SDL_SetWindowTitle(window, Latin1ToUtf8(title).c_str());
    }
}

// A failed load clears the stored icon, so later windows get none. A successful load is applied
// now and again by each OpenDisplay.
bool TSdlPlatform::SetWindowIcon(const std::string& path) {
    TPixmap loaded;
    if (!LoadPng(path, loaded)) {
        icon = TPixmap();
        return false;
    }
    icon = std::move(loaded);
    ApplyWindowIcon();
    return true;
}

void TSdlPlatform::ApplyWindowIcon() {
    if (window == nullptr || icon.width == 0) {
        return;
    }
    // The surface wraps the pixmap's pixels without copying them, with a row pitch of four bytes
    // per pixel, so it must not outlive icon's pixels; here it is freed at once.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (picture != nullptr) {
        SDL_SetWindowIcon(window, picture);  // SDL keeps its own copy
        SDL_FreeSurface(picture);
    }
}

// Gives the window size in SDL's window coordinates, which may differ from output pixels on
// high-DPI screens; with no window it gives the frame size.
int TSdlPlatform::DisplayWidth() const {
    if (window == nullptr || renderer == nullptr) {
        return virtualWidth;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int TSdlPlatform::DisplayHeight() const {
    if (window == nullptr || renderer == nullptr) {
        return virtualHeight;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

// With a display open, the display is reopened at the new size, keeping fullscreen; this also ends
// every texture of the old renderer. Without a display, only the size is recorded for later.
void TSdlPlatform::SetVirtualResolution(int width, int height) {
    if (width == virtualWidth && height == virtualHeight) {
        return;
    }
    // Changing the logical size means a new frame of that size.
    const bool wasFull = fullscreenOn;
    if (renderer != nullptr) {
        OpenDisplay(width, height, wasFull);
    } else {
        virtualWidth = width;
        virtualHeight = height;
    }
}

// The requested rectangle is kept even without a renderer so it can be reapplied, and negative
// sizes become 0. A rectangle at the origin that covers the whole frame turns clipping off instead
// of setting it.
void TSdlPlatform::SetViewport(int x, int y, int width, int height) {
    clipX = x;
    clipY = y;
    clipW = std::max(0, width);
    clipH = std::max(0, height);
    if (renderer == nullptr) {
        return;
    }
    if (clipX == 0 && clipY == 0 && clipW >= virtualWidth && clipH >= virtualHeight) {
        SDL_RenderSetClipRect(renderer, nullptr);
    } else {
        SDL_Rect rect{clipX, clipY, clipW, clipH};
        SDL_RenderSetClipRect(renderer, &rect);
    }
}

void TSdlPlatform::GetViewport(int& x, int& y, int& width, int& height) const {
    x = clipX;
    y = clipY;
    width = clipW;
    height = clipH;
}

void TSdlPlatform::SetClsColor(int r, int g, int b) {
    clsR = std::clamp(r, 0, 255);
    clsG = std::clamp(g, 0, 255);
    clsB = std::clamp(b, 0, 255);
}

void TSdlPlatform::Cls() {
    if (renderer == nullptr) {
        return;
    }
    // Blending is off so the fill replaces pixels instead of mixing with them, and the blend mode
    // stays off afterwards.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Uint8(clsR), Uint8(clsG), Uint8(clsB), 255);
    SDL_RenderFillRect(renderer, nullptr);
}

void TSdlPlatform::Flip(bool vsync) {
    // Screenshots come from the finished frame before it is presented, and that frame's text log
    // is cleared after them.
    TakeShotsFor(frameCount);
    textLog.clear();
    if (renderer != nullptr && window != nullptr) {
        if (surface != nullptr) {
            PresentSoftwareFrame();
        } else {
            if (vsync != vsyncOn) {
                // Without vertical sync in the driver the main loop's sleep paces the frames.
                SDL_RenderSetVSync(renderer, vsync ? 1 : 0);
                vsyncOn = vsync;
            }
            // When drawing went into the target texture, the window is cleared black without a
            // clip and the target is copied over it; the logical size set on the renderer scales
            // it into a letterbox.
            if (!drawDirect) {
                SDL_SetRenderTarget(renderer, nullptr);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderSetClipRect(renderer, nullptr);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, target, nullptr, nullptr);
            }
            SDL_RenderPresent(renderer);
            // The window may have changed size, so the draw target is chosen again and the stored
            // clip reapplied, since it was cleared for the copy above.
            ChooseDrawTarget();
            SetViewport(clipX, clipY, clipW, clipH);
        }
    }
    // Headless time moves only here and in Delay, one frame period per Flip, so runs see the same
    // times each time.
    if (headless) {
        virtualClock += kFramePeriod;
        audio->AdvanceTime(kFramePeriod);
    }
    ++frameCount;
    PollEvents();
}

std::string TSdlPlatform::DriverName() const {
    // Without a renderer the name is "software" when headless and "none" otherwise.
    if (renderer == nullptr) {
        return headless ? "software" : "none";
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

// The clip is lifted so the whole frame is read, then restored. Alpha is forced to 255 because the
// draw target's alpha may not be opaque. Without a renderer the pixmap is returned unread.
TPixmap TSdlPlatform::GrabFrame() {
    TPixmap frame(virtualWidth, virtualHeight);
    if (renderer == nullptr) {
        return frame;
    }
    SDL_Rect all{0, 0, virtualWidth, virtualHeight};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, frame.pixels.data(),
                         virtualWidth * 4);
    SetViewport(clipX, clipY, clipW, clipH);
    for (size_t i = 3; i < frame.pixels.size(); i += 4) {
        frame.pixels[i] = 255;
    }
    return frame;
}

void TSdlPlatform::TakeShotsFor(int64_t frame) {
    auto range = shots.equal_range(frame);
    if (range.first == range.second) {
        return;
    }
    // One grab serves every screenshot scheduled for the frame. When logTexts is set, each
    // screenshot also gets a ".texts" file listing the frame's text log, one entry per line. Write
    // failures are reported and the run goes on.
    const TPixmap pixels = GrabFrame();
    for (auto it = range.first; it != range.second; ++it) {
        if (!SavePng(it->second, pixels)) {
            std::cerr << "Could not write screenshot " << it->second << "\n";
        }
        if (logTexts) {
            std::string lines;
            for (const std::string& entry : textLog) {
                lines += entry + "\n";
            }
            if (!WriteFileAtomic(it->second + ".texts", lines)) {
                std::cerr << "Could not write the texts of " << it->second << "\n";
            }
        }
    }
}

// ---------------------------------------------------------------- system

int TSdlPlatform::Millisecs() const {
    // The precise value is truncated toward zero by way of int64_t.
    return int(int64_t(MillisecsPrecise()));
}

double TSdlPlatform::MillisecsPrecise() const {
    if (headless) {
        return virtualClock;
    }
    // Wall time since construction plus 100000 ms, so the first reading is about 100000 rather
    // than 0.
    return WallMs() - clockStart + 100000.0;
}

// Non-positive waits do nothing; when headless, the wait advances the virtual clock instead of
// sleeping.
void TSdlPlatform::Delay(int ms) {
    if (ms <= 0) {
        return;
    }
    if (headless) {
        virtualClock += ms;
        return;
    }
    SDL_Delay(Uint32(ms));
}

int TSdlPlatform::Rand(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    // Bounds given in reverse are swapped, and the span is worked out in 64 bits so that even the
    // full int range, 2^32 values, fits. Rand(5, 2) gives a span of 4 and a result from 2 to 5.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
    const uint64_t r = (uint64_t(random()) << 32) | uint64_t(random());
    return int(int64_t(a) + int64_t(r % span));
}

double TSdlPlatform::Rnd(double a, double b) {
    const double unit = double(random()) / 4294967296.0;
    return a + (b - a) * unit;
}

void TSdlPlatform::SetAudio(std::unique_ptr<TAudio> newAudio) {
    // A null audio falls back to silence, so audio stays non-null.
    audio = newAudio ? std::move(newAudio) : std::make_unique<TSilentAudio>();
}

TSdlPlatform& InstallSdlPlatform(bool headless) {
    // The reference is taken before ownership moves to InstallPlatform and stays valid for as long
    // as the installed platform lives.
    auto platform = std::make_unique<TSdlPlatform>(headless);
    TSdlPlatform& ref = *platform;
    InstallPlatform(std::move(platform));
    return ref;
}
