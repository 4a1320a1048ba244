// The game refuses to start without its sounds, naming the missing file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

TEST(SoundStartup, MissingSoundStopsTheGameWithItsName) {
    struct Case {
        std::string removed;
        std::string message;
    };
    for (const Case& c :
         {Case{"sfx/fx/hover.ogg", "sfx file not found: sfx/fx/hover.ogg"},
          Case{"sfx/music/title.ogg", "Music sfx/music/title.ogg + could not be loaded!"}}) {
        SCOPED_TRACE(c.removed);
        const std::string dir = MakeTempDir("sound-startup");
        const std::string root = dir + "/root";
        std::filesystem::copy(BILGEWIND_TEST_ROOT, root, std::filesystem::copy_options::recursive);
        ASSERT_TRUE(std::filesystem::remove(root + "/" + c.removed));
        const std::string errors = dir + "/stderr.txt";
        const std::string command =
            std::string("\"") + BILGEWIND_GAME_BINARY + "\" --root \"" + root + "\" --data-dir \"" +
            dir + "/data\" --headless --frames 5 > /dev/null 2> \"" + errors + "\"";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.message), std::string::npos) << text.str();
    }
}

}  // namespace
