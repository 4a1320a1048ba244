// bilgewind-tool level render: a level drawn by the board itself with the game's own art,
// headless, for designers and reviews. Coins, hidden in play, show faintly.
#include <iostream>
#include <string>
#include <vector>

#include "app/game_root.h"
#include "app/util_string.h"
#include "board_view/board_view.h"
#include "commands.h"
#include "level_files/level_set_files.h"
#include "platform/image.h"
#include "platform/sdl_platform.h"
#include "rules/board_world.h"
#include "rules/level.h"
#include "rules/level_set_file.h"

namespace {
int Fail(const std::string& message, int code = 1) {
    std::cerr << "bilgewind-tool: " << message << "\n";
    return code;
}

// The board and a margin of the screen around it.
constexpr int CROP_X = TTile::PLAYFIELD_OFFSET_X - 12;
constexpr int CROP_Y = TTile::PLAYFIELD_OFFSET_Y - 12;
// The board's ten cells plus a 12-pixel margin on each side, matching the 12 taken off the offsets
// above.
constexpr int CROP_SIZE = 10 * TTile::CELL_WIDTH + 24;
}  // namespace

int RunLevelRender(const std::vector<std::string>& args) {
    const char* usage = "usage: level render FILE.cbl INDEX -o PNG [--root DIR] [--full]";
    int index = 0;
    // The positions are fixed: FILE at 0, INDEX at 1, the literal -o at 2 and the PNG path at 3.
    // Only options from position 4 on are scanned.
    if (args.size() < 4 || !TUtilString::ParseInt(args[1], index) || args[2] != "-o") {
        return Fail(usage, 2);
    }
    std::string rootArg;
    bool full = false;
    for (size_t n = 4; n < args.size(); ++n) {
        if (args[n] == "--root" && n + 1 < args.size()) {
            rootArg = args[++n];
        } else if (args[n] == "--full") {
            full = true;
        } else {
            return Fail(usage, 2);
        }
    }
    const std::string root = FindGameRoot(rootArg, "/proc/self/exe");
    // An empty --root leaves the search entirely to FindGameRoot; if it finds nothing, the command
    // stops before any display opens.
    if (root.empty()) {
        return Fail("cannot find the game folder (give --root DIR)");
    }
    TTile::Init();
    TLevelSetContents contents;
    const TLevelSetStatus status = ReadLevelSet(args[0], contents);
    // The world is switched out of editor mode before the status is checked, whenever ReadLevelSet
    // filled it.
    if (contents.world) {
        contents.world->editorMode = false;  // drawn as in play, teleporters turning
    }
    // Only a file that cannot be opened stops here; any other status goes on to the index check.
    if (status == LEVEL_SET_CANNOT_OPEN) {
        return Fail("cannot read " + args[0]);
    }
    if (index < 0 || index >= int(contents.levels.size())) {
        return Fail("level " + args[1] + " is not in the set (" +
                    std::to_string(contents.levels.size()) + " levels)");
    }
    TPlatform& platform = InstallSdlPlatform(true);
    if (!platform.OpenDisplay(800, 600, false)) {
        return Fail("cannot open the headless display");
    }
    const auto tiles =
        platform.LoadAnimImage(root + "/gfx/ingame/tiles.png", 36, 36, 0, TTile::NO_TILES);
    // Without the tiles the board cannot be drawn, so this image is required. The background,
    // frame, teleporter and coin images are optional.
    if (!tiles) {
        return Fail("cannot load " + root + "/gfx/ingame/tiles.png");
    }
    const auto background = platform.LoadImage(root + "/gfx/background/bg001.png");
    const auto frameImage = platform.LoadImage(root + "/gfx/ingame/interface.png");
    // Images loaded while this is on are handled at their centre, so the teleporter and coin
    // positions below are centres. It is turned off again for anything loaded afterwards.
    platform.AutoMidHandle(true);
    const auto teleporter =
        platform.LoadAnimImage(root + "/gfx/ingame/transporter.png", 48, 48, 0, 32);
    const auto coins = platform.LoadAnimImage(root + "/gfx/ingame/coins.png", 39, 39, 0, 32);
    platform.AutoMidHandle(false);

    TLevel& level = *contents.levels[size_t(index)];
    TBoardView view;
    view.SetTilesImage(tiles);
    view.SetTeleporterImage(teleporter);
    view.Attach(level);
    platform.SetClsColor(0, 0, 0);
    platform.Cls();
    // Drawing order sets the layering: background, then interface frame, then board, then coins on
    // top.
    if (background) {
        platform.DrawImage(*background, 0, 0);
    }
    if (frameImage) {
        platform.DrawImage(*frameImage, 0, 0);
    }
    view.Render(level, nullptr);
    if (coins) {
        platform.SetAlpha(0.55f);
        platform.SetScale(0.6f, 0.6f);
        for (int x = 0; x < TLevel::WIDTH; ++x) {
            for (int y = 0; y < TLevel::HEIGHT; ++y) {
                // For cell 0,0 the coin's centre lands at 75,150, and each further cell moves it
                // 38 pixels.
                if (level.GetId(TLevel::LAYER_COINS, x, y) == TTile::COIN) {
                    platform.DrawImage(*coins, float(x * 38 + 47 + 28), float(y * 38 + 122 + 28));
                }
            }
        }
        // Scale and alpha are put back so nothing drawn later inherits the faint, shrunken state.
        platform.SetScale(1, 1);
        platform.SetAlpha(1);
    }
    const TPixmap frame = platform.GrabFrame();
    TPixmap out = frame;
    // Without --full, a CROP_SIZE square of 4-byte pixels is copied out of the grabbed frame,
    // starting at CROP_X, CROP_Y.
    if (!full) {
        out = TPixmap(CROP_SIZE, CROP_SIZE);
        for (int y = 0; y < CROP_SIZE; ++y) {
            for (int x = 0; x < CROP_SIZE; ++x) {
                const uint8_t* from = frame.At(CROP_X + x, CROP_Y + y);
                std::copy(from, from + 4, out.At(x, y));
            }
        }
    }
    contents.levels.clear();
    if (!SavePng(args[3], out)) {
        return Fail("cannot write " + args[3]);
    }
    return 0;
}
