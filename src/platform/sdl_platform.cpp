#include "platform/sdl_platform.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/builtin_font.h"
#include "platform/mixer_audio.h"
#include "platform/sdl_audio_device.h"
#include "platform/text_encoding.h"

namespace {

constexpr double kFramePeriod = 1000.0 / 60.0;

// Textures die with their renderer; every texture remembers the renderer generation it
// was made for, so an image that outlives a renderer is re-uploaded, never double-freed.
uint64_t gRendererGeneration = 1;

class TSdlTexture : public TImageTexture {
  public:
    TSdlTexture(SDL_Texture* texture_, uint64_t generation_, bool opaque_)
        : texture(texture_), generation(generation_), opaque(opaque_) {}
    ~TSdlTexture() override {
        if (texture != nullptr && generation == gRendererGeneration) {
            SDL_DestroyTexture(texture);
        }
    }
    SDL_Texture* texture;
    uint64_t generation;
    bool opaque;  // every pixel has alpha 255: drawn at full alpha it needs no blending
};

bool AllOpaque(const TPixmap& pixmap) {
    for (size_t i = 3; i < pixmap.pixels.size(); i += 4) {
        if (pixmap.pixels[i] != 255) {
            return false;
        }
    }
    return true;
}

int ButtonFromName(const std::string& name) {
    if (name == "left" || name == "1") {
        return 1;
    }
    if (name == "right" || name == "2") {
        return 2;
    }
    if (name == "middle" || name == "3") {
        return 3;
    }
    return -1;
}

int VirtualKeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return KEY_A + int(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return KEY_0 + int(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return KEY_F1 + int(key - SDLK_F1);
    }
    switch (key) {
        case SDLK_BACKSPACE:
            return KEY_BACKSPACE;
        case SDLK_TAB:
            return KEY_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KEY_ENTER;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KEY_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KEY_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return KEY_ALT;
        case SDLK_PAUSE:
            return KEY_PAUSE;
        case SDLK_ESCAPE:
            return KEY_ESCAPE;
        case SDLK_SPACE:
            return KEY_SPACE;
        case SDLK_PAGEUP:
            return KEY_PAGEUP;
        case SDLK_PAGEDOWN:
            return KEY_PAGEDOWN;
        case SDLK_END:
            return KEY_END;
        case SDLK_HOME:
            return KEY_HOME;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_INSERT:
            return KEY_INSERT;
        case SDLK_DELETE:
            return KEY_DELETE;
        case SDLK_KP_PLUS:
            return 107;  // the keypad keys keep their desktop numbers
        case SDLK_KP_MINUS:
            return 109;
        default:
            return -1;
    }
}

SDL_BlendMode SdlBlend(int blend) {
    switch (blend) {
        case BLEND_SOLID:
            return SDL_BLENDMODE_NONE;
        case BLEND_LIGHT:
            return SDL_BLENDMODE_ADD;
        case BLEND_SHADE:
            return SDL_BLENDMODE_MUL;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

uint8_t ToByte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A float coordinate cut toward zero, as the software renderer turns them into pixels.
int TruncToPixel(float v) {
    const float limit = 1.0e6f;
    return int(std::clamp(v, -limit, limit));
}

}  // namespace

TLetterbox FitLetterbox(int outW, int outH, int frameW, int frameH) {
    if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) {
        return TLetterbox{0, 0, std::max(outW, 1), std::max(outH, 1)};
    }
    const double scale = std::min(double(outW) / double(frameW), double(outH) / double(frameH));
    const int w = std::clamp(int(double(frameW) * scale), 1, outW);
    const int h = std::clamp(int(double(frameH) * scale), 1, outH);
    return TLetterbox{(outW - w) / 2, (outH - h) / 2, w, h};
}

std::vector<TScriptEvent> ParseInputScript(const std::string& text) {
    std::vector<TScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) {
            continue;
        }
        TScriptEvent event;
        char* end = nullptr;
        event.frame = std::strtoll(frameText.c_str(), &end, 10);
        if (end == frameText.c_str() || *end != '\0' || event.frame < 0) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": frame number expected");
        }
        if (!(words >> event.command)) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": command expected");
        }
        if (event.command == "type") {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            event.args.push_back(rest);
        } else {
            std::string arg;
            while (words >> arg) {
                event.args.push_back(arg);
            }
        }
        const std::string& c = event.command;
        bool ok = false;
        if (c == "move") {
            ok = event.args.size() == 2;
        } else if (c == "press" || c == "release" || c == "click") {
            ok = event.args.size() == 1 && ButtonFromName(event.args[0]) > 0;
        } else if (c == "key" || c == "keydown" || c == "keyup") {
            ok = event.args.size() == 1 && KeyFromName(event.args[0].c_str()) >= 0;
        } else if (c == "wheel") {
            ok = event.args.size() == 1;
        } else if (c == "type" || c == "close" || c == "blur") {
            ok = true;
        }
        if (!ok) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": cannot understand \"" + line + "\"");
        }
        events.push_back(event);
    }
    return events;
}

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

TSdlPlatform::~TSdlPlatform() {
    CloseDisplay();
    audio.reset();
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// ---------------------------------------------------------------- display

bool TSdlPlatform::OpenDisplay(int width, int height, bool fullscreen) {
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
        const std::string utf8Title = Latin1ToUtf8(title);
        window = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, windowFlags);
        if (window == nullptr) {
            return false;
        }
        if (!OpenWindowRenderer(width, height)) {
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        SDL_StartTextInput();
        ApplyWindowIcon();
        fullscreenOn = fullscreen;
    }
    ++gRendererGeneration;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return true;
}

bool TSdlPlatform::OpenWindowRenderer(int width, int height) {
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
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
        if (target == nullptr) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            return false;
        }
        SDL_RenderSetLogicalSize(renderer, width, height);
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
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (text.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void TSdlPlatform::ChooseDrawTarget() {
    // A window of the frame's own size needs no scaling: drawing straight into it saves
    // the copy of a whole frame through a texture every frame.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    drawDirect = w == virtualWidth && h == virtualHeight;
    SDL_SetRenderTarget(renderer, drawDirect ? nullptr : target);
}

void TSdlPlatform::PresentSoftwareFrame() {
    SDL_RenderFlush(renderer);
    SDL_Surface* out = SDL_GetWindowSurface(window);
    if (out == nullptr) {
        return;
    }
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

void TSdlPlatform::CloseDisplay() {
    if (renderer != nullptr) {
        // Textures of this renderer go with it; the generation bump stops their owners
        // from freeing them a second time.
        ++gRendererGeneration;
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
    title = newTitle;
    if (window != nullptr) {
        SDL_SetWindowTitle(window, Latin1ToUtf8(title).c_str());
    }
}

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
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (picture != nullptr) {
        SDL_SetWindowIcon(window, picture);  // SDL keeps its own copy
        SDL_FreeSurface(picture);
    }
}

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
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Uint8(clsR), Uint8(clsG), Uint8(clsB), 255);
    SDL_RenderFillRect(renderer, nullptr);
}

void TSdlPlatform::Flip(bool vsync) {
    TakeShotsFor(frameCount);
    if (renderer != nullptr && window != nullptr) {
        if (surface != nullptr) {
            PresentSoftwareFrame();
        } else {
            if (vsync != vsyncOn) {
                // Without vertical sync in the driver the main loop's sleep paces the frames.
                SDL_RenderSetVSync(renderer, vsync ? 1 : 0);
                vsyncOn = vsync;
            }
            if (!drawDirect) {
                SDL_SetRenderTarget(renderer, nullptr);
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderSetClipRect(renderer, nullptr);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, target, nullptr, nullptr);
            }
            SDL_RenderPresent(renderer);
            ChooseDrawTarget();
            SetViewport(clipX, clipY, clipW, clipH);
        }
    }
    if (headless) {
        virtualClock += kFramePeriod;
        audio->AdvanceTime(kFramePeriod);
    }
    ++frameCount;
    PollEvents();
}

std::string TSdlPlatform::DriverName() const {
    if (renderer == nullptr) {
        return headless ? "software" : "none";
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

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
    const TPixmap pixels = GrabFrame();
    for (auto it = range.first; it != range.second; ++it) {
        if (!SavePng(it->second, pixels)) {
            std::cerr << "Could not write screenshot " << it->second << "\n";
        }
    }
}

// ---------------------------------------------------------------- images

TImagePtr TSdlPlatform::LoadImage(const std::string& path, int flags) {
    auto pixmap = std::make_shared<TPixmap>();
    if (!LoadPng(path, *pixmap)) {
        return nullptr;
    }
    return CreateImageFromPixmap(pixmap, 0, 0, 1, flags);
}

TImagePtr TSdlPlatform::LoadAnimImage(const std::string& path, int cellWidth, int cellHeight,
                                      int firstCell, int cellCount, int flags) {
    auto pixmap = std::make_shared<TPixmap>();
    if (!LoadPng(path, *pixmap)) {
        return nullptr;
    }
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > pixmap->width ||
        cellHeight > pixmap->height || firstCell < 0 || cellCount <= 0) {
        return nullptr;
    }
    const int cells = (pixmap->width / cellWidth) * (pixmap->height / cellHeight);
    if (firstCell + cellCount > cells) {
        return nullptr;
    }
    auto image = CreateImageFromPixmap(pixmap, cellWidth, cellHeight, cellCount, flags);
    image->firstCell = firstCell;
    return image;
}

TImagePtr TSdlPlatform::CreateImageFromPixmap(std::shared_ptr<const TPixmap> pixmap, int cellWidth,
                                              int cellHeight, int cellCount, int flags) {
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) {
        return nullptr;
    }
    auto image = std::make_shared<TImage>();
    image->cellWidth = cellWidth > 0 ? cellWidth : pixmap->width;
    image->cellHeight = cellHeight > 0 ? cellHeight : pixmap->height;
    image->frames = std::max(1, cellCount);
    image->flags = flags;
    image->pixmap = std::move(pixmap);
    if (autoMidHandle) {
        image->MidHandle();
    }
    return image;
}

SDL_Texture* TSdlPlatform::TextureOf(const TImage& image) {
    if (renderer == nullptr || !image.pixmap) {
        return nullptr;
    }
    auto* existing = static_cast<TSdlTexture*>(image.texture.get());
    if (existing != nullptr && existing->generation == gRendererGeneration) {
        return existing->texture;
    }
    const TPixmap& pixmap = *image.pixmap;
    // ARGB8888 is the layout SDL's software blitters are fastest with.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, pixmap.width, pixmap.height);
    if (texture == nullptr) {
        return nullptr;
    }
    std::vector<uint8_t> converted(pixmap.pixels.size());
    SDL_ConvertPixels(pixmap.width, pixmap.height, SDL_PIXELFORMAT_RGBA32, pixmap.pixels.data(),
                      pixmap.width * 4, SDL_PIXELFORMAT_ARGB8888, converted.data(),
                      pixmap.width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), pixmap.width * 4);
    const bool filtered = image.flags == -1 || (image.flags & IMAGE_FILTERED) != 0;
    SDL_SetTextureScaleMode(texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The texture belongs to the image; images are shared objects that the drawing layer
    // may annotate even through a const reference.
    const_cast<TImage&>(image).texture =
        std::make_unique<TSdlTexture>(texture, gRendererGeneration, AllOpaque(pixmap));
    return texture;
}

bool TSdlPlatform::OpaqueTexture(const TImage& image) const {
    const auto* texture = static_cast<const TSdlTexture*>(image.texture.get());
    return texture != nullptr && texture->opaque;
}

// ---------------------------------------------------------------- drawing state

void TSdlPlatform::SetColor(int r, int g, int b) {
    colorR = std::clamp(r, 0, 255);
    colorG = std::clamp(g, 0, 255);
    colorB = std::clamp(b, 0, 255);
}

void TSdlPlatform::GetColor(int& r, int& g, int& b) const {
    r = colorR;
    g = colorG;
    b = colorB;
}

void TSdlPlatform::SetAlpha(float value) {
    alpha = std::clamp(value, 0.0f, 1.0f);
}

void TSdlPlatform::SetScale(float x, float y) {
    scaleX = x;
    scaleY = y;
}

void TSdlPlatform::GetScale(float& x, float& y) const {
    x = scaleX;
    y = scaleY;
}

void TSdlPlatform::SetOrigin(float x, float y) {
    originX = x;
    originY = y;
}

void TSdlPlatform::GetOrigin(float& x, float& y) const {
    x = originX;
    y = originY;
}

void TSdlPlatform::ApplyDrawState(SDL_Texture* texture, bool opaqueTexture) {
    const Uint8 a = ToByte(alpha);
    SDL_SetTextureColorMod(texture, Uint8(colorR), Uint8(colorG), Uint8(colorB));
    SDL_SetTextureAlphaMod(texture, a);
    const bool copy = opaqueShortcut && opaqueTexture && a == 255 && blendMode == BLEND_ALPHA;
    SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SdlBlend(blendMode));
}

void TSdlPlatform::ApplyColorState() {
    const Uint8 a = blendMode == BLEND_SOLID ? 255 : ToByte(alpha);
    const bool copy =
        blendMode == BLEND_SOLID || (opaqueShortcut && a == 255 && blendMode == BLEND_ALPHA);
    SDL_SetRenderDrawBlendMode(renderer, copy ? SDL_BLENDMODE_NONE : SdlBlend(blendMode));
    SDL_SetRenderDrawColor(renderer, Uint8(colorR), Uint8(colorG), Uint8(colorB), a);
}

// ---------------------------------------------------------------- drawing

void TSdlPlatform::DrawFrameAt(const TImage& image, int frame, float x, float y, float handleX,
                               float handleY, float srcX, float srcY, float srcW, float srcH,
                               float dstW, float dstH) {
    if (renderer == nullptr || alpha <= 0.0f || srcW <= 0 || srcH <= 0) {
        return;
    }
    int cellX = 0, cellY = 0;
    if (!image.CellOrigin(frame, cellX, cellY)) {
        return;
    }
    SDL_Texture* texture = TextureOf(image);
    if (texture == nullptr) {
        return;
    }
    const float sx = scaleX, sy = scaleY;
    const float w = dstW * std::fabs(sx);
    const float h = dstH * std::fabs(sy);
    if (w <= 0 || h <= 0) {
        return;
    }
    // The handle is the point that lands on (x, y) and the pivot of the rotation; with a
    // mirrored scale it sits on the mirrored side of the picture.
    const float kx = dstW / srcW, ky = dstH / srcH;
    const float hx = (sx >= 0 ? handleX * kx : dstW - handleX * kx) * std::fabs(sx);
    const float hy = (sy >= 0 ? handleY * ky : dstH - handleY * ky) * std::fabs(sy);
    SDL_Rect src{cellX + int(srcX), cellY + int(srcY), int(srcW), int(srcH)};
    SDL_FRect dst{originX + x - hx, originY + y - hy, w, h};
    int flip = SDL_FLIP_NONE;
    if (sx < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (sy < 0) {
        flip |= SDL_FLIP_VERTICAL;
    }
    const bool upright = rotation == 0.0f && flip == SDL_FLIP_NONE;
    if (upright && BlendCopyHeadless(image, src, dst)) {
        return;
    }
    ApplyDrawState(texture, OpaqueTexture(image));
    if (upright) {
        SDL_RenderCopyF(renderer, texture, &src, &dst);
        return;
    }
    // Rotated or mirrored: one textured quad. This avoids the software renderer's
    // per-call rotated copy of the picture, which is what made sprites and particles slow.
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    float u0 = float(src.x) / float(texW), u1 = float(src.x + src.w) / float(texW);
    float v0 = float(src.y) / float(texH), v1 = float(src.y + src.h) / float(texH);
    if (sx < 0) {
        std::swap(u0, u1);
    }
    if (sy < 0) {
        std::swap(v0, v1);
    }
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float px = originX + x, py = originY + y;
    const float lx[4] = {-hx, w - hx, w - hx, -hx};
    const float ly[4] = {-hy, -hy, h - hy, h - hy};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    const SDL_Color color{Uint8(colorR), Uint8(colorG), Uint8(colorB),
                          blendMode == BLEND_SOLID ? Uint8(255) : ToByte(alpha)};
    SDL_Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = SDL_FPoint{px + lx[i] * c - ly[i] * s, py + lx[i] * s + ly[i] * c};
        quad[i].color = color;
        quad[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, quad, 4, kIndices, 6);
}

void TSdlPlatform::DrawImage(const TImage& image, float x, float y, int frame) {
    // Headless, a turned sprite costs far less through the sprite blender than through the
    // software renderer's textured triangles; both sample the nearest texel.
    const bool blendable = blendMode == BLEND_ALPHA || blendMode == BLEND_LIGHT;
    if (surface != nullptr && rotation != 0.0f && blendable && scaleX > 0 && scaleY > 0) {
        TSpriteDraw sprite;
        sprite.x = x;
        sprite.y = y;
        sprite.scaleX = scaleX;
        sprite.scaleY = scaleY;
        sprite.rotation = rotation;
        sprite.r = uint8_t(colorR);
        sprite.g = uint8_t(colorG);
        sprite.b = uint8_t(colorB);
        sprite.alpha = alpha;
        DrawImageBatch(image, &sprite, 1, frame);
        return;
    }
    DrawFrameAt(image, frame, x, y, image.handleX, image.handleY, 0, 0, float(image.cellWidth),
                float(image.cellHeight), float(image.cellWidth), float(image.cellHeight));
}

void TSdlPlatform::DrawImageBatch(const TImage& image, const TSpriteDraw* sprites, size_t count,
                                  int frame) {
    if (renderer == nullptr || count == 0) {
        return;
    }
    const bool additive = blendMode == BLEND_LIGHT;
    if (!additive && blendMode != BLEND_ALPHA) {
        TPlatform::DrawImageBatch(image, sprites, count, frame);
        return;
    }
    if (surface != nullptr) {
        BlendIntoFrame([&](const TPixelTarget& target) {
            BlendSprites(target, image, frame, sprites, count, additive);
        });
        return;
    }
    // Windowed: one textured triangle list for the whole batch.
    int cellX = 0, cellY = 0;
    SDL_Texture* texture = TextureOf(image);
    if (texture == nullptr || !image.CellOrigin(frame, cellX, cellY)) {
        return;
    }
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SdlBlend(blendMode));
    const float cw = float(image.cellWidth), ch = float(image.cellHeight);
    const float u0 = float(cellX) / float(texW), u1 = float(cellX + image.cellWidth) / float(texW);
    const float v0 = float(cellY) / float(texH), v1 = float(cellY + image.cellHeight) / float(texH);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(count * 4);
    indices.reserve(count * 6);
    for (size_t n = 0; n < count; ++n) {
        const TSpriteDraw& s = sprites[n];
        const float ax = std::fabs(s.scaleX), ay = std::fabs(s.scaleY);
        const float w = cw * ax, h = ch * ay;
        const float hx = (s.scaleX >= 0 ? image.handleX : cw - image.handleX) * ax;
        const float hy = (s.scaleY >= 0 ? image.handleY : ch - image.handleY) * ay;
        const float rad = s.rotation * float(M_PI) / 180.0f;
        const float c = std::cos(rad), sn = std::sin(rad);
        const float px = originX + s.x, py = originY + s.y;
        const float lx[4] = {-hx, w - hx, w - hx, -hx};
        const float ly[4] = {-hy, -hy, h - hy, h - hy};
        const float us[4] = {s.scaleX < 0 ? u1 : u0, s.scaleX < 0 ? u0 : u1, s.scaleX < 0 ? u0 : u1,
                             s.scaleX < 0 ? u1 : u0};
        const float vs[4] = {s.scaleY < 0 ? v1 : v0, s.scaleY < 0 ? v1 : v0, s.scaleY < 0 ? v0 : v1,
                             s.scaleY < 0 ? v0 : v1};
        const SDL_Color color{s.r, s.g, s.b, ToByte(s.alpha)};
        const int base = int(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back(
                SDL_Vertex{SDL_FPoint{px + lx[i] * c - ly[i] * sn, py + lx[i] * sn + ly[i] * c},
                           color, SDL_FPoint{us[i], vs[i]}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(base + i);
        }
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
}

void TSdlPlatform::DrawSubImageRect(const TImage& image, float x, float y, float w, float h,
                                    float sx, float sy, float sw, float sh, int frame) {
    sx = std::clamp(sx, 0.0f, float(image.cellWidth));
    sy = std::clamp(sy, 0.0f, float(image.cellHeight));
    sw = std::min(sw, float(image.cellWidth) - sx);
    sh = std::min(sh, float(image.cellHeight) - sy);
    DrawFrameAt(image, frame, x, y, 0, 0, sx, sy, sw, sh, w, h);
}

void TSdlPlatform::FillPolygon(const float* xs, const float* ys, int count) {
    if (renderer == nullptr || count < 3) {
        return;
    }
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(size_t(count - 2) * 3);
    const SDL_Color color{Uint8(colorR), Uint8(colorG), Uint8(colorB),
                          blendMode == BLEND_SOLID ? Uint8(255) : ToByte(alpha)};
    for (int i = 1; i + 1 < count; ++i) {
        const int idx[3] = {0, i, i + 1};
        for (int k : idx) {
            SDL_Vertex v{};
            v.position = SDL_FPoint{xs[k], ys[k]};
            v.color = color;
            vertices.push_back(v);
        }
    }
    ApplyColorState();
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
}

void TSdlPlatform::DrawRect(float x, float y, float w, float h) {
    if (renderer == nullptr || (alpha <= 0.0f && blendMode != BLEND_SOLID)) {
        return;
    }
    const float sw = w * scaleX, sh = h * scaleY;
    const float px = originX + x, py = originY + y;
    if (rotation == 0.0f) {
        SDL_FRect rect{sw >= 0 ? px : px + sw, sh >= 0 ? py : py + sh, std::fabs(sw),
                       std::fabs(sh)};
        if (!BlendFillHeadless(rect)) {
            ApplyColorState();
            SDL_RenderFillRectF(renderer, &rect);
        }
        return;
    }
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float cx[4] = {0, sw, sw, 0}, cy[4] = {0, 0, sh, sh};
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = px + cx[i] * c - cy[i] * s;
        ys[i] = py + cx[i] * s + cy[i] * c;
    }
    FillPolygon(xs, ys, 4);
}

bool TSdlPlatform::BlendFillHeadless(const SDL_FRect& rect) {
    const Uint8 a = ToByte(alpha);
    if (surface == nullptr || !opaqueShortcut || blendMode != BLEND_ALPHA || a == 255) {
        return false;
    }
    // The rectangle the software renderer would fill: at least a pixel each way.
    const int x = TruncToPixel(rect.x), y = TruncToPixel(rect.y);
    const int w = std::max(TruncToPixel(rect.w), 1), h = std::max(TruncToPixel(rect.h), 1);
    return BlendIntoFrame([&](const TPixelTarget& target) {
        BlendFill(target, x, y, x + w, y + h, Uint8(colorR), Uint8(colorG), Uint8(colorB), a);
    });
}

bool TSdlPlatform::BlendCopyHeadless(const TImage& image, const SDL_Rect& src,
                                     const SDL_FRect& dst) {
    // Only what the renderer does with its slow general blender: a tinted or faded copy, or
    // an added one, at the picture's own size. Plain copies keep the renderer's fast paths.
    const Uint8 a = ToByte(alpha);
    const bool additive = blendMode == BLEND_LIGHT;
    const bool modulated = colorR != 255 || colorG != 255 || colorB != 255 || a != 255;
    if (surface == nullptr || !opaqueShortcut || !image.pixmap ||
        (!additive && (blendMode != BLEND_ALPHA || !modulated))) {
        return false;
    }
    if (TruncToPixel(dst.w) != src.w || TruncToPixel(dst.h) != src.h) {
        return false;
    }
    const TPixmap& pixmap = *image.pixmap;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > pixmap.width ||
        src.y + src.h > pixmap.height) {
        return false;
    }
    return BlendIntoFrame([&](const TPixelTarget& target) {
        BlendCopy(target, pixmap.At(src.x, src.y), pixmap.width * 4, src.w, src.h,
                  TruncToPixel(dst.x), TruncToPixel(dst.y), Uint8(colorR), Uint8(colorG),
                  Uint8(colorB), a, additive);
    });
}

template <class Blend>
bool TSdlPlatform::BlendIntoFrame(const Blend& blend) {
    // After whatever the renderer still holds, so the drawing order stays.
    SDL_RenderFlush(renderer);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    TPixelTarget pixels;
    pixels.pixels = static_cast<uint32_t*>(surface->pixels);
    pixels.pitch = surface->pitch / 4;
    pixels.clipX0 = std::max(0, clipX);
    pixels.clipY0 = std::max(0, clipY);
    pixels.clipX1 = std::min(surface->w, clipX + clipW);
    pixels.clipY1 = std::min(surface->h, clipY + clipH);
    pixels.originX = originX;
    pixels.originY = originY;
    blend(pixels);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

void TSdlPlatform::DrawLine(float x1, float y1, float x2, float y2) {
    if (renderer == nullptr) {
        return;
    }
    ApplyColorState();
    SDL_RenderDrawLineF(renderer, originX + x1, originY + y1, originX + x2, originY + y2);
}

void TSdlPlatform::DrawOval(float x, float y, float w, float h) {
    constexpr int kSegments = 48;
    const float rx = w * scaleX / 2, ry = h * scaleY / 2;
    const float cx = originX + x + rx, cy = originY + y + ry;
    float xs[kSegments], ys[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const float a = float(i) * 2.0f * float(M_PI) / kSegments;
        xs[i] = cx + rx * std::cos(a);
        ys[i] = cy + ry * std::sin(a);
    }
    FillPolygon(xs, ys, kSegments);
}

TImageFont& TSdlPlatform::CurrentFont() {
    return imageFont ? *imageFont : *builtinFont;
}

const TImage* TSdlPlatform::GlyphImage(TImageFont& font, int glyph, TGlyphInfo& info) {
    info = font.Source().LoadGlyph(glyph);
    if (!info.pixmap || info.pixmap->width <= 0 || info.pixmap->height <= 0) {
        return nullptr;
    }
    auto& images = font.GlyphImages();
    if (glyph < 0 || size_t(glyph) >= images.size()) {
        return nullptr;
    }
    if (!images[size_t(glyph)]) {
        images[size_t(glyph)] = CreateImageFromPixmap(info.pixmap, 0, 0, 1, font.GlyphFlags());
        if (images[size_t(glyph)]) {
            images[size_t(glyph)]->SetHandle(0, 0);
        }
    }
    return images[size_t(glyph)].get();
}

void TSdlPlatform::DrawText(const std::string& text, float x, float y) {
    TImageFont& font = CurrentFont();
    const float rad = rotation * float(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    float pen = 0;
    for (unsigned char ch : text) {
        const int glyph = font.Source().CharToGlyph(ch);
        if (glyph < 0) {
            continue;
        }
        TGlyphInfo info;
        const TImage* image = GlyphImage(font, glyph, info);
        if (image != nullptr) {
            const float lx = (pen + info.x) * scaleX;
            const float ly = info.y * scaleY;
            DrawImage(*image, x + lx * c - ly * s, y + lx * s + ly * c, 0);
        }
        pen += info.advance;
    }
}

int TSdlPlatform::TextWidth(const std::string& text) {
    TImageFont& font = CurrentFont();
    int width = 0;
    for (unsigned char ch : text) {
        const int glyph = font.Source().CharToGlyph(ch);
        if (glyph < 0) {
            continue;
        }
        width = int(float(width) + font.Source().LoadGlyph(glyph).advance);
    }
    return width;
}

int TSdlPlatform::TextHeight(const std::string&) {
    return CurrentFont().Source().Height();
}

bool TSdlPlatform::ImagesCollide(const TDrawnImage& a, const TDrawnImage& b) const {
    if (a.image == nullptr || b.image == nullptr || !a.image->pixmap || !b.image->pixmap) {
        return false;
    }
    // Map every screen pixel in the overlap of both bounding boxes back into each image.
    struct TMapped {
        const TDrawnImage* d;
        int cellX = 0, cellY = 0;
        float c = 1, s = 0;
        bool valid = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    auto prepare = [](const TDrawnImage& d) {
        TMapped m;
        m.d = &d;
        m.valid = d.image->CellOrigin(d.frame, m.cellX, m.cellY) && d.scaleX != 0 && d.scaleY != 0;
        const float rad = d.rotation * float(M_PI) / 180.0f;
        m.c = std::cos(rad);
        m.s = std::sin(rad);
        const float w = float(d.image->cellWidth), h = float(d.image->cellHeight);
        const float lx[4] = {-d.image->handleX, w - d.image->handleX, w - d.image->handleX,
                             -d.image->handleX};
        const float ly[4] = {-d.image->handleY, -d.image->handleY, h - d.image->handleY,
                             h - d.image->handleY};
        m.minX = m.minY = 1e30f;
        m.maxX = m.maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const float px = lx[i] * d.scaleX, py = ly[i] * d.scaleY;
            const float X = d.x + px * m.c - py * m.s, Y = d.y + px * m.s + py * m.c;
            m.minX = std::min(m.minX, X);
            m.maxX = std::max(m.maxX, X);
            m.minY = std::min(m.minY, Y);
            m.maxY = std::max(m.maxY, Y);
        }
        return m;
    };
    auto solidAt = [](const TMapped& m, float X, float Y) {
        const TDrawnImage& d = *m.d;
        const float dx = X - d.x, dy = Y - d.y;
        const float px = (dx * m.c + dy * m.s) / d.scaleX + d.image->handleX;
        const float py = (-dx * m.s + dy * m.c) / d.scaleY + d.image->handleY;
        const int ix = int(std::floor(px)), iy = int(std::floor(py));
        if (ix < 0 || iy < 0 || ix >= d.image->cellWidth || iy >= d.image->cellHeight) {
            return false;
        }
        return d.image->pixmap->At(m.cellX + ix, m.cellY + iy)[3] > 0;
    };
    const TMapped ma = prepare(a), mb = prepare(b);
    if (!ma.valid || !mb.valid) {
        return false;
    }
    const int x0 = int(std::floor(std::max(ma.minX, mb.minX)));
    const int x1 = int(std::ceil(std::min(ma.maxX, mb.maxX)));
    const int y0 = int(std::floor(std::max(ma.minY, mb.minY)));
    const int y1 = int(std::ceil(std::min(ma.maxY, mb.maxY)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float X = float(x) + 0.5f, Y = float(y) + 0.5f;
            if (solidAt(ma, X, Y) && solidAt(mb, X, Y)) {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- input

int TSdlPlatform::KeyHit(int key) {
    if (key < 0 || key >= KEY_COUNT) {
        return 0;
    }
    const int hits = keyHits[key];
    keyHits[key] = 0;
    return hits;
}

bool TSdlPlatform::KeyDown(int key) const {
    return key >= 0 && key < KEY_COUNT && keyDown[key];
}

int TSdlPlatform::GetChar() {
    if (typed.empty()) {
        return 0;
    }
    const int c = typed.front();
    typed.pop_front();
    return c;
}

void TSdlPlatform::FlushKeys() {
    std::fill(std::begin(keyHits), std::end(keyHits), 0);
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    typed.clear();
}

bool TSdlPlatform::AppTerminate() {
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

int TSdlPlatform::MouseHit(int button) {
    if (button < 1 || button > 3) {
        return 0;
    }
    const int hits = mouseHits[button];
    mouseHits[button] = 0;
    return hits;
}

bool TSdlPlatform::MouseDown(int button) const {
    return button >= 1 && button <= 3 && mouseDown[button];
}

void TSdlPlatform::ShowMouse() {
    if (videoStarted) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void TSdlPlatform::HideMouse() {
    if (videoStarted) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

void TSdlPlatform::MoveMouse(float x, float y) {
    mouseX = x;
    mouseY = y;
    if (window != nullptr && renderer != nullptr) {
        int wx = 0, wy = 0;
        if (surface != nullptr) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const TLetterbox box = FitLetterbox(w, h, virtualWidth, virtualHeight);
            wx = box.x + int(x * float(box.w) / float(virtualWidth));
            wy = box.y + int(y * float(box.h) / float(virtualHeight));
        } else {
            SDL_RenderLogicalToWindow(renderer, x, y, &wx, &wy);
        }
        SDL_WarpMouseInWindow(window, wx, wy);
    }
}

void TSdlPlatform::InjectMouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void TSdlPlatform::InjectMouseButton(int button, bool down) {
    if (button < 1 || button > 3) {
        return;
    }
    if (down && !mouseDown[button]) {
        ++mouseHits[button];
    }
    mouseDown[button] = down;
}

void TSdlPlatform::InjectKey(int key, bool down) {
    if (key < 0 || key >= KEY_COUNT) {
        return;
    }
    if (down) {
        ++keyHits[key];
    }
    keyDown[key] = down;
}

void TSdlPlatform::InjectChar(int character) {
    typed.push_back(character & 0xff);
}

void TSdlPlatform::QueueEditingChar(int key) {
    // Editing keys reach text boxes through the typed-character queue, from the keyboard and
    // from a script alike.
    if (key == KEY_BACKSPACE || key == KEY_ENTER || key == KEY_TAB || key == KEY_ESCAPE) {
        InjectChar(key);
    }
}

void TSdlPlatform::InjectWheel(int delta) {
    mouseZ += delta;
}

void TSdlPlatform::InjectFocusLost() {
    focusLost = true;
}

bool TSdlPlatform::FocusLost() {
    const bool lost = focusLost;
    focusLost = false;
    return lost;
}

void TSdlPlatform::InjectClose() {
    closeRequested = true;
}

void TSdlPlatform::AdvanceClock(double ms) {
    virtualClock += ms;
}

void TSdlPlatform::AddScript(const std::vector<TScriptEvent>& events) {
    for (const auto& event : events) {
        script.emplace(event.frame, event);
    }
    ApplyScriptFor(frameCount);
}

void TSdlPlatform::AddShot(int64_t frame, const std::string& path) {
    shots.emplace(frame, path);
}

void TSdlPlatform::ApplyScriptEvent(const TScriptEvent& event) {
    const std::string& c = event.command;
    if (c == "move") {
        InjectMouseMove(std::strtof(event.args[0].c_str(), nullptr),
                        std::strtof(event.args[1].c_str(), nullptr));
    } else if (c == "press") {
        InjectMouseButton(ButtonFromName(event.args[0]), true);
    } else if (c == "release") {
        InjectMouseButton(ButtonFromName(event.args[0]), false);
    } else if (c == "click") {
        InjectMouseButton(ButtonFromName(event.args[0]), true);
        TScriptEvent release{event.frame + 1, "release", event.args};
        script.emplace(event.frame + 1, release);
    } else if (c == "key") {
        const int key = KeyFromName(event.args[0].c_str());
        InjectKey(key, true);
        QueueEditingChar(key);
        script.emplace(event.frame + 1, TScriptEvent{event.frame + 1, "keyup", event.args});
    } else if (c == "keydown") {
        InjectKey(KeyFromName(event.args[0].c_str()), true);
        QueueEditingChar(KeyFromName(event.args[0].c_str()));
    } else if (c == "keyup") {
        InjectKey(KeyFromName(event.args[0].c_str()), false);
    } else if (c == "type") {
        const std::string latin1 = TypedUtf8ToLatin1(event.args.empty() ? "" : event.args[0]);
        for (unsigned char ch : latin1) {
            InjectChar(ch);
        }
    } else if (c == "wheel") {
        InjectWheel(std::atoi(event.args[0].c_str()));
    } else if (c == "close") {
        InjectClose();
    } else if (c == "blur") {
        InjectFocusLost();
    }
}

void TSdlPlatform::ApplyScriptFor(int64_t frame) {
    for (;;) {
        auto it = script.find(frame);
        if (it == script.end()) {
            break;
        }
        const TScriptEvent event = it->second;
        script.erase(it);
        ApplyScriptEvent(event);
    }
    // Events of frames that went by before the script was loaded are dropped.
    while (!script.empty() && script.begin()->first < frame) {
        script.erase(script.begin());
    }
}

void TSdlPlatform::PollEvents() {
    // A key press belongs to the frame after it: one nobody asked about then is stale, and
    // must not answer a dialog that opens later (Enter during play pressing "Next Level").
    std::fill(std::begin(keyHits), std::end(keyHits), 0);
    if (videoStarted) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    closeRequested = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focusLost = true;
                    }
                    break;
                case SDL_KEYDOWN: {
                    const int key = VirtualKeyFromSdl(event.key.keysym.sym);
                    if (key >= 0 && event.key.repeat == 0) {
                        InjectKey(key, true);
                    }
                    QueueEditingChar(key);
                    break;
                }
                case SDL_KEYUP: {
                    const int key = VirtualKeyFromSdl(event.key.keysym.sym);
                    if (key >= 0) {
                        keyDown[key] = false;
                    }
                    break;
                }
                case SDL_TEXTINPUT: {
                    for (unsigned char ch : TypedUtf8ToLatin1(event.text.text)) {
                        InjectChar(ch);
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    WindowToLogical(event.motion.x, event.motion.y, mouseX, mouseY);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    int button = -1;
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        button = 1;
                    } else if (event.button.button == SDL_BUTTON_RIGHT) {
                        button = 2;
                    } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                        button = 3;
                    }
                    WindowToLogical(event.button.x, event.button.y, mouseX, mouseY);
                    InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    mouseZ += event.wheel.y;
                    break;
                default:
                    break;
            }
        }
    }
    ApplyScriptFor(frameCount);
}

// ---------------------------------------------------------------- system

int TSdlPlatform::Millisecs() const {
    return int(int64_t(MillisecsPrecise()));
}

double TSdlPlatform::MillisecsPrecise() const {
    if (headless) {
        return virtualClock;
    }
    return WallMs() - clockStart + 100000.0;
}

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
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a)) + 1;
    const uint64_t r = (uint64_t(random()) << 32) | uint64_t(random());
    return int(int64_t(a) + int64_t(r % span));
}

double TSdlPlatform::Rnd(double a, double b) {
    const double unit = double(random()) / 4294967296.0;
    return a + (b - a) * unit;
}

bool TSdlPlatform::OpenURL(const std::string& url) {
    // Only web addresses go to the desktop's opener, and never through a shell.
    std::string lower;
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
    openedUrls.push_back(url);
    if (headless) {
        return true;
    }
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
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return true;
}

void TSdlPlatform::Notify(const std::string& text, bool serious) {
    notifications.push_back(text);
    if (headless || !videoStarted) {
        std::cerr << Latin1ToUtf8(text) << "\n";
        return;
    }
    SDL_ShowSimpleMessageBox(serious ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                             Latin1ToUtf8(title).c_str(), Latin1ToUtf8(text).c_str(), window);
}

bool TSdlPlatform::Confirm(const std::string& text) {
    if (headless || !videoStarted) {
        notifications.push_back(text);
        return confirmAnswer;
    }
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
    if (!videoStarted && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return 0;
        }
        const_cast<TSdlPlatform*>(this)->videoStarted = true;
    }
    const int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

bool TSdlPlatform::DesktopMode(int display, TDesktopMode& mode) const {
    if (headless) {
        // One virtual monitor.
        mode.depth = 32;
        mode.hertz = 60;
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
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return false;
    }
    mode.depth = SDL_BYTESPERPIXEL(desktop.format) * 8;
    mode.hertz = desktop.refresh_rate;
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

void TSdlPlatform::SetAudio(std::unique_ptr<TAudio> newAudio) {
    audio = newAudio ? std::move(newAudio) : std::make_unique<TSilentAudio>();
}

TSdlPlatform& InstallSdlPlatform(bool headless) {
    auto platform = std::make_unique<TSdlPlatform>(headless);
    TSdlPlatform& ref = *platform;
    InstallPlatform(std::move(platform));
    return ref;
}
