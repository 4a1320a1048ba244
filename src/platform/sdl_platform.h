// The platform over SDL2. One drawing path serves both ways of running:
//  - windowed / full screen: an SDL window; the game draws into an 800 x 600 target that is
//    scaled onto the window with preserved aspect (black bars);
//  - headless: SDL's software renderer on an offscreen 800 x 600 frame, a virtual clock that
//    moves exactly 1000/60 ms per presented frame, scripted input, no window and no device.
// This header stays free of SDL includes so the layers above never see SDL.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Rect;

// One scripted input event, applied at the start of frame `frame`.
struct TScriptEvent {
    int64_t frame = 0;
    std::string command;  // move, press, release, click, key, keydown, keyup, type, wheel, close
    std::vector<std::string> args;
};

// Parses a script: one event a line, "FRAME COMMAND ARGS...", '#' starts a comment.
//   120 move 400 300      pointer to logical (400, 300)
//   121 press left        button down (left, right, middle)
//   125 release left      button up
//   130 click left        press now, release one frame later
//   140 key escape        key pressed and released (a hit)
//   141 keydown shift / 150 keyup shift
//   160 type Ahoy there   typed characters (UTF-8 in the file)
//   170 wheel -1          wheel moved
//   900 close             window close request
//   910 blur              the window loses the input focus
// Throws std::runtime_error naming the line on a malformed line.
std::vector<TScriptEvent> ParseInputScript(const std::string& text);

// Where a frame of frameW x frameH shows in an output (window) of outW x outH: as large as
// fits with its shape kept, centred, the rest black bars.
struct TLetterbox {
    int x = 0, y = 0, w = 0, h = 0;
};
TLetterbox FitLetterbox(int outW, int outH, int frameW, int frameH);

class TSdlPlatform : public TPlatform {
  public:
    explicit TSdlPlatform(bool headless);
    ~TSdlPlatform() override;

    // --- test and tool controls ---
    void InjectMouseMove(float x, float y);
    void InjectMouseButton(int button, bool down);
    void InjectKey(int key, bool down);
    void InjectChar(int character);
    // The character an editing key (backspace, enter, tab, escape) also types.
    void QueueEditingChar(int key);
    void InjectWheel(int delta);
    void InjectClose();
    void InjectFocusLost();
    void AdvanceClock(double ms);  // headless only
    void AddScript(const std::vector<TScriptEvent>& events);
    void AddShot(int64_t frame, const std::string& path);
    void SetFrameLimit(int64_t frames) { frameLimit = frames; }
    bool FrameLimitReached() const override { return frameLimit >= 0 && frameCount >= frameLimit; }
    int64_t FrameCount() const { return frameCount; }
    void SetAudio(std::unique_ptr<TAudio> audio);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    const std::vector<std::string>& Notifications() const { return notifications; }
    void SetConfirmAnswer(bool answer) { confirmAnswer = answer; }
    // The window's drawing back end: an SDL render driver name ("opengl", "opengles2"),
    // "software" for our own software frame, "" to pick the fastest at the next OpenDisplay.
    void SetRendererChoice(const std::string& name) { rendererChoice = name; }

    // --- TPlatform ---
    bool OpenDisplay(int width, int height, bool fullscreen) override;
    void CloseDisplay() override;
    bool DisplayOpen() const override { return renderer != nullptr; }
    bool IsFullscreen() const override { return fullscreenOn; }
    bool SetFullscreen(bool fullscreen) override;
    void SetWindowTitle(const std::string& title) override;
    // The picture the desktop shows for the window (PNG), kept for windows opened later.
    // False, and no icon, when the file is missing or not a PNG: the icon is optional.
    bool SetWindowIcon(const std::string& path);
    int DisplayWidth() const override;
    int DisplayHeight() const override;
    void SetVirtualResolution(int width, int height) override;
    int VirtualWidth() const override { return virtualWidth; }
    int VirtualHeight() const override { return virtualHeight; }
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int& x, int& y, int& width, int& height) const override;
    void SetClsColor(int r, int g, int b) override;
    void Cls() override;
    void Flip(bool vsync) override;
    std::string DriverName() const override;
    TPixmap GrabFrame() override;

    TImagePtr LoadImage(const std::string& path, int flags = -1) override;
    TImagePtr LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                            int cellCount, int flags = -1) override;
    TImagePtr CreateImageFromPixmap(std::shared_ptr<const TPixmap> pixmap, int cellWidth = 0,
                                    int cellHeight = 0, int cellCount = 1, int flags = -1) override;
    void AutoMidHandle(bool enable) override { autoMidHandle = enable; }

    void SetColor(int r, int g, int b) override;
    void GetColor(int& r, int& g, int& b) const override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override { return alpha; }
    void SetBlend(int blend) override { blendMode = blend; }
    int GetBlend() const override { return blendMode; }
    void SetRotation(float degrees) override { rotation = degrees; }
    float GetRotation() const override { return rotation; }
    void SetScale(float x, float y) override;
    void GetScale(float& x, float& y) const override;
    void SetOrigin(float x, float y) override;
    void GetOrigin(float& x, float& y) const override;

    void DrawImage(const TImage& image, float x, float y, int frame = 0) override;
    void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx,
                          float sy, float sw, float sh, int frame = 0) override;
    void DrawImageBatch(const TImage& image, const TSpriteDraw* sprites, size_t count,
                        int frame = 0) override;
    void DrawRect(float x, float y, float w, float h) override;
    void DrawLine(float x1, float y1, float x2, float y2) override;
    void DrawOval(float x, float y, float w, float h) override;
    void SetImageFont(TImageFontPtr font) override { imageFont = std::move(font); }
    TImageFontPtr GetImageFont() const override { return imageFont; }
    void DrawText(const std::string& text, float x, float y) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    bool ImagesCollide(const TDrawnImage& a, const TDrawnImage& b) const override;

    int KeyHit(int key) override;
    bool KeyDown(int key) const override;
    int GetChar() override;
    void FlushKeys() override;
    bool AppTerminate() override;
    bool FocusLost() override;

    int MouseHit(int button) override;
    bool MouseDown(int button) const override;
    int MouseZ() const override { return mouseZ; }
    float MouseX() const override { return mouseX; }
    float MouseY() const override { return mouseY; }
    void ShowMouse() override;
    void HideMouse() override;
    void MoveMouse(float x, float y) override;
    void PollEvents() override;

    TAudio& Audio() override { return *audio; }

    int Millisecs() const override;
    double MillisecsPrecise() const override;
    void Delay(int ms) override;
    void SeedRnd(uint32_t seed) override { random.seed(seed); }
    int Rand(int a, int b) override;
    double Rnd(double a = 0, double b = 1) override;
    bool OpenURL(const std::string& url) override;
    void Notify(const std::string& text, bool serious = false) override;
    bool Confirm(const std::string& text) override;
    void Print(const std::string& line) override;
    int DesktopCount() const override;
    bool DesktopMode(int display, TDesktopMode& mode) const override;
    bool IsHeadless() const override { return headless; }
    // Opaque fills and all-opaque images skip blending (the same pixels, much cheaper);
    // off only to compare frames against the blended path.
    void SetOpaqueShortcut(bool on) { opaqueShortcut = on; }

  private:
    void ApplyWindowIcon();
    bool OpenWindowRenderer(int width, int height);
    // The frame the game's own blenders draw into, with SDL's software renderer over it.
    bool OpenSoftwareFrame(int width, int height);
    static bool RendersOnCpu(SDL_Renderer* candidate);
    void ChooseDrawTarget();
    void PresentSoftwareFrame();
    void WindowToLogical(int x, int y, float& lx, float& ly) const;
    SDL_Texture* TextureOf(const TImage& image);
    void ApplyDrawState(SDL_Texture* texture, bool opaqueTexture);
    bool OpaqueTexture(const TImage& image) const;
    void ApplyColorState();
    void DrawFrameAt(const TImage& image, int frame, float x, float y, float handleX, float handleY,
                     float srcX, float srcY, float srcW, float srcH, float dstW, float dstH);
    void FillPolygon(const float* xs, const float* ys, int count);
    // Headless: a translucent upright fill blended straight into the frame; false when the
    // renderer must draw it.
    bool BlendFillHeadless(const SDL_FRect& rect);
    // Headless: a tinted, faded or added upright copy at the picture's size, blended straight
    // into the frame; false when the renderer must draw it.
    bool BlendCopyHeadless(const TImage& image, const SDL_Rect& src, const SDL_FRect& dst);
    // Headless: hands the frame's pixels to `blend`; false when they cannot be had.
    template <class Blend>
    bool BlendIntoFrame(const Blend& blend);
    void ApplyScriptFor(int64_t frame);
    void ApplyScriptEvent(const TScriptEvent& event);
    void TakeShotsFor(int64_t frame);
    const TImage* GlyphImage(TImageFont& font, int glyph, TGlyphInfo& info);
    TImageFont& CurrentFont();

    bool headless;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // the software frame (headless, or copied to the window)
    SDL_Texture* target = nullptr;   // windowed on a driver: the logical frame when scaled
    bool drawDirect = false;         // windowed on a driver: drawing straight into the window
    bool vsyncOn = false;
    std::string rendererChoice;
    bool fullscreenOn = false;
    bool videoStarted = false;
    int virtualWidth = 800;
    int virtualHeight = 600;
    int clipX = 0, clipY = 0, clipW = 800, clipH = 600;
    int clsR = 0, clsG = 0, clsB = 0;
    bool autoMidHandle = false;
    std::string title = "Captain Bilgewind";
    TPixmap icon;  // empty: the desktop's default

    int colorR = 255, colorG = 255, colorB = 255;
    float alpha = 1.0f;
    int blendMode = BLEND_ALPHA;
    bool opaqueShortcut = true;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0;
    TImageFontPtr imageFont;
    TImageFontPtr builtinFont;

    int keyHits[KEY_COUNT] = {};
    bool keyDown[KEY_COUNT] = {};
    std::deque<int> typed;
    int mouseHits[4] = {};
    bool mouseDown[4] = {};
    int mouseZ = 0;
    float mouseX = 0, mouseY = 0;
    bool closeRequested = false;
    bool focusLost = false;

    double virtualClock = 100000.0;
    double clockStart = 0;
    int64_t frameCount = 0;
    int64_t frameLimit = -1;
    std::multimap<int64_t, TScriptEvent> script;
    std::vector<std::pair<int64_t, TScriptEvent>> pendingReleases;
    std::multimap<int64_t, std::string> shots;
    std::mt19937 random{1234};
    std::unique_ptr<TAudio> audio;
    std::vector<std::string> openedUrls;
    std::vector<std::string> notifications;
    bool confirmAnswer = true;
};

// Makes and installs the platform; returns it for the controls above.
TSdlPlatform& InstallSdlPlatform(bool headless);
