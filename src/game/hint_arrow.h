// Arrows that point at a hint tile or a place on the screen for a while.
#pragma once

#include <memory>
#include <vector>

#include "platform/image.h"

class THintArrow {
  public:
    static void Init();
    static THintArrow* Add(int x, int y, int endTime, TImagePtr image);
    static void Remove(const THintArrow* arrow);
    static void UpdateAll();
    static void RenderAll();
    static size_t Count();
    void render() const;

    TImagePtr IMG;
    int endTime = 0;
    int X = 0, Y = 0;

  private:
    static std::vector<std::unique_ptr<THintArrow>>& List();
};
