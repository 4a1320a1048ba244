// The parametric pictures: animation strips composed from the named parts of one drawing,
// moved, turned and faded frame by frame, and the amulet's wedges cut from one inlay.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "canvas.h"
#include "recipes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double degrees) {
    return degrees * kPi / 180.0;
}

// Draws every frame on a fresh frame-sized canvas whose user space is the drawing's own
// (the drawing's box scaled onto the frame).
TPixmap Animate(const TArtEntry& entry, const TSvg& svg,
                const std::function<void(cairo_t*, int frame, double scale)>& draw) {
    TPixmap strip(entry.width, entry.height);
    const double scale = entry.frameWidth / svg.Width();
    for (int f = 0; f < entry.frames; ++f) {
        TCanvas canvas(entry.frameWidth, entry.frameHeight);
        cairo_scale(canvas.Cr(), scale, scale);
        draw(canvas.Cr(), f, scale);
        PlaceFrame(strip, entry, f, canvas.ToPixmap());
    }
    return strip;
}

// One element rendered upright into its own surface, twice as fine as the frame needs:
// librsvg refuses some turned transforms, and cairo turns a finished picture cleanly.
class TLayer {
  public:
    TLayer(const TSvg& svg, const std::string& id, double scale) : fine(scale * 2) {
        const int w = int(std::ceil(svg.Width() * fine)), h = int(std::ceil(svg.Height() * fine));
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        svg.RenderLayer(cr, id, fine);
        cairo_destroy(cr);
    }
    ~TLayer() { cairo_surface_destroy(surface); }
    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    // Paints the layer in the drawing's own units under the current transform.
    void Paint(cairo_t* cr, double alpha) const {
        cairo_save(cr);
        cairo_scale(cr, 1 / fine, 1 / fine);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }

  private:
    double fine;
    cairo_surface_t* surface;
};

// The frame scale in effect (the drawing's units to pixels).
double CurrentScale(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return std::sqrt(m.xx * m.xx + m.yx * m.yx);
}

// One part, turned by `degrees` about the pivot (px, py) and moved by (dx, dy), at `alpha`.
void Part(cairo_t* cr, const TSvg& svg, const std::string& id, double px, double py, double degrees,
          double dx = 0, double dy = 0, double alpha = 1) {
    const TLayer layer(svg, id, CurrentScale(cr));
    cairo_save(cr);
    cairo_translate(cr, px + dx, py + dy);
    cairo_rotate(cr, Rad(degrees));
    cairo_translate(cr, -px, -py);
    layer.Paint(cr, alpha);
    cairo_restore(cr);
}

// A part scaled by (sx, sy) about (cx, cy), turned by `degrees`.
void ScaledPart(cairo_t* cr, const TSvg& svg, const std::string& id, double cx, double cy,
                double sx, double sy, double alpha = 1, double degrees = 0) {
    const TLayer layer(svg, id, CurrentScale(cr) * std::max({std::fabs(sx), std::fabs(sy), 0.05}));
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, Rad(degrees));
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, -cx, -cy);
    layer.Paint(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

// The captain talks: a mouth shape for each frame, a blink in the middle, a small nod.
// Frame 0 (and the last) has the mouth closed: it is what shows while he is silent.
TPixmap MakeCaptain(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    static const int mouths[25] = {0, 1, 2, 3, 2, 1, 4, 2, 3, 1, 0, 1, 3,
                                   2, 4, 1, 2, 3, 2, 1, 4, 2, 1, 1, 0};
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        const double nod = f == 0 || f == 24 ? 0 : std::sin(f * 2 * kPi / 24) * 1.6;
        const double w = svg.Width(), h = svg.Height();
        Part(cr, svg, "body", w / 2, h, nod * 0.6);
        Part(cr, svg, "head", w / 2, h * 0.8, nod, 0, -std::fabs(nod) * 0.3);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h * 0.8);
        cairo_rotate(cr, Rad(nod));
        cairo_translate(cr, -w / 2, -h * 0.8 - std::fabs(nod) * 0.3);
        svg.RenderLayer(cr, "mouth-" + std::to_string(mouths[f]));
        svg.RenderLayer(cr, "mustache");
        svg.RenderLayer(cr, f >= 11 && f <= 12 ? "eyes-closed" : "eyes-open");
        svg.RenderLayer(cr, "hat");
        cairo_restore(cr);
    });
}

// The monkey runs toward the player, so the run reads the same whichever way it goes:
// legs and arms swing in opposite pairs, the body bobs on each step; in the last five
// frames (when the game lets it throw) the right arm swings up over its head.
TPixmap MakeMonkey(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    // Pivots in the drawing's units (hips, shoulders, tail root), read off monkey.svg.
    const double w = svg.Width();
    const double s = w / 90.0;
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        const double phase = f * 2 * kPi / 10;  // two strides per loop
        const double swing = std::sin(phase);
        const double bob = -std::fabs(std::cos(phase)) * 5 * s;
        const bool throwing = f >= 15;
        const double throwAngle = throwing ? -150 + (f - 15) * 30 : 0;
        Part(cr, svg, "tail", 52 * s, 92 * s, 12 * swing, 0, bob);
        Part(cr, svg, "leg-left", 36 * s, 96 * s, 28 * swing, 0,
             bob * 0.5 + (swing > 0 ? -4 * s * swing : 0));
        Part(cr, svg, "leg-right", 54 * s, 96 * s, 28 * swing, 0,
             bob * 0.5 + (swing < 0 ? 4 * s * swing : 0));
        Part(cr, svg, "arm-left", 30 * s, 62 * s, -35 * swing, 0, bob);
        Part(cr, svg, "body", 45 * s, 100 * s, 3 * swing, 0, bob);
        Part(cr, svg, "head", 45 * s, 58 * s, 4 * swing, 0, bob);
        Part(cr, svg, "arm-right", 60 * s, 62 * s, throwing ? throwAngle : 35 * swing, 0, bob);
    });
}

// The coin turns about its upright axis: the face squeezes with the cosine of the angle,
// the rim shows as a band beside it.
TPixmap MakeCoin(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    const double cx = svg.Width() / 2, cy = svg.Height() / 2;
    return Animate(entry, svg, [&](cairo_t* cr, int f, double scale) {
        const double angle = f * 2 * kPi / entry.frames;
        const double c = std::cos(angle), sn = std::sin(angle);
        const double thickness = 3.2 / scale;
        const int steps = 8;
        for (int i = steps; i >= 0; --i) {
            const double off = sn * thickness * i / steps;
            cairo_save(cr);
            cairo_translate(cr, off, 0);
            ScaledPart(cr, svg, "rim", cx, cy, std::max(std::fabs(c), 0.06), 1);
            cairo_restore(cr);
        }
        ScaledPart(cr, svg, c >= 0 ? "face" : "back", cx, cy, std::max(std::fabs(c), 0.02), 1,
                   std::fabs(c) < 0.1 ? 0 : 1);
        if (svg.Has("shine")) {
            const double glint = std::pow(std::max(0.0, std::cos(angle - 0.6)), 8);
            ScaledPart(cr, svg, "shine", cx, cy, std::max(std::fabs(c), 0.06), 1, glint);
        }
    });
}

// The teleporter's swirl turns once per loop over its resting ring; the glow breathes.
TPixmap MakeTransporter(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    const double cx = svg.Width() / 2, cy = svg.Height() / 2;
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        const double t = double(f) / entry.frames;
        ScaledPart(cr, svg, "glow", cx, cy, 1, 1, 0.55 + 0.45 * std::sin(t * 4 * kPi));
        svg.RenderLayer(cr, "ring");
        Part(cr, svg, "swirl", cx, cy, t * 360);
        Part(cr, svg, "swirl-inner", cx, cy, -t * 720 / 3.0);
    });
}

// Sparks twinkle round the flying tile: ten stars on two circles, each flaring in turn.
TPixmap MakeSparks(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    const double cx = svg.Width() / 2, cy = svg.Height() / 2;
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        const double t = double(f) / entry.frames;
        ScaledPart(cr, svg, "core", cx, cy, 1, 1, 0.6 + 0.4 * std::cos(t * 2 * kPi));
        for (int i = 0; i < 10; ++i) {
            const double orbit = (i % 2 == 0 ? 0.30 : 0.19) * svg.Width();
            const double a = Rad(i * 36 + t * 90 * (i % 2 == 0 ? 1 : -1));
            const double flare = 0.5 + 0.5 * std::sin(2 * kPi * (t * 2 + i * 0.3));
            const double x = cx + std::cos(a) * orbit, y = cy + std::sin(a) * orbit;
            cairo_save(cr);
            cairo_translate(cr, x - cx, y - cy);
            ScaledPart(cr, svg, "star", cx, cy, 0.35 + 0.65 * flare, 0.35 + 0.65 * flare,
                       0.3 + 0.7 * flare, i * 20 + t * 180);
            cairo_restore(cr);
        }
    });
}

// A cartoon puff: a flash, a cloud that swells and thins out, bits flying away. It is drawn
// in whites and greys because the game tints each explosion with a colour of its own.
TPixmap MakeExplosion(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    const double cx = svg.Width() / 2, cy = svg.Height() / 2;
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        const double t = double(f) / (entry.frames - 1);
        if (t < 0.3) {
            const double k = t / 0.3;
            ScaledPart(cr, svg, "flash", cx, cy, 0.4 + 0.9 * k, 0.4 + 0.9 * k, 1 - k, k * 30);
        }
        const double grow = 0.3 + 0.75 * (1 - std::pow(1 - t, 2.5));
        // The last frame keeps a faint wisp rather than nothing.
        const double fade = t < 0.45 ? 1 : 1 - (t - 0.45) / 0.6;
        ScaledPart(cr, svg, "puff", cx, cy, grow, grow, fade, t * 40);
        for (int i = 0; i < 8; ++i) {
            const double a = Rad(i * 45 + 20);
            const double d = (0.12 + 0.34 * t) * svg.Width();
            cairo_save(cr);
            cairo_translate(cr, std::cos(a) * d, std::sin(a) * d + t * t * 10);
            ScaledPart(cr, svg, "bit", cx, cy, 1 - 0.6 * t, 1 - 0.6 * t, fade, i * 40 + t * 200);
            cairo_restore(cr);
        }
    });
}

// One arrow, pointing right in the drawing; frames 0 left, 1 up, 2 right, 3 down.
TPixmap MakeArrows(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    static const double turns[4] = {180, -90, 0, 90};
    return Animate(entry, svg, [&](cairo_t* cr, int f, double) {
        Part(cr, svg, "arrow", svg.Width() / 2, svg.Height() / 2, turns[f % 4]);
    });
}

// Piece k of the amulet: the annular sector k (45 degrees, clockwise from the top) of one
// inlay drawn in screen coordinates, cut out so that the picture's centre is (cx, cy).
TPixmap MakeWedge(const TArtEntry& entry, const std::string& source) {
    const TSvg svg(source);
    const int k = ArgAsInt(entry, 0);
    const int cx = ArgAsInt(entry, 1), cy = ArgAsInt(entry, 2);
    constexpr double centreX = 400, centreY = 300, inner = 30, outer = 286;
    TCanvas canvas(entry.width, entry.height);
    cairo_t* cr = canvas.Cr();
    cairo_translate(cr, -(cx - entry.width / 2), -(cy - entry.height / 2));
    // Cairo measures angles from +x, clockwise on screen; the pieces from the top.
    const double a0 = Rad(k * 45 - 22.5 - 90), a1 = Rad(k * 45 + 22.5 - 90);
    cairo_new_path(cr);
    cairo_arc(cr, centreX, centreY, outer, a0, a1);
    cairo_arc_negative(cr, centreX, centreY, inner, a1, a0);
    cairo_close_path(cr);
    cairo_clip(cr);
    svg.Render(cr, 0, 0, svg.Width(), svg.Height());
    return canvas.ToPixmap();
}
