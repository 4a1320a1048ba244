// Loading a bitmap font: a glyph sheet plus its metrics, through the font loader chain.
#pragma once

#include <string>

#include "platform/platform.h"

class TBitmapFont {
  public:
    // The sheet with ".suc" metrics beside it (same name, other extension).
    static TImageFontPtr Load(const std::string& source, int style, int spacing);
    // The sheet with ".dat" metrics beside it.
    static TImageFontPtr LoadCandy(const std::string& source, int style, int spacing);
    // A sheet of cells cellWidth x cellHeight, one per character of the list.
    static TImageFontPtr LoadBitmapFont(const std::string& source, int cellWidth, int cellHeight,
                                        int spaceWidth, const std::string& characters, int spacing,
                                        int flags);

  private:
    static TImageFontPtr LoadWithMetrics(const std::string& source, int style, int spacing,
                                         const std::string& extension, int loaderFlags);
};
