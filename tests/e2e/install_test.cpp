// make install: the installed game starts from anywhere and finds its installed root, and
// the desktop entry, metainfo, icons and man pages are where desktops and man look for them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/command_line.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string APP_ID = "org.bilgewind.CaptainBilgewind";

// Exit code of a shell command; its output goes to outFile.
int RunShell(const std::string& command, const std::string& outFile) {
    const int status = std::system((command + " > \"" + outFile + "\" 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::string& path) {
    std::string text;
    ReadFile(path, text);
    return text;
}

bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

class InstallTest : public ::testing::Test {
  protected:
    // One installation for all cases of this file: installing copies the whole game root.
    static void SetUpTestSuite() {
        stage = new std::string(MakeTempDir("install-" + std::to_string(getpid())));
        installed = RunShell("DESTDIR=\"" + *stage +
                                 "\" cmake --install \"" BILGEWIND_BUILD_DIR "\" --prefix /usr",
                             *stage + "/install.log") == 0;
    }
    static void TearDownTestSuite() {
        fs::remove_all(*stage);
        delete stage;
    }
    void SetUp() override { ASSERT_TRUE(installed) << Text(*stage + "/install.log"); }
    static std::string Usr(const std::string& relative) { return *stage + "/usr/" + relative; }

    static std::string* stage;
    static bool installed;
};
std::string* InstallTest::stage = nullptr;
bool InstallTest::installed = false;

TEST_F(InstallTest, TheInstalledGameFindsItsRootFromAnywhere) {
    const std::string elsewhere = MakeTempDir("install-cwd-" + std::to_string(getpid()));
    const std::string shot = elsewhere + "/frame.png";
    // No --root, no root in the environment, started from a folder that holds no game.
    const std::string command = "cd \"" + elsewhere + "\" && env -u BILGEWIND_ROOT \"" +
                                Usr("games/captain-bilgewind") + "\" --data-dir \"" + elsewhere +
                                "/data\" --headless --seed 1 --frames 20 --shot 19:frame.png";
    ASSERT_EQ(RunShell(command, elsewhere + "/run.log"), 0) << Text(elsewhere + "/run.log");
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_EQ(frame.width, 800);
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height; y += 9) {
        for (int x = 0; x < frame.width; x += 9) {
            const uint8_t* p = frame.At(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 10u);
    EXPECT_EQ(RunShell("\"" + Usr("games/bilgewind-tool") + "\" --help", elsewhere + "/tool.log"),
              0);
}

TEST_F(InstallTest, DesktopEntryIconsAndMetainfoAreInPlaceAndValid) {
    const std::string desktop = Usr("share/applications/" + APP_ID + ".desktop");
    const std::string metainfo = Usr("share/metainfo/" + APP_ID + ".metainfo.xml");
    const std::string entry = Text(desktop);
    EXPECT_NE(entry.find("\nExec=/usr/games/captain-bilgewind\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=captain-bilgewind\n"), std::string::npos);
    EXPECT_NE(entry.find("\nComment[de]="), std::string::npos);
    EXPECT_NE(entry.find("\nCategories=Game;LogicGame;\n"), std::string::npos);
    EXPECT_NE(Text(metainfo).find("<launchable type=\"desktop-id\">" + APP_ID + ".desktop<"),
              std::string::npos);
    for (const char* size : {"16", "32", "48", "64", "128", "256"}) {
        SCOPED_TRACE(size);
        TPixmap icon;
        ASSERT_TRUE(LoadPng(
            Usr("share/icons/hicolor/") + size + "x" + size + "/apps/captain-bilgewind.png", icon));
        EXPECT_EQ(icon.width, std::atoi(size));
        EXPECT_EQ(icon.height, std::atoi(size));
    }
    EXPECT_NE(Text(Usr("share/icons/hicolor/scalable/apps/captain-bilgewind.svg")).find("<svg"),
              std::string::npos);

    const std::string log = *stage + "/validate.log";
    if (HaveProgram("desktop-file-validate")) {
        EXPECT_EQ(RunShell("desktop-file-validate \"" + desktop + "\"", log), 0) << Text(log);
        EXPECT_EQ(Text(log), "");  // not even a hint
    }
    if (HaveProgram("appstreamcli")) {
        EXPECT_EQ(RunShell("appstreamcli validate --no-net \"" + metainfo + "\"", log), 0)
            << Text(log);
    }
}

TEST_F(InstallTest, ManPagesRenderAndListEveryOption) {
    const std::string game = Usr("share/man/man6/captain-bilgewind.6");
    const std::string tool = Usr("share/man/man1/bilgewind-tool.1");
    ASSERT_TRUE(fs::exists(game));
    ASSERT_TRUE(fs::exists(tool));
    // Every option the game knows is documented (as roff writes dashes).
    const std::string help = CommandLineHelp();
    const std::regex option(R"(--[a-z-]+)");
    int options = 0;
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        const std::string roff = std::regex_replace(it->str(), std::regex("-"), "\\-");
        EXPECT_NE(Text(game).find(roff), std::string::npos) << it->str();
        ++options;
    }
    EXPECT_GE(options, 11);
    for (const char* file : {"/usr/share/games/captain-bilgewind/", "users.cfg.bak",
                             "users.cfg.lock", "/var/games/Captain Bilgewind/"}) {
        EXPECT_NE(Text(game).find(file), std::string::npos) << file;
    }
    for (const char* command :
         {"level info", "level show", "level play", "profile dump", "profile check"}) {
        EXPECT_NE(Text(tool).find(command), std::string::npos) << command;
    }
    if (HaveProgram("man")) {
        const std::string log = *stage + "/man.log";
        for (const std::string& page : {game, tool}) {
            ASSERT_EQ(RunShell("MANWIDTH=80 man --warnings -l \"" + page + "\"", log), 0)
                << Text(log);
            EXPECT_EQ(Text(log).find("warning"), std::string::npos) << Text(log);
        }
        RunShell("MANWIDTH=80 man -l \"" + game + "\"", log);
        EXPECT_NE(Text(log).find("--data-dir"), std::string::npos) << Text(log);
    }
}

}  // namespace
