// The game refuses to start without its sounds, naming the missing or damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binary_runner.h"
#include "test_support.h"

namespace {

TEST(SoundStartup, MissingOrDamagedSoundStopsTheGameWithItsName) {
    struct Case {
        std::string file;
        bool damage;  // one byte changed instead of the file removed
        std::string message;
    };
    for (const Case& c :
         {Case{"sfx/fx/hover.ogg", false,
               "sfx file not found: sfx/fx/hover.ogg (the file is missing)"},
          Case{"sfx/fx/hover.ogg", true,
               "sfx file damaged: sfx/fx/hover.ogg (the file is there but damaged"},
          Case{"sfx/music/title.ogg", false,
               "Music sfx/music/title.ogg could not be loaded! (the file is missing)"}}) {
        SCOPED_TRACE(c.file);
        const std::string dir = MakeTempDir("sound-startup");
        const std::string root = dir + "/root";
        std::filesystem::copy(BILGEWIND_TEST_ROOT, root, std::filesystem::copy_options::recursive);
        if (c.damage) {
            // One byte in the first page's header: the page check fails.
            std::fstream file(root + "/" + c.file, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(30);
            file.put('\x5a');
        } else {
            ASSERT_TRUE(std::filesystem::remove(root + "/" + c.file));
        }
        TGameOptions options;
        options.root = root;
        options.dataDir = dir + "/data";
        const TRun run = RunGame("--headless --frames 5", options);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
}

}  // namespace
