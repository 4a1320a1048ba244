/*
 * Wraps librsvg documents and cairo ARGB32 surfaces, and converts between cairo's premultiplied
 * pixels and straight-alpha RGBA pixmaps. TSvg reads its document size once in the constructor,
 * and each render call maps that box onto a viewport under the caller's current transform; every
 * failure throws std::runtime_error. TCanvas owns one surface and its context: pictures leave
 * through ToPixmap and come in through Paste, which goes through SurfaceFromPixmap. Crop, Blit,
 * Lightened and Shifted work on pixmaps alone, and Shifted is built on Crop.
 */
#include "canvas.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

TSvg::TSvg(const std::string& file) : path(file) {
    GError* error = nullptr;
    handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (handle == nullptr) {
        const std::string why = error != nullptr ? error->message : "unreadable";
        if (error != nullptr) {
            g_error_free(error);
        }
        throw std::runtime_error("cannot read " + file + ": " + why);
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                         &viewBox);
    // The size is in document units, and a viewBox wins over the width and height attributes. If
    // neither is present, both stay at the header's 0 and the check below throws.
    if (hasViewBox) {
        width = viewBox.width;
        height = viewBox.height;
    } else if (hasWidth && hasHeight) {
        width = w.length;
        height = h.length;
    }
    if (width <= 0 || height <= 0) {
        // A constructor that throws never reaches the destructor, so the handle must be released
        // here or it would leak.
        g_object_unref(handle);
        throw std::runtime_error(file + " has no size (give it a viewBox)");
    }
}

TSvg::~TSvg() {
    g_object_unref(handle);
}

bool TSvg::Has(const std::string& id) const {
    // librsvg looks elements up by a fragment reference, hence the leading "#".
    return rsvg_handle_has_sub(handle, ("#" + id).c_str()) != FALSE;
}

void TSvg::Render(cairo_t* cr, double x, double y, double w, double h) const {
    const RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        const std::string why = error != nullptr ? error->message : "";
        if (error != nullptr) {
            g_error_free(error);
        }
        throw std::runtime_error("cannot render " + path + ": " + why);
    }
}

void TSvg::RenderLayer(cairo_t* cr, const std::string& id, double x, double y, double w,
                       double h) const {
    // Checking first gives a missing id its own message naming the element, rather than a bare
    // render failure.
    if (!Has(id)) {
        throw std::runtime_error(path + " has no element #" + id);
    }
    const RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_layer(handle, cr, ("#" + id).c_str(), &viewport, &error)) {
        const std::string why = error != nullptr ? error->message : "";
        if (error != nullptr) {
            g_error_free(error);
        }
        throw std::runtime_error("cannot render #" + id + " of " + path + ": " + why);
    }
}

void TSvg::RenderLayer(cairo_t* cr, const std::string& id, double scale) const {
    // Uses the whole document box as the viewport, scaled from the origin, so the element lands
    // where it sits in the document. At scale 2 a 100x50 document maps onto (0, 0, 200, 100).
    RenderLayer(cr, id, 0, 0, width * scale, height * scale);
}

TCanvas::TCanvas(int w, int h)
    : width(w),
      height(h),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr(cairo_create(surface)) {}

TCanvas::~TCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TPixmap TCanvas::ToPixmap() const {
    // Pending drawing must be flushed before the raw bytes are read.
    cairo_surface_flush(surface);
    TPixmap out(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which can be more than width * 4. Each pixel is one
        // native-endian word with alpha in the top byte, then red, green and blue.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const int a = int(p >> 24);
            uint8_t* px = out.At(x, y);
            px[3] = uint8_t(a);
            // With zero alpha there is no colour to recover, and skipping also avoids dividing by
            // zero.
            if (a == 0) {
                px[0] = px[1] = px[2] = 0;
                continue;
            }
            // Undoes premultiplication with rounding: for a = 128 and c = 64, (16320 + 64) / 128 =
            // 128. The min guards against a channel above its alpha.
            const auto unmul = [a](uint32_t c) {
                return uint8_t(std::min(255u, (c * 255 + a / 2) / a));
            };
            px[0] = unmul((p >> 16) & 255);
            px[1] = unmul((p >> 8) & 255);
            px[2] = unmul(p & 255);
        }
    }
    return out;
}

cairo_surface_t* SurfaceFromPixmap(const TPixmap& pixmap) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixmap.width, pixmap.height);
    // The flush must come before the data is written directly, and mark_dirty afterwards tells
    // cairo the bytes changed behind its back.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixmap.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < pixmap.width; ++x) {
            const uint8_t* px = pixmap.At(x, y);
            const uint32_t a = px[3];
            // Premultiplies with rounding: for c = 255 and a = 128, (32640 + 127) / 255 = 128.
            const auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (mul(px[0]) << 16) | (mul(px[1]) << 8) | mul(px[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

void TCanvas::Paste(const TPixmap& pixmap, int x, int y) {
    cairo_surface_t* source = SurfaceFromPixmap(pixmap);
    cairo_save(cr);
    // SOURCE replaces the pixels rather than blending, so transparent parts of the pixmap clear
    // what was under them. The rectangle keeps that replacement to the pixmap's own area.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, x, y);
    cairo_rectangle(cr, x, y, pixmap.width, pixmap.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

TPixmap Crop(const TPixmap& from, int x0, int y0, int w, int h) {
    TPixmap out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            // Reads outside `from` are skipped, leaving that output pixel as the new pixmap starts
            // it.
            if (sx >= 0 && sy >= 0 && sx < from.width && sy < from.height) {
                std::copy_n(from.At(sx, sy), 4, out.At(x, y));
            }
        }
    }
    return out;
}

void Blit(TPixmap& into, const TPixmap& what, int x0, int y0) {
    for (int y = 0; y < what.height; ++y) {
        for (int x = 0; x < what.width; ++x) {
            const int dx = x0 + x, dy = y0 + y;
            // Writes are clipped to `into`, so `what` may hang over any edge.
            if (dx >= 0 && dy >= 0 && dx < into.width && dy < into.height) {
                std::copy_n(what.At(x, y), 4, into.At(dx, dy));
            }
        }
    }
}

TPixmap Lightened(const TPixmap& from, float amount) {
    TPixmap out = from;
    // Blends each colour toward the target by |amount|: amount 0.5 takes 100 to 100 + 155 * 0.5 =
    // 177.5, which rounds to 178.
    const float target = amount > 0 ? 255.0f : 0.0f;
    const float t = std::fabs(amount);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const float v = float(out.pixels[i + c]);
            out.pixels[i + c] = uint8_t(std::lround(v + (target - v) * t));
        }
    }
    return out;
}

TPixmap Shifted(const TPixmap& from, int dx, int dy) {
    // Output (x, y) reads from (x - dx, y - dy), so the content moves by (dx, dy). With dx = 3,
    // column 3 gets the old column 0, and the uncovered edge reads out of range.
    return Crop(from, -dx, -dy, from.width, from.height);
}
