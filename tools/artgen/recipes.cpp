/*
 * MakePicture turns one manifest entry into its picture by looking up the entry's recipe name in a
 * fixed table and calling that recipe with the source path under the art directory. It then
 * rejects any result whose size differs from the manifest's width and height. The recipes defined
 * here render an SVG onto a TCanvas, optionally cut or restyle it into frames, and lay those
 * frames into a strip through PlaceFrame. PlaceFrame puts frames left to right, wrapping at the
 * strip's width.
 */
#include "recipes.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "canvas.h"

namespace {

// Renders the whole drawing scaled to exactly the entry's width and height as a single picture;
// the frame fields are not used.
TPixmap WholeDrawing(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    TCanvas canvas(entry.width, entry.height);
    svg.Render(canvas.Cr(), 0, 0, entry.width, entry.height);
    return canvas.ToPixmap();
}

// The drawing is a grid of cells, `columns` wide, each cell one frame; rendered once at the
// frame scale and cut up.
TPixmap Cells(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    // The first argument is the column count. An optional second one is the cell that frame 0
    // starts at, so with one argument the frames start at cell 0.
    const int columns = ArgAsInt(entry, 0);
    const int first = entry.args.size() > 1 ? ArgAsInt(entry, 1) : 0;
    if (columns <= 0) {
        throw std::runtime_error(entry.path + ": the cell grid needs a column count");
    }
    // The factor that makes one column exactly frameWidth pixels wide. For example, a 400-wide
    // drawing of 4 columns with frameWidth 32 gives 0.32 and a sheet 128 pixels wide; the whole
    // drawing is rendered once at that size.
    const double scale = entry.frameWidth / (svg.Width() / columns);
    const int sheetW = int(std::lround(svg.Width() * scale));
    const int sheetH = int(std::lround(svg.Height() * scale));
    TCanvas sheet(sheetW, sheetH);
    svg.Render(sheet.Cr(), 0, 0, sheetW, sheetH);
    const TPixmap cells = sheet.ToPixmap();
    TPixmap strip(entry.width, entry.height);
    for (int f = 0; f < entry.frames; ++f) {
        // Frame f takes the cell `first` places later in reading order. With 4 columns and first
        // 2, frame 3 is cell 5, at column 1 of row 1.
        const int cell = first + f;
        const int x = (cell % columns) * entry.frameWidth;
        const int y = (cell / columns) * entry.frameHeight;
        // Only the bottom edge is checked, so asking for a cell past the last row throws instead
        // of cropping outside the sheet.
        if (y + entry.frameHeight > sheetH) {
            throw std::runtime_error(entry.path + ": " + source + " has no cell " +
                                     std::to_string(cell));
        }
        PlaceFrame(strip, entry, f, Crop(cells, x, y, entry.frameWidth, entry.frameHeight));
    }
    return strip;
}

// Normal, hover (brighter) and pressed (a little darker, sunk by a pixel).
TPixmap States(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    TCanvas canvas(entry.frameWidth, entry.frameHeight);
    svg.Render(canvas.Cr(), 0, 0, entry.frameWidth, entry.frameHeight);
    const TPixmap normal = canvas.ToPixmap();
    TPixmap strip(entry.width, entry.height);
    // Frame f takes look f % 3, so frames 0, 1 and 2 are normal, hover and pressed. A fourth frame
    // would repeat the normal look.
    const TPixmap looks[3] = {normal, Lightened(normal, 0.18f),
                              Shifted(Lightened(normal, -0.1f), 0, 1)};
    for (int f = 0; f < entry.frames; ++f) {
        PlaceFrame(strip, entry, f, looks[f % 3]);
    }
    return strip;
}

// Left cap, middle and right cap, then the same three lit for hovering.
TPixmap EditorButton(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    // The drawing is rendered three frames wide, so the left cap, middle and right cap come from
    // one drawing and are then cropped apart.
    TCanvas canvas(entry.frameWidth * 3, entry.frameHeight);
    svg.Render(canvas.Cr(), 0, 0, entry.frameWidth * 3, entry.frameHeight);
    const TPixmap three = canvas.ToPixmap();
    TPixmap strip(entry.width, entry.height);
    for (int f = 0; f < entry.frames; ++f) {
        const TPixmap cell =
            Crop(three, (f % 3) * entry.frameWidth, 0, entry.frameWidth, entry.frameHeight);
        // Frames 0 to 2 are the plain cells. Later frames reuse cell f % 3, lightened by 0.2,
        // which gives the hover set.
        PlaceFrame(strip, entry, f, f < 3 ? cell : Lightened(cell, 0.2f));
    }
    return strip;
}

}  // namespace

// Throws if the argument is missing, giving its 1-based position. std::stoi failures, whether
// invalid or out of range, are rethrown as runtime_error naming the text. std::stoi reads a
// leading number, so "12px" yields 12.
int ArgAsInt(const TArtEntry& entry, size_t index) {
    if (index >= entry.args.size()) {
        throw std::runtime_error(entry.path + ": recipe " + entry.recipe + " needs argument " +
                                 std::to_string(index + 1));
    }
    try {
        return std::stoi(entry.args[index]);
    } catch (const std::exception&) {
        throw std::runtime_error(entry.path + ": argument " + entry.args[index] +
                                 " is not a number");
    }
}

void PlaceFrame(TPixmap& strip, const TArtEntry& entry, int frame, const TPixmap& picture) {
    // The number of frames per row of the strip. For example, width 96 and frameWidth 32 give 3
    // columns, so frame 4 lands at x 32 in the second row.
    const int columns = entry.width / entry.frameWidth;
    Blit(strip, picture, (frame % columns) * entry.frameWidth,
         (frame / columns) * entry.frameHeight);
}

TPixmap MakePicture(const TArtEntry& entry, const std::string& artDir) {
    using TRecipe = std::function<TPixmap(const TArtEntry&, const std::string&)>;
    // The table is built once, on the first call, and maps each manifest recipe name to its
    // function.
    static const std::map<std::string, TRecipe> recipes = {
        {"svg", WholeDrawing},
        {"cells", Cells},
        {"states", States},
        {"editorbutton", EditorButton},
        {"wedge", MakeWedge},
        {"captain", MakeCaptain},
        {"monkey", MakeMonkey},
        {"coin", MakeCoin},
        {"transporter", MakeTransporter},
        {"sparks", MakeSparks},
        {"explosion", MakeExplosion},
        {"arrows", MakeArrows},
    };
    const auto found = recipes.find(entry.recipe);
    if (found == recipes.end()) {
        throw std::runtime_error(entry.path + ": unknown recipe " + entry.recipe);
    }
    TPixmap picture = found->second(entry, artDir + "/" + entry.source);
    // The manifest's size is binding, because the strip's frame layout in PlaceFrame is derived
    // from it; a recipe that makes any other size fails the entry.
    if (picture.width != entry.width || picture.height != entry.height) {
        throw std::runtime_error(entry.path + ": made " + std::to_string(picture.width) + " x " +
                                 std::to_string(picture.height) + ", the manifest says " +
                                 std::to_string(entry.width) + " x " +
                                 std::to_string(entry.height));
    }
    return picture;
}
