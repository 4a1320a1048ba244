/*
 * Keeps a singly linked chain of font loaders, newest first, and asks each in turn until one
 * returns a font.
 */
#include "text/font_loader.h"

namespace {
std::unique_ptr<TFontLoader>& ChainHead() {
    static std::unique_ptr<TFontLoader> head;
    return head;
}
}  // namespace

TFontLoader& TFontLoader::Register(std::unique_ptr<TFontLoader> loader) {
    // The old head becomes the new loader's successor, so registering pushes to the front and the
    // chain owns every loader.
    loader->nextLoader = std::move(ChainHead());
    ChainHead() = std::move(loader);
    return *ChainHead();
}

TImageFontPtr TFontLoader::LoadImageFont(const std::string& source, int size, int style) {
    for (TFontLoader* loader = ChainHead().get(); loader != nullptr;
         loader = loader->nextLoader.get()) {
        if (auto font = loader->LoadFont(source, size, style)) {
            const int glyphFlags =
                (style & FONT_STYLE_SMOOTH) != 0 ? IMAGE_FILTERED | IMAGE_MIPMAPPED : 0;
            return std::make_shared<TImageFont>(std::move(font), glyphFlags);
        }
    }
    return nullptr;
}
