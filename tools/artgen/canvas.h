// Drawing surfaces and SVG documents for the art generator: cairo underneath, the game's
// own RGBA pixmaps on the way out.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "platform/image.h"

struct _RsvgHandle;

// One SVG document, loaded once; renders as a whole or one element (a layer) at a time, in
// document coordinates.
class TSvg {
  public:
    explicit TSvg(const std::string& path);  // throws std::runtime_error naming the file
    ~TSvg();
    TSvg(const TSvg&) = delete;
    TSvg& operator=(const TSvg&) = delete;

    double Width() const { return width; }
    double Height() const { return height; }
    const std::string& Path() const { return path; }
    bool Has(const std::string& id) const;
    // The whole document with its box mapped onto (x, y, w, h) of the current transform.
    void Render(cairo_t* cr, double x, double y, double w, double h) const;
    // Only the element "#id" (with what it inherits), placed as in the whole document.
    void RenderLayer(cairo_t* cr, const std::string& id, double x, double y, double w,
                     double h) const;
    // The element "#id" at document scale `scale`, with the document's origin at (0, 0).
    void RenderLayer(cairo_t* cr, const std::string& id, double scale = 1) const;

  private:
    std::string path;
    _RsvgHandle* handle = nullptr;
    double width = 0, height = 0;
};

// An ARGB32 cairo surface with its context.
class TCanvas {
  public:
    TCanvas(int width, int height);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    cairo_t* Cr() const { return cr; }
    cairo_surface_t* Surface() const { return surface; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Straight-alpha RGBA, as the game's PNG loader gives it.
    TPixmap ToPixmap() const;
    void Paste(const TPixmap& pixmap, int x, int y);  // replaces the pixels under it

  private:
    int width, height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// A pixmap as a cairo surface (premultiplied); the caller destroys it.
cairo_surface_t* SurfaceFromPixmap(const TPixmap& pixmap);

// Copies the rectangle (x, y, w, h) of `from` (out of range reads as transparent).
TPixmap Crop(const TPixmap& from, int x, int y, int w, int h);
// Places `what` into `into` at (x, y), replacing the pixels.
void Blit(TPixmap& into, const TPixmap& what, int x, int y);
// Colours moved toward white (amount > 0) or black (amount < 0); alpha untouched.
TPixmap Lightened(const TPixmap& from, float amount);
// The picture moved by (dx, dy) inside the same frame.
TPixmap Shifted(const TPixmap& from, int dx, int dy);
