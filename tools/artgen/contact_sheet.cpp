/*
 * Builds two review images of the generated art. WriteContactSheet loads each image entry's PNG
 * and checks it against the entry's size. It then lays the entries out on shelves across a
 * fixed-width sheet, one labelled box per entry with every frame over a checkerboard, and marks
 * bad pictures in red. WriteVisionSheet shows one strip's frames enlarged under each colour-vision
 * matrix side by side on a sand background, with the strip at 1:1 below. Both convert through
 * SurfaceFromPixmap and TCanvas::ToPixmap and report failure by returning false with a message on
 * stderr.
 */
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "canvas.h"
#include "mockups.h"

namespace {

constexpr int kSheetWidth = 1800;
constexpr int kMargin = 12;
// The height reserved above each picture for its label, and above each vision panel for its name.
constexpr int kLabel = 18;

// Draws 8-pixel squares; the clip cuts the last partial row and column to the rectangle.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int yy = 0; yy * 8 < h; ++yy) {
        for (int xx = 0; xx * 8 < w; ++xx) {
            const double v = (xx + yy) % 2 == 0 ? 0.62 : 0.55;
            cairo_set_source_rgb(cr, v, v * 1.02, v * 1.04);
            cairo_rectangle(cr, x + xx * 8, y + yy * 8, 8, 8);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

struct TPlaced {
    const TArtEntry* entry;
    TPixmap picture;
    bool ok;
    // ok is false when the PNG did not load or its size differs from the entry's.
    int perRow, rows, w, h;  // frames per row on the sheet, rows, drawn size
    std::string label;
};

// The sheet and the scratch canvas both use this face and size, so measured label widths match
// what is drawn.
void LabelFont(cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
}

}  // namespace

bool WriteContactSheet(const std::vector<TArtEntry>& entries, const std::string& root,
                       const std::string& file) {
    std::vector<TPlaced> placed;
    for (const auto& entry : entries) {
        if (!entry.IsImage()) {
            continue;
        }
        TPlaced p{&entry, {}, false, 1, 1, 0, 0, ""};
        // substr(4) drops the path's first four characters and throws std::out_of_range for a
        // shorter path.
        p.label = entry.path.substr(4) + "  " + std::to_string(entry.frameWidth) + "x" +
                  std::to_string(entry.frameHeight) +
                  (entry.frames > 1 ? " x" + std::to_string(entry.frames) : "");
        p.ok = LoadPng(root + "/" + entry.path, p.picture) && p.picture.width == entry.width &&
               p.picture.height == entry.height;
        // Each frame cell has a 2-pixel gap. For frameWidth 62, fw = 64 and (1800 - 24) / 64 = 27;
        // 40 frames then give 27 per row and 2 rows. The max keeps at least one per row when a
        // frame is wider than the sheet or there are no frames.
        const int fw = entry.frameWidth + 2;
        p.perRow = std::max(1, std::min(entry.frames, (kSheetWidth - 2 * kMargin) / fw));
        p.rows = (entry.frames + p.perRow - 1) / p.perRow;
        p.w = p.perRow * fw;
        p.h = p.rows * (entry.frameHeight + 2);
        placed.push_back(std::move(p));
    }
    // Shelf layout: pictures left to right, a new shelf when one does not fit.
    struct TSpot {
        int x, y;
    };
    std::vector<TSpot> spots;
    int x = kMargin, y = kMargin, shelf = 0;
    // Labels must be measured before the sheet's height is known, so a 1x1 canvas serves for
    // measuring.
    TCanvas scratch(1, 1);
    LabelFont(scratch.Cr());
    for (const auto& p : placed) {
        cairo_text_extents_t extents;
        cairo_text_extents(scratch.Cr(), p.label.c_str(), &extents);
        // A box is as wide as the larger of its frames and its label.
        const int w = std::max(p.w, int(extents.x_advance) + 4);
        // The x > kMargin test always places the first box of a shelf, even one too wide for the
        // sheet, so no shelf is left empty.
        if (x + w > kSheetWidth - kMargin && x > kMargin) {
            x = kMargin;
            // A shelf is as tall as its tallest box plus its label band and a margin.
            y += shelf + kLabel + kMargin;
            shelf = 0;
        }
        spots.push_back({x, y});
        x += w + kMargin;
        shelf = std::max(shelf, p.h);
    }
    // Adds the last shelf, which the loop opened but never closed.
    const int height = y + shelf + kLabel + kMargin;
    TCanvas sheet(kSheetWidth, height);
    cairo_t* cr = sheet.Cr();
    cairo_set_source_rgb(cr, 0.16, 0.14, 0.13);
    cairo_paint(cr);
    LabelFont(cr);
    bool allOk = true;
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& p = placed[i];
        const auto& e = *p.entry;
        const TSpot s = spots[i];
        const std::string& label = p.label;
        if (p.ok) {
            cairo_set_source_rgb(cr, 0.93, 0.89, 0.80);
        } else {
            cairo_set_source_rgb(cr, 1, 0.3, 0.25);
            allOk = false;
        }
        cairo_move_to(cr, s.x, s.y + 12);
        cairo_show_text(cr, (p.ok ? label : label + "  MISSING OR WRONG SIZE").c_str());
        if (!p.ok) {
            continue;
        }
        cairo_surface_t* image = SurfaceFromPixmap(p.picture);
        // The PNG's own frame grid can differ from the sheet's. With 5 columns in the strip and 25
        // per row on the sheet, frame 7 is read from column 2, row 1 and drawn in sheet column 7.
        const int columns = e.width / e.frameWidth;
        for (int f = 0; f < e.frames; ++f) {
            const int dx = s.x + (f % p.perRow) * (e.frameWidth + 2);
            const int dy = s.y + kLabel + (f / p.perRow) * (e.frameHeight + 2);
            Checker(cr, dx, dy, e.frameWidth, e.frameHeight);
            cairo_save(cr);
            cairo_rectangle(cr, dx, dy, e.frameWidth, e.frameHeight);
            cairo_clip(cr);
            // The offset puts frame f's top-left corner at (dx, dy), and the clip shows only that
            // frame.
            cairo_set_source_surface(cr, image, dx - (f % columns) * e.frameWidth,
                                     dy - (f / columns) * e.frameHeight);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(image);
    }
    // A failed write returns false even when every picture was fine.
    if (!SavePng(file, sheet.ToPixmap())) {
        std::cerr << "artgen: cannot write " << file << "\n";
        return false;
    }
    // The sheet is still written with the red marks, but the result reports the failure.
    if (!allOk) {
        std::cerr << "artgen: some pictures are missing or have the wrong size (marked red)\n";
    }
    return allOk;
}

namespace {

// Colour-vision simulations as plain matrices on sRGB (full-strength protanopia and
// deuteranopia after Machado, Oliveira and Fernandes 2009) and a luma greyscale.
struct TVision {
    const char* name;
    double m[9];
};
// Each matrix is row-major: output channel c is row c dotted with (r, g, b). The greyscale rows
// are identical, so all three channels get the same luma.
const TVision kVisions[] = {
    {"normal", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"greyscale", {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114}},
    {"deuteranopia",
     {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881}},
    {"protanopia",
     {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998}},
};

// Alpha is kept from the copy, and the matrix is applied to straight-alpha values. Negative
// coefficients can push a result below 0, so it is clamped, and adding 0.5 before truncation
// rounds it.
TPixmap Seen(const TPixmap& from, const TVision& vision) {
    TPixmap out = from;
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        const double r = from.pixels[i], g = from.pixels[i + 1], b = from.pixels[i + 2];
        for (int c = 0; c < 3; ++c) {
            const double v =
                vision.m[c * 3] * r + vision.m[c * 3 + 1] * g + vision.m[c * 3 + 2] * b;
            out.pixels[i + size_t(c)] = uint8_t(std::clamp(v, 0.0, 255.0) + 0.5);
        }
    }
    return out;
}

}  // namespace

bool WriteVisionSheet(const std::vector<TArtEntry>& entries, const std::string& root,
                      const std::string& picturePath, const std::string& file) {
    // The picture is found by an exact path match; an unknown path fails like an unreadable file.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const TArtEntry& e) { return e.path == picturePath; });
    TPixmap strip;
    if (found == entries.end() || !LoadPng(root + "/" + picturePath, strip)) {
        std::cerr << "artgen: cannot read " << root << "/" << picturePath << "\n";
        return false;
    }
    const TArtEntry& e = *found;
    constexpr int kZoom = 2, kColumns = 7;
    // Seven frames per row, so 25 frames need 4 rows.
    const int rows = (e.frames + kColumns - 1) / kColumns;
    const int panelW = kColumns * (e.frameWidth * kZoom + 4),
              panelH = rows * (e.frameHeight * kZoom + 4);
    const int n = int(std::size(kVisions));
    // The width holds one panel per vision with margins between. The height holds the panels, two
    // label bands, three margins and the 1:1 strip.
    TCanvas sheet(n * (panelW + kMargin) + kMargin, panelH + 2 * kLabel + kMargin * 3 + e.height);
    cairo_t* cr = sheet.Cr();
    // The board's sand behind, as the pieces are seen in play.
    cairo_set_source_rgb(cr, 0.83, 0.74, 0.56);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    for (int v = 0; v < n; ++v) {
        const TPixmap seen = Seen(strip, kVisions[v]);
        cairo_surface_t* image = SurfaceFromPixmap(seen);
        const int x0 = kMargin + v * (panelW + kMargin);
        cairo_set_source_rgb(cr, 0.2, 0.12, 0.06);
        cairo_move_to(cr, x0, kMargin + 12);
        cairo_show_text(cr, kVisions[v].name);
        // The source strip's own column count places frame f at (f % columns, f / columns),
        // independent of kColumns.
        const int columns = e.width / e.frameWidth;
        for (int f = 0; f < e.frames; ++f) {
            const int dx = x0 + (f % kColumns) * (e.frameWidth * kZoom + 4);
            const int dy = kMargin + kLabel + (f / kColumns) * (e.frameHeight * kZoom + 4);
            cairo_save(cr);
            cairo_translate(cr, dx, dy);
            // Scaling after the translate keeps the clip and the source offsets in frame pixels.
            cairo_scale(cr, kZoom, kZoom);
            cairo_rectangle(cr, 0, 0, e.frameWidth, e.frameHeight);
            cairo_clip(cr);
            cairo_set_source_surface(cr, image, -(f % columns) * e.frameWidth,
                                     -(f / columns) * e.frameHeight);
            // The filter is set after the source because it applies to the current source pattern.
            // Nearest sampling keeps each pixel a crisp 2x2 block.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(image);
    }
    // The strip itself at 1:1, as the game draws it.
    cairo_surface_t* image = SurfaceFromPixmap(strip);
    // Below the panels: y = 2 * kMargin + kLabel + panelH, matching the height reserved above.
    cairo_set_source_surface(cr, image, kMargin, kMargin * 2 + kLabel + panelH);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    if (!SavePng(file, sheet.ToPixmap())) {
        std::cerr << "artgen: cannot write " << file << "\n";
        return false;
    }
    return true;
}
