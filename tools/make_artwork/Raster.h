#pragma once

#include <vector>

#include "Rgb.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace corvane::artwork {

// A cairo ARGB32 image of a fixed size that a drawing paints into and a file writer reads back.
// It starts fully transparent. Reading a pixel outside the image returns transparent black.
class Raster {
public:
    Raster(int width, int height);
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    ~Raster();

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The drawing context of the image, owned by the raster and valid for its whole life.
    cairo_t* Context() const { return context_; }

    // The pixel's coverage, 0 (transparent) to 255 (opaque).
    std::uint8_t Alpha(int x, int y) const;
    // The pixel's colour as if it were laid over `background`; an opaque pixel ignores it.
    Rgb Over(int x, int y, Rgb background) const;
    // The pixel's own colour without its coverage (black when it is fully transparent), which is
    // what a 1-bit icon mask shows at an anti-aliased edge that it keeps.
    Rgb Unpremultiplied(int x, int y) const;
    // Every pixel laid over `background`, row by row from the top.
    std::vector<Rgb> AllOver(Rgb background) const;

private:
    // The premultiplied bytes of one pixel after the pending drawing was flushed.
    std::uint32_t Word(int x, int y) const;

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* context_;
};

} // namespace corvane::artwork
