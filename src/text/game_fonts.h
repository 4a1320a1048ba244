// The game's three fonts: a headline, the body text and small print.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

class TGameFont {
  public:
    TImageFontPtr font;  // null when loading failed: the drawing layer's built-in font

    static std::unique_ptr<TGameFont> Create(const std::string& source);
    int GetWidth(const std::string& text) const;
    // Greedy word wrap at spaces; the lines joined with single spaces give the text back. A
    // word wider than maxWidth stands alone on its line.
    std::vector<std::string> Wrap(const std::string& text, int maxWidth) const;
    // Without centered the text's top-left is (x, y). With it, the text's box moved by the
    // offsets is centred on (x, y) and turns about that point with the current rotation.
    int Draw(const std::string& text, float x, float y, bool centered = false, float offsetX = 0,
             float offsetY = 0) const;
    // Draws the text inside the box (x, y, w, h): wrapped at spaces and shrunk just enough for
    // every line to fit (never below 30 %, never above the font's own size), each line centred.
    // Returns the scale used; the current scale is kept.
    float DrawFitted(const std::string& text, int x, int y, int w, int h) const;
};

class TGameFonts {
  public:
    std::unique_ptr<TGameFont> headline;
    std::unique_ptr<TGameFont> text;
    std::unique_ptr<TGameFont> small;

    // Loads the three fonts on the first call.
    static TGameFonts& GetInstance();
    // Drops the fonts so the next GetInstance loads them again (tests, a new platform).
    static void Shutdown();

  private:
    TGameFonts();
};
