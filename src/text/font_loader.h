// The chain of font loaders: asked for a font by path, the newest loader first; the first
// font returned is wrapped in an image font that the drawing layer draws glyph by glyph.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

// The style bit that asks for smooth (filtered, mip-mapped) glyph images.
constexpr int FONT_STYLE_SMOOTH = 4;

class TFontLoader {
  public:
    virtual ~TFontLoader() = default;
    // Null when this loader does not handle the source, so the next one may try.
    virtual std::shared_ptr<TFontSource> LoadFont(const std::string& source, int size,
                                                  int style) = 0;

    // Puts a loader at the head of the chain; the chain owns it for the rest of the run.
    static TFontLoader& Register(std::unique_ptr<TFontLoader> loader);
    // Asks the chain; null when no loader gave a font.
    static TImageFontPtr LoadImageFont(const std::string& source, int size, int style);

  private:
    std::unique_ptr<TFontLoader> nextLoader;
};
