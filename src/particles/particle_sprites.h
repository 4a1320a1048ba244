// The particle sprites: small white pictures whose alpha gives the shape; effects tint them.
// The build paints them into gfx/particles/NAME.png; the game paints any that are missing
// itself, so effects never lose their look to a missing picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"

// Every sprite name an effect may use, in a fixed order.
const std::vector<std::string>& ParticleSpriteNames();
bool IsParticleSprite(const std::string& name);
// Paints a sprite (deterministic: same picture on every machine). Unknown names give the
// soft glow.
TPixmap PaintParticleSprite(const std::string& name);
// The most opaque pixel of the outermost ring: a sprite must be clear there (0), or its
// square edge shows when an effect scales it up.
int BorderAlpha(const TPixmap& pixmap);

class TImage;

// The sprite pictures as drawable images, by name. Reads gfx/particles/NAME.png under a
// folder and paints whatever is missing or unreadable.
class TParticleSprites {
  public:
    // `folder` holds the PNG files ("" = paint all). Needs the platform.
    void Load(const std::string& folder);
    // Null before Load; the glow for an unknown name.
    const TImage* Get(const std::string& name) const;
    // Names whose file was missing or damaged at the last Load.
    const std::vector<std::string>& Painted() const { return painted; }

  private:
    std::vector<std::shared_ptr<TImage>> images;  // in ParticleSpriteNames() order
    std::vector<std::string> painted;
};
