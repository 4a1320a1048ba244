/*
 * Runs each headless test from inside the game root with German and English loaded, English
 * current; tear-down resets localization and fonts, then restores the earlier working directory.
 */
#include "scenes/game_root_fixture.h"

#include <filesystem>

#include "app/localization.h"
#include "text/game_fonts.h"

void GameRootTest::SetUp() {
    HeadlessTest::SetUp();
    previousDir = std::filesystem::current_path().string();
    std::filesystem::current_path(BILGEWIND_TEST_ROOT);
    TLocalization::Reset();
    TLocalization& localization = TLocalization::GetInstance();
    localization.addLanguage(TLocalization::GERMAN_FILE, false);
    localization.addLanguage(TLocalization::ENGLISH_FILE, true);
}

// Undoes setup in reverse order: localization and fonts first, then the working directory, then
// the base fixture.
void GameRootTest::TearDown() {
    TLocalization::Reset();
    TGameFonts::Shutdown();
    std::filesystem::current_path(previousDir);
    HeadlessTest::TearDown();
}
