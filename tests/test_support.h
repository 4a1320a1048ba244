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

// A fresh, empty folder under the test's temporary directory.
std::string MakeTempDir(const std::string& name);
