// The one door to the operating system: drawing, images, input, sound channels, clock,
// random numbers, message boxes, URLs and the desktop. Everything above this folder talks
// to the machine only through TPlatform, so the rules, the tools and the tests run the same
// code with or without a window.
//
// Text in memory is one byte per character (ISO 8859-1), exactly as the game's files store
// it; the platform converts to and from UTF-8 where the system wants it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/image.h"
#include "platform/keys.h"
#include "platform/sprite_batch.h"

// Blend modes of the drawing layer.
enum TBlendMode {
    BLEND_SOLID = 1,  // copy, alpha ignored
    BLEND_MASK = 2,   // only pixels with alpha, drawn opaque
    BLEND_ALPHA = 3,  // the default
    BLEND_LIGHT = 4,  // additive
    BLEND_SHADE = 5,  // multiply
};

// What a font hands the drawing layer for one glyph.
struct TGlyphInfo {
    std::shared_ptr<const TPixmap> pixmap;  // null for an empty glyph (space)
    float x = 0, y = 0;                     // offset of the pixmap's top-left from the pen
    float advance = 0;                      // pen movement after the glyph
};

// A font source: the text module implements it, the drawing layer turns glyphs into images
// on first use and draws strings glyph by glyph.
class TFontSource {
  public:
    virtual ~TFontSource() = default;
    virtual int CountGlyphs() const = 0;
    virtual int CharToGlyph(unsigned char character) const = 0;  // -1: not in the font
    virtual TGlyphInfo LoadGlyph(int glyph) const = 0;
    virtual int Height() const = 0;
};

// The drawing layer's image font: a font source with lazily made glyph images.
class TImageFont {
  public:
    TImageFont(std::shared_ptr<TFontSource> source, int glyphFlags);
    const TFontSource& Source() const { return *source; }
    int GlyphFlags() const { return glyphFlags; }
    // Glyph images, made by the drawing layer the first time a glyph is drawn.
    std::vector<std::shared_ptr<TImage>>& GlyphImages() { return glyphImages; }

  private:
    std::shared_ptr<TFontSource> source;
    int glyphFlags;
    std::vector<std::shared_ptr<TImage>> glyphImages;
};
using TImageFontPtr = std::shared_ptr<TImageFont>;

// A drawn image for pixel-exact collision tests: where and how it would be drawn.
struct TDrawnImage {
    const TImage* image = nullptr;
    float x = 0, y = 0;
    int frame = 0;
    float rotation = 0;  // degrees
    float scaleX = 1, scaleY = 1;
};

struct TDesktopMode {
    int width = 0, height = 0, depth = 0, hertz = 0;
};

class TPlatform {
  public:
    virtual ~TPlatform() = default;

    // --- display ---
    // Opens the window (fullscreen = false) or a desktop-sized full screen. The logical
    // coordinate system is always width x height, scaled with preserved aspect.
    virtual bool OpenDisplay(int width, int height, bool fullscreen) = 0;
    virtual void CloseDisplay() = 0;
    virtual bool DisplayOpen() const = 0;
    virtual bool IsFullscreen() const = 0;
    // Switches an open display between window and desktop full screen; images survive.
    virtual bool SetFullscreen(bool fullscreen) = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual int DisplayWidth() const = 0;  // physical size of the open display
    virtual int DisplayHeight() const = 0;
    virtual void SetVirtualResolution(int width, int height) = 0;
    virtual int VirtualWidth() const = 0;
    virtual int VirtualHeight() const = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int& x, int& y, int& width, int& height) const = 0;
    virtual void SetClsColor(int r, int g, int b) = 0;
    virtual void Cls() = 0;
    virtual void Flip(bool vsync) = 0;
    virtual std::string DriverName() const = 0;
    // Copies the logical frame that was last presented (or is being drawn) into a pixmap.
    virtual TPixmap GrabFrame() = 0;

    // --- images ---
    // flags: IMAGE_* (default -1 = filtered). Missing or damaged files give null.
    virtual TImagePtr LoadImage(const std::string& path, int flags = -1) = 0;
    virtual TImagePtr LoadAnimImage(const std::string& path, int cellWidth, int cellHeight,
                                    int firstCell, int cellCount, int flags = -1) = 0;
    virtual TImagePtr CreateImageFromPixmap(std::shared_ptr<const TPixmap> pixmap,
                                            int cellWidth = 0, int cellHeight = 0,
                                            int cellCount = 1, int flags = -1) = 0;
    // Later loads get their handle in the middle of the image (or cell).
    virtual void AutoMidHandle(bool enable) = 0;

    // --- drawing state ---
    virtual void SetColor(int r, int g, int b) = 0;
    virtual void GetColor(int& r, int& g, int& b) const = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual float GetAlpha() const = 0;
    virtual void SetBlend(int blend) = 0;
    virtual int GetBlend() const = 0;
    virtual void SetRotation(float degrees) = 0;
    virtual float GetRotation() const = 0;
    virtual void SetScale(float x, float y) = 0;
    virtual void GetScale(float& x, float& y) const = 0;
    virtual void SetOrigin(float x, float y) = 0;
    virtual void GetOrigin(float& x, float& y) const = 0;

    // --- drawing ---
    virtual void DrawImage(const TImage& image, float x, float y, int frame = 0) = 0;
    // Many copies of one frame, each with its own place, scale, rotation, colour and alpha,
    // in the current blend mode; the drawing state is left as it was.
    virtual void DrawImageBatch(const TImage& image, const TSpriteDraw* sprites, size_t count,
                                int frame = 0);
    // Draws the part (sx, sy, sw, sh) of a frame stretched to (x, y, w, h).
    virtual void DrawSubImageRect(const TImage& image, float x, float y, float w, float h, float sx,
                                  float sy, float sw, float sh, int frame = 0) = 0;
    virtual void DrawRect(float x, float y, float w, float h) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    virtual void DrawOval(float x, float y, float w, float h) = 0;
    virtual void SetImageFont(TImageFontPtr font) = 0;  // null = the built-in font
    virtual TImageFontPtr GetImageFont() const = 0;
    virtual void DrawText(const std::string& text, float x, float y) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    // Pixel-exact overlap of two drawn images (alpha > 0 in both).
    virtual bool ImagesCollide(const TDrawnImage& a, const TDrawnImage& b) const = 0;

    // --- keyboard (virtual key codes, see keys.h) ---
    virtual int KeyHit(int key) = 0;  // presses in the last frame, then reset
    virtual bool KeyDown(int key) const = 0;
    virtual int GetChar() = 0;  // next typed character (ISO 8859-1), 0 when none
    virtual void FlushKeys() = 0;
    virtual bool AppTerminate() = 0;  // window close requested; true once, then reset
    // The window lost the input focus since the last query; true once, then reset.
    virtual bool FocusLost() { return false; }

    // --- mouse (buttons 1 left, 2 right, 3 middle) ---
    virtual int MouseHit(int button) = 0;
    virtual bool MouseDown(int button) const = 0;
    virtual int MouseZ() const = 0;  // wheel position
    virtual float MouseX() const = 0;
    virtual float MouseY() const = 0;
    virtual void ShowMouse() = 0;
    virtual void HideMouse() = 0;
    virtual void MoveMouse(float x, float y) = 0;
    // Pumps the system's events into the input state; called once per presented frame.
    virtual void PollEvents() = 0;

    // --- sound ---
    virtual TAudio& Audio() = 0;

    // --- system ---
    virtual int Millisecs() const = 0;
    virtual double MillisecsPrecise() const = 0;
    virtual void Delay(int ms) = 0;
    virtual void SeedRnd(uint32_t seed) = 0;
    virtual int Rand(int a, int b) = 0;                  // inclusive range, either order
    virtual double Rnd(double a = 0, double b = 1) = 0;  // [a, b)
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void Notify(const std::string& text, bool serious = false) = 0;
    virtual bool Confirm(const std::string& text) = 0;
    virtual void Print(const std::string& line) = 0;
    virtual int DesktopCount() const = 0;
    // display -1: the whole virtual desktop; 0..: one monitor. False when unavailable.
    virtual bool DesktopMode(int display, TDesktopMode& mode) const = 0;
    virtual bool IsHeadless() const = 0;
    // True once a run limited to a number of frames (tests, screenshots) has drawn them all.
    virtual bool FrameLimitReached() const { return false; }
    // CPU time the whole process (every thread, the graphics driver's too) has used, ms.
    virtual double ProcessCpuMs() const;
    // Real time since an arbitrary start, ms, also when the game clock is virtual.
    virtual double WallMs() const;
};

// The platform the game runs on. main() installs one; tests install a headless one.
TPlatform& Platform();
bool HasPlatform();
void InstallPlatform(std::unique_ptr<TPlatform> platform);
std::unique_ptr<TPlatform> ReleasePlatform();
