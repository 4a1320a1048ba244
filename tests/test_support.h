// Shared test fixture: a headless platform with an open 800 x 600 display and a fresh
// application, mouse controller and profiler.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/sdl_platform.h"

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    TSdlPlatform* platform = nullptr;
};

// A fresh, empty folder for the running test, in a folder of this test process under the
// temporary directory. Kept after the run only when the test failed.
std::string MakeTempDir(const std::string& name);

// Empties the profile list and clears every hook a test may have set on the profiles.
void ResetUserProfiles();
