// Simple explosion sprites, shown where particle effects are switched off.
#pragma once

#include <memory>
#include <vector>

#include "platform/image.h"

class TLQExplosion {
  public:
    static void Init();
    static void Create(int x, int y, TImagePtr image);
    static void UpdateAll();
    static void RenderAll();
    static size_t Count();
    bool Update();
    void render() const;

    int X = 0, Y = 0;
    int r = 255, g = 255, B = 255;
    float frame = 0;
    TImagePtr IMG;

  private:
    static std::vector<std::unique_ptr<TLQExplosion>>& List();
};
