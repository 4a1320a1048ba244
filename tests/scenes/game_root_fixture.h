// Screens read their texts, fonts and pictures from the game folder: a headless test that
// works inside the assembled game root with both languages loaded, English current.
#pragma once

#include <string>

#include "test_support.h"

class GameRootTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    std::string previousDir;
};
