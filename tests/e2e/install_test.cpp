// make install: the installed game starts from anywhere and finds its installed root, and
// the desktop entry, metainfo, icons and man pages are where desktops and man look for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "app/command_line.h"
#include "binary_runner.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Names the desktop entry and metainfo files, and must also match the launchable id written inside
// the metainfo.
const std::string APP_ID = "org.bilgewind.CaptainBilgewind";

// ReadFile's result is ignored, so a missing file shows up as failed find checks on the returned
// text.
std::string Text(const std::string& path) {
    std::string text;
    ReadFile(path, text);
    return text;
}

// Asks the shell through command -v, so the optional validators below are skipped on machines
// without them.
bool HaveProgram(const std::string& name) {
    return RunCommand("command -v " + name).code == 0;
}

class InstallTest : public ::testing::Test {
  protected:
    // One installation for all cases of this file: installing copies the whole game root.
    static void SetUpTestSuite() {
        // DESTDIR stages the /usr prefix under a temporary folder; the heap strings are freed in
        // TearDownTestSuite.
        stage = new std::string(MakeTempDir("install"));
        const TRun run = RunCommand("DESTDIR=" + ShellQuote(*stage) +
                                    " cmake --install \"" BILGEWIND_BUILD_DIR "\" --prefix /usr");
        // SetUp asserts this flag, so every case fails with the install log instead of on missing
        // files.
        installed = run.code == 0;
        installLog = new std::string(run.out);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*stage);
        delete stage;
        delete installLog;
    }
    void SetUp() override { ASSERT_TRUE(installed) << *installLog; }
    // Maps an installed path such as "games/captain-bilgewind" to its staged copy.
    static std::string Usr(const std::string& relative) { return *stage + "/usr/" + relative; }

    static std::string* stage;
    static std::string* installLog;
    static bool installed;
};
std::string* InstallTest::stage = nullptr;
std::string* InstallTest::installLog = nullptr;
bool InstallTest::installed = false;

TEST_F(InstallTest, TheInstalledGameFindsItsRootFromAnywhere) {
    const std::string elsewhere = MakeTempDir("install-cwd");
    const std::string shot = elsewhere + "/frame.png";
    // No --root, no root in the environment, started from a folder that holds no game.
    TGameOptions installedGame;
    installedGame.binary = Usr("games/captain-bilgewind");
    // An empty root and the env -u prefix leave the game no hint of its root, and the cd makes the
    // relative shot path land in elsewhere, where the check below loads it.
    installedGame.root.clear();
    installedGame.dataDir = elsewhere + "/data";
    installedGame.environment = "cd " + ShellQuote(elsewhere) + " && env -u BILGEWIND_ROOT";
    const TRun run = RunGame("--headless --seed 1 --frames 20 --shot 19:frame.png", installedGame);
    ASSERT_EQ(run.code, 0) << run.out;
    TPixmap frame;
    ASSERT_TRUE(LoadPng(shot, frame));
    EXPECT_EQ(frame.width, 800);
    EXPECT_GT(DistinctColours(frame, 9), 10u);
    EXPECT_EQ(RunCommand(ShellQuote(Usr("games/bilgewind-tool")) + " --help").code, 0);
}

TEST_F(InstallTest, DesktopEntryIconsAndMetainfoAreInPlaceAndValid) {
    const std::string desktop = Usr("share/applications/" + APP_ID + ".desktop");
    const std::string metainfo = Usr("share/metainfo/" + APP_ID + ".metainfo.xml");
    const std::string entry = Text(desktop);
    // The newlines on both sides make each key match a whole line, not a prefix of a longer value.
    EXPECT_NE(entry.find("\nExec=/usr/games/captain-bilgewind\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=captain-bilgewind\n"), std::string::npos);
    EXPECT_NE(entry.find("\nComment[de]="), std::string::npos);
    EXPECT_NE(entry.find("\nCategories=Game;LogicGame;\n"), std::string::npos);
    EXPECT_NE(Text(metainfo).find("<launchable type=\"desktop-id\">" + APP_ID + ".desktop<"),
              std::string::npos);
    // Each hicolor size folder must hold a PNG whose width and height equal the folder's number.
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

    // desktop-file-validate must print nothing at all, not even hints.
    if (HaveProgram("desktop-file-validate")) {
        const TRun run = RunCommand("desktop-file-validate " + ShellQuote(desktop));
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(run.out, "");  // not even a hint
    }
    if (HaveProgram("appstreamcli")) {
        const TRun run = RunCommand("appstreamcli validate --no-net " + ShellQuote(metainfo));
        EXPECT_EQ(run.code, 0) << run.out;
    }
}

TEST_F(InstallTest, ManPagesRenderAndListEveryOption) {
    const std::string game = Usr("share/man/man6/captain-bilgewind.6");
    const std::string tool = Usr("share/man/man1/bilgewind-tool.1");
    ASSERT_TRUE(fs::exists(game));
    ASSERT_TRUE(fs::exists(tool));
    // Every option the game knows is documented (as roff writes dashes).
    const std::string help = CommandLineHelp();
    // Each option found in the help text is looked up with every dash written as roff's \-, so
    // "--data-dir" is searched as "\-\-data\-dir".
    const std::regex option(R"(--[a-z-]+)");
    int options = 0;
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        const std::string roff = std::regex_replace(it->str(), std::regex("-"), "\\-");
        EXPECT_NE(Text(game).find(roff), std::string::npos) << it->str();
        ++options;
    }
    // Counts matches, repeats included, so this guards against the pattern finding next to
    // nothing.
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
        for (const std::string& page : {game, tool}) {
            // man -l renders the staged file at a fixed width of 80, and any "warning" in the
            // output fails the page.
            const TRun run = RunCommand("MANWIDTH=80 man --warnings -l " + ShellQuote(page));
            ASSERT_EQ(run.code, 0) << run.out;
            EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
        }
        // Once rendered, the escaped dashes come out as plain "--data-dir".
        const TRun run = RunCommand("MANWIDTH=80 man -l " + ShellQuote(game));
        EXPECT_NE(run.out.find("--data-dir"), std::string::npos) << run.out;
    }
}

}  // namespace
