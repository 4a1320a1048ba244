// Word-wrapped text with the drawing layer's current font.
#pragma once

#include <string>

class TUtilFont {
  public:
    // Lines break at line feeds and carriage returns; a line wider than maxWidth wraps at
    // spaces. A single word wider than maxWidth is drawn unbroken on a line of its own.
    // scale enlarges the glyphs; the wrapping follows the enlarged widths.
    static int Draw(const std::string& text, int x, int y, int maxWidth, float lineSpacing,
                    float scale = 1.0f);
    // The height Draw would use.
    static int GetHeight(const std::string& text, int maxWidth, float lineSpacing,
                         float scale = 1.0f);
};
