// Arrows that point at a hint tile or a place on the screen for a while. The list belongs
// to the board's world; the scene adds the arrows its board's events ask for, and the
// board view draws them with its hint arrow picture.
#pragma once

#include <memory>
#include <vector>

class TBoardWorld;

class THintArrow {
  public:
    static void Init(TBoardWorld& world);
    static THintArrow* Add(TBoardWorld& world, int x, int y, int endTime);
    static void Remove(TBoardWorld& world, const THintArrow* arrow);
    static void UpdateAll(TBoardWorld& world);
    static size_t Count(const TBoardWorld& world);

    int endTime = 0;
    int X = 0, Y = 0;
};
