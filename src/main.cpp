// Captain Bilgewind: the entry point builds the whole game and hands over to the main loop.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "app/fader.h"
#include "app/game_root.h"
#include "app/ini_reader.h"
#include "app/localization.h"
#include "app/profiler.h"
#include "app/system_desktop.h"
#include "app/util_application.h"
#include "audio/bilgewind_sound_manager.h"
#include "editor/scene_level_editor.h"
#include "gui/gui_base.h"
#include "metrics/metrics.h"
#include "platform/sdl_platform.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"
#include "player/profile_startup.h"
#include "player/system_fullaccess.h"
#include "player/user_profile.h"
#include "scenes/play_start.h"
#include "scenes/scene_registry.h"
#include "scenes/start_actions.h"
#include "text/game_fonts.h"

#ifndef BILGEWIND_EDITOR
#define BILGEWIND_EDITOR 0
#endif

namespace {

constexpr bool EDITOR_BUILD = BILGEWIND_EDITOR != 0;

int RunGame(const TCommandLine& options) {
    TSdlPlatform& platform = InstallSdlPlatform(options.headless);
    const double started = platform.WallMs();
    platform.SetFrameLimit(options.frames);
    platform.SetRendererChoice(options.renderer);
    for (const auto& [frame, file] : options.shots) {
        platform.AddShot(frame, file);
    }
    platform.SetTextLog(options.texts);
    if (!options.script.empty()) {
        std::string text;
        if (!ReadFile(options.script, text)) {
            throw std::runtime_error("Cannot read the input script " + options.script);
        }
        platform.AddScript(ParseInputScript(text));
    }

    // Both languages, checked against English before anything else starts: a translation
    // that lacks a text would otherwise stop the game in the middle of play.
    TLocalization& localization = TLocalization::GetInstance();
    localization.addLanguage(TLocalization::GERMAN_FILE, false);
    localization.addLanguage(TLocalization::ENGLISH_FILE, true);
    if (!localization.Validate()) {
        return 0;
    }

    // Seed the random numbers from the clock, unless a run must be repeatable.
    platform.SeedRnd(options.seedGiven ? options.seed : uint32_t(platform.Millisecs()));

    TApplication::SetName(GetLocalizedKey("application", "title").str());
    TProfile::SetEnabled(false);
    platform.HideMouse();

    TGuiSystem::SetImageFolder("gfx/gui/");
    TSystemFullaccess::SetOverride(options.dataDir);
    RegisterStartActions();
    TUtilApplication::Requires(TUtilApplication::SYS_USER_PROFILES);
    TUtilApplication::Requires(TUtilApplication::SYS_METRICS);
    TUtilApplication::Requires(TUtilApplication::SYS_SOUNDFX);
    TMetrics::SetVersion("msdev");

    // The current profile picks the language and, unless the command line says otherwise,
    // the display mode.
    const TUserProfile* profile = TUserProfile::GetCurrent();
    if (profile != nullptr) {
        localization.setLanguage(ProfileLanguageFile(profile->lanId));
    }
    if (!options.language.empty()) {
        localization.setLanguage(options.language == "deutsch" ? TLocalization::GERMAN_FILE
                                                               : TLocalization::ENGLISH_FILE);
    }
    bool fullscreen = profile != nullptr && TUserProfile::Settings().fullscreen != 0;
    if (options.windowMode != 0) {
        fullscreen = options.windowMode == 2;
    }
    // Optional: without its picture the window gets the desktop's default one.
    platform.SetWindowIcon("gfx/icon/captain-bilgewind-64.png");
    const int desktopDepth = TSystemDesktop::GetDepth(0);
    TApplication::InitGraphics(800, 600, fullscreen ? (desktopDepth > 0 ? desktopDepth : 32) : 0,
                               60, 0);
    TMetrics::Add("START_APP", "plattform=Linux&gfxDriver=" + platform.DriverName());
    TApplication& app = TApplication::GetInstance();
    platform.HideMouse();
    TellEarlyProfileNotices();

    // Volumes from the settings (a fresh installation has music 80, effects 100); the title
    // music starts at full volume without a fade.
    TBilgewindSoundManager& sound = TBilgewindSoundManager::GetInstance();
    sound.globalMusicVolume = float(std::clamp(TUserProfile::Settings().musicVolume, 0, 100)) / 100;
    sound.globalSfxVolume = float(std::clamp(TUserProfile::Settings().sfxVolume, 0, 100)) / 100;
    sound.LoadAndPlayMusic(MUSIC_TITLE, 1.0f).SetFadespeed(1.0f).ResetFadespeed();

    app.AddFader(std::make_unique<TFaderBrightness>());
    TEditorSceneMaker makeEditor;
    if (EDITOR_BUILD) {
        makeEditor = [](const std::string& file) {
            return std::make_unique<TSceneLevelEditor>(file);
        };
    }
    RegisterScenes(options, makeEditor);
    app.everyFrame = TUserProfile::SavePending;
    app.CollectFrameStats(options.frameStats, started);
    app.Run();
    // A save that waited for another copy is not lost at the end.
    TUserProfile::FinishPendingSave();
    // The screen open at the end never left: its widgets and the fonts go with the game.
    TGuiSystem::ClearWidgets();
    TGameFonts::Shutdown();
    if (app.FrameStats() != nullptr) {
        for (const std::string& line : app.FrameStats()->Report()) {
            std::cout << line << "\n";
        }
        std::cout << "renderer: " << platform.DriverName() << std::endl;
    }
    TBilgewindSoundManager::Shutdown();
    platform.CloseDisplay();
    return 0;
}

// Shots and scripts named relative to where the player started the game stay there, even
// though the game works from its own folder.
TCommandLine Absolutize(TCommandLine options) {
    for (auto& shot : options.shots) {
        shot.second = std::filesystem::absolute(shot.second).string();
    }
    if (!options.script.empty()) {
        options.script = std::filesystem::absolute(options.script).string();
    }
    if (!options.dataDir.empty()) {
        options.dataDir = std::filesystem::absolute(options.dataDir).string();
    }
    if (!options.playLevelSet.empty()) {
        options.playLevelSet = ResolvePlayLevelSet(options.playLevelSet);
    }
    // A set named on the command line is the designer's file where they stand, even a new
    // one; only the default lives in the game folder.
    if (!options.editorFile.empty()) {
        options.editorFile = std::filesystem::absolute(options.editorFile).string();
    }
    return options;
}

void ReportFatal(const std::string& text) {
    std::cerr << "Captain Bilgewind: " << Latin1ToUtf8(text) << std::endl;
    if (HasPlatform()) {
        Platform().Notify(text, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    FailWritesPastFileSizeLimit();
    TCommandLine options;
    try {
        options = Absolutize(
            ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), EDITOR_BUILD));
    } catch (const std::exception& error) {
        std::cerr << "captain-bilgewind: " << error.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << CommandLineHelp(EDITOR_BUILD);
        return 0;
    }
    if (options.version) {
        std::cout << "Captain Bilgewind " << BILGEWIND_VERSION << "\n";
        return 0;
    }
    const std::string root = FindGameRoot(options.root, argv[0]);
    if (root.empty()) {
        std::cerr << "captain-bilgewind: cannot find the game folder (data/game.ini); "
                     "use --root DIR\n";
        return 2;
    }
    if (chdir(root.c_str()) != 0) {
        std::cerr << "captain-bilgewind: cannot enter the game folder " << root << "\n";
        return 2;
    }
    if (!options.playLevelSet.empty()) {
        options.playLevelSet = FindLevelSetInGameFolder(options.playLevelSet);
        const std::string why = CheckPlayRequest(options.playLevelSet, options.playLevel);
        if (!why.empty()) {
            std::cerr << "captain-bilgewind: " << why << "\n";
            return 2;
        }
    }
    try {
        return RunGame(options);
    } catch (const TUtilIniSyntaxError& error) {
        // The fixed text alone does not say which file to mend, nor where.
        ReportFatal(error.Located());
        return 1;
    } catch (const std::exception& error) {
        ReportFatal(error.what());
        return 1;
    }
}
