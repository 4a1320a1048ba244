// The art manifest against the built game root: every listed picture is there with its
// size and frames, every picture the game's code names is listed, and artgen makes the
// same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "../../tools/artgen/manifest.h"
#include "app/util_image.h"
#include "binary_runner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The game root comes from the build and the manifest from the source tree, so these tests compare
// one against the other.
const std::string kRoot = BILGEWIND_TEST_ROOT;
const std::string kManifest = std::string(BILGEWIND_SOURCE_DIR) + "/art/manifest.txt";

// The manifest is read again on each call, and ReadArtManifest throws runtime_error on a damaged
// line, as the damaged-lines test shows.
std::vector<TArtEntry> Manifest() {
    return ReadArtManifest(kManifest);
}

// Reads the whole file as bytes, so an unreadable file yields an empty string; the artgen test
// checks for that case.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using ArtManifestTest = HeadlessTest;

TEST_F(ArtManifestTest, EveryPictureIsInTheGameRootWithItsSizeAndFrames) {
    for (const auto& entry : Manifest()) {
        // The trace puts the entry's path on every failure inside this loop.
        SCOPED_TRACE(entry.path);
        const std::string file = kRoot + "/" + entry.path;
        ASSERT_TRUE(fs::is_regular_file(file));
        // An entry that is not an image must still be a file whose text contains an SVG tag.
        if (!entry.IsImage()) {
            EXPECT_NE(ReadAll(file).find("<svg"), std::string::npos);
            continue;
        }
        const TImagePtr whole = platform->LoadImage(file);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->Width(), entry.width);
        EXPECT_EQ(whole->Height(), entry.height);
        // Loads the file as a grid of frameWidth × frameHeight cells starting at frame 0, so the
        // frame count and cell size are checked against the manifest.
        const TImagePtr strip =
            platform->LoadAnimImage(file, entry.frameWidth, entry.frameHeight, 0, entry.frames);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->Frames(), entry.frames);
        EXPECT_EQ(strip->Width(), entry.frameWidth);
        EXPECT_EQ(strip->Height(), entry.frameHeight);
        // LoadStrippedImage only divides the width by the frame count, so it can agree with the
        // manifest only when the sheet is a single row.
        if (entry.height == entry.frameHeight) {
            // One row: the game's strip loader, which only knows the frame count, agrees.
            const TImagePtr stripped = TUtilImage::LoadStrippedImage(file, entry.frames);
            EXPECT_EQ(stripped->Width(), entry.frameWidth);
        }
        // No frame is left empty.
        for (int f = 0; f < entry.frames; ++f) {
            int x0 = 0, y0 = 0;
            // CellOrigin gives the top-left pixel of frame f in the whole pixmap, and the scan
            // below is offset by it.
            ASSERT_TRUE(strip->CellOrigin(f, x0, y0));
            bool drawn = false;
            for (int y = 0; y < entry.frameHeight && !drawn; ++y) {
                for (int x = 0; x < entry.frameWidth && !drawn; ++x) {
                    // A pixel counts as drawn when its fourth channel, alpha, is not zero; both
                    // loops stop at the first such pixel.
                    drawn = strip->pixmap->At(x0 + x, y0 + y)[3] != 0;
                }
            }
            EXPECT_TRUE(drawn) << "frame " << f << " is empty";
        }
    }
}

// Picture paths quoted in the game's code and the splash pictures of game.ini. GUI skins
// are named relative to gfx/gui/, sometimes by file name alone with the folder put in front
// elsewhere ("scrollbar/vertical/" + "border.png").
std::set<std::string> PicturesTheGameNames() {
    std::set<std::string> paths;
    // Matches a double-quoted name made only of letters, digits, _, /, . and - that ends in .png;
    // group 1 is the name without its quotes.
    const std::regex quoted("\"([A-Za-z0-9_/.-]+\\.png)\"");
    for (const auto& item :
         fs::recursive_directory_iterator(fs::path(BILGEWIND_SOURCE_DIR) / "src")) {
        const auto ext = item.path().extension();
        // Only .cpp and .h files anywhere under src are scanned; directories and other files are
        // skipped.
        if (!item.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        const std::string text = ReadAll(item.path());
        for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m) {
            const std::string path = (*m)[1];
            if (path.rfind("fonts/", 0) == 0) {
                continue;  // the glyph sheets come from fontgen
            }
            paths.insert(path);
        }
    }
    std::istringstream ini(ReadAll(fs::path(BILGEWIND_SOURCE_DIR) / "content/data/game.ini"));
    std::string line;
    bool splashes = false;
    while (std::getline(ini, line)) {
        // A header line switches the flag, so it stays set only until the next section after
        // [SplashScreens].
        if (!line.empty() && line[0] == '[') {
            splashes = line.rfind("[SplashScreens]", 0) == 0;
        } else if (splashes && line.find('=') != std::string::npos && line[0] != ';') {
            std::string value = line.substr(line.find('=') + 1);
            // The value runs from after '=' to the first comma and is then trimmed of spaces and
            // tabs, so "x = gfx/a.png, 2" yields "gfx/a.png".
            value = value.substr(0, value.find(','));
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t") + 1);
            paths.insert(value);
        }
    }
    return paths;
}

TEST(ArtManifest, EveryPictureTheGameNamesIsListed) {
    std::set<std::string> listed;
    for (const auto& entry : Manifest()) {
        listed.insert(entry.path);
    }
    const auto named = PicturesTheGameNames();
    // A name the game's code is known to use must be found, or the regex or the directory walk has
    // stopped working.
    EXPECT_TRUE(named.count("gfx/misc/pointer2.png"));  // the scan itself works
    const auto isListed = [&](const std::string& path) {
        // A name that starts with gfx/ has to be listed exactly as it is.
        if (path.rfind("gfx/", 0) == 0) {
            return listed.count(path) != 0;
        }
        // Any other name is a GUI skin and matches a listed gfx/gui/ path by its ending; the
        // leading "/" stops "border.png" from matching a file named like "xborder.png".
        const std::string tail = "/" + path;
        return std::any_of(listed.begin(), listed.end(), [&](const std::string& p) {
            return p.rfind("gfx/gui/", 0) == 0 && p.size() >= tail.size() &&
                   p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
        });
    };
    for (const auto& path : named) {
        EXPECT_TRUE(isListed(path)) << path << " is loaded by the game but not in art/manifest.txt";
    }
}

// Each damaged text must throw an error that contains the expected reason and points at a place in
// manifest.txt.
TEST(ArtManifest, DamagedLinesAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"gfx/a.png 10 10 10 10\n", "expected"},
        {"gfx/a.png 100 10 10 10 3 svg a.svg\n", "do not fill"},
        {"gfx/a.png 30 10 10 10 4 svg a.svg\n", "do not fill"},
        {"gfx/a.png 30 10 0 10 3 svg a.svg\n", "positive"},
        {"../a.png 10 10 10 10 1 svg a.svg\n", "inside"},
        {"gfx/a.png 10 10 10 10 1 svg /etc/a.svg\n", "inside"},
        {"gfx/a.png 10 10 10 10 1 svg a.svg\ngfx/a.png 10 10 10 10 1 svg a.svg\n", "twice"},
    };
    const std::string dir = MakeTempDir("manifest");
    for (const auto& c : cases) {
        const std::string file = dir + "/manifest.txt";
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // ReadArtManifest reads the file; the "# comment" line in front must be skipped.
        std::ofstream(file) << "# comment\n" << c.text;
        try {
            ReadArtManifest(file);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("manifest.txt:"), std::string::npos);
        }
    }
    // Words after the source file are kept as args, and the text after # is dropped as a comment.
    std::ofstream(dir + "/manifest.txt") << "gfx/a.png 30 20 10 10 5 cells a.svg 3 # wraps\n";
    const auto entries = ReadArtManifest(dir + "/manifest.txt");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].args, std::vector<std::string>{"3"});
}

TEST(ArtManifest, ArtgenMakesTheSameBytesEveryTime) {
    const std::string dir = MakeTempDir("artgen");
    const char* sample[] = {"gfx/ingame/tiles.png",
                            "gfx/ingame/coins.png",
                            "gfx/ingame/monkey.png",
                            "gfx/achievements/a3.png",
                            "gfx/gui/requester/requester.png",
                            "gfx/ingame/skull.png"};
    std::string only;
    for (const char* path : sample) {
        // Each sampled path is passed as its own --only option, so artgen makes only these files.
        only += std::string(" --only ") + path;
    }
    // Two separate output folders from the same command must end up holding identical bytes.
    for (const char* run : {"/one", "/two"}) {
        const TRun artgen =
            RunCommand(ShellQuote(BILGEWIND_ARTGEN_BINARY) + only + " " + ShellQuote(dir + run));
        // On failure the message shows artgen's output.
        ASSERT_EQ(artgen.code, 0) << artgen.out;
    }
    for (const char* path : sample) {
        SCOPED_TRACE(path);
        const std::string one = ReadAll(dir + "/one/" + path);
        EXPECT_FALSE(one.empty());
        EXPECT_EQ(one, ReadAll(dir + "/two/" + path));
        // Equality with the game root shows the build produced these files with the same
        // generator.
        EXPECT_EQ(one, ReadAll(kRoot + "/" + path));  // and the build made the same
    }
}

// The map's trail runs under every marker: at each marker's centre the picture shows the
// trail's sand band or its dashes, never sea or grass.
TEST(ArtManifest, EveryMapMarkerSitsOnTheTrail) {
    // Pixel coordinates of the marker centres in gfx/map/bg.png, each checked on its own.
    const int places[][2] = {
        {170, 400}, {201, 395}, {228, 381}, {259, 385}, {275, 358}, {266, 328}, {235, 333},
        {202, 331}, {170, 332}, {138, 327}, {105, 321}, {73, 308},  {62, 278},  {83, 255},
        {114, 258}, {144, 265}, {176, 269}, {206, 274}, {237, 276}, {269, 275}, {298, 265},
        {323, 246}, {319, 214}, {286, 213}, {253, 211}, {222, 204}, {194, 188}, {173, 163},
        {176, 131}, {200, 112}, {230, 97},  {262, 98},  {293, 105}, {319, 121}, {344, 140},
        {372, 157}, {404, 159}, {428, 139}, {452, 117}, {480, 103}, {510, 111}, {511, 141},
        {491, 164}, {461, 175}, {438, 197}, {439, 228}, {470, 228}, {501, 232}, {528, 249},
        {547, 274}, {559, 303}, {566, 334}, {562, 365}, {545, 390}, {524, 413}, {510, 440},
        {505, 470}, {480, 486}, {451, 475}, {437, 447}, {450, 420}, {473, 404}, {493, 382},
        {505, 355}, {508, 325}, {489, 298}, {461, 282}, {434, 270}, {403, 266}, {372, 271},
        {351, 290}, {341, 318}, {329, 354}, {317, 385}, {309, 414}, {317, 444}, {348, 439},
        {372, 423}, {391, 401}, {412, 380}, {582, 436}, {604, 417}, {623, 395}, {652, 386},
        {674, 407}, {702, 418}, {730, 410}, {741, 382}, {725, 355}, {703, 334}, {675, 324},
        {647, 314}, {630, 290}, {607, 272}, {595, 245}, {613, 221}, {641, 232}, {664, 251},
        {690, 266}, {715, 249}};
    TPixmap map;
    ASSERT_TRUE(LoadPng(kRoot + "/gfx/map/bg.png", map));
    // The band (#d8bc86) and the dashes (#8a5a30) mix along the trail's middle.
    const auto onTrail = [](const uint8_t* p) {
        // The red channel fixes where the pixel lies between the band (red 216, t = 0) and the
        // dashes (red 138, t = 1), and t is clamped to that range.
        const double t = std::clamp((216.0 - p[0]) / (216.0 - 138.0), 0.0, 1.0);
        // Green and blue are expected at the same t; for example red 177 gives t = 0.5, and so
        // green 139 and blue 91.
        const double r = 216 + (138 - 216) * t, g = 188 + (90 - 188) * t, b = 134 + (48 - 134) * t;
        // All three channels must lie within 14 of the expected colour, which lets sea or grass
        // fail even when its red happens to fit.
        return std::fabs(p[0] - r) < 14 && std::fabs(p[1] - g) < 14 && std::fabs(p[2] - b) < 14;
    };
    for (const auto& place : places) {
        EXPECT_TRUE(onTrail(map.At(place[0], place[1])))
            << "(" << place[0] << ", " << place[1] << ") is off the trail";
    }
}

}  // namespace
