// What the SDL platform's files share about textures. Textures die with their renderer;
// every texture remembers the renderer generation it was made for, so an image that
// outlives a renderer is re-uploaded, never double-freed.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"

class TSdlTexture : public TImageTexture {
  public:
    TSdlTexture(SDL_Texture* texture_, uint64_t generation_, bool opaque_)
        : texture(texture_), generation(generation_), opaque(opaque_) {}
    ~TSdlTexture() override;
    // A renderer opens or closes: the textures made so far belong to a renderer that is
    // gone, so their owners neither draw nor free them again.
    static void NewRendererGeneration();

    SDL_Texture* texture;
    uint64_t generation;
    bool opaque;  // every pixel has alpha 255: drawn at full alpha it needs no blending
};
