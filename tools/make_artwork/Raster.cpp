/*
 * Owns a cairo image with its context and turns stored pixels into plain colours. Word does the
 * reading from pixel memory; Alpha, Over and Unpremultiplied pick channels out of its result by
 * shift. ARGB32 keeps alpha in the top byte and colours already multiplied by it, which is why the
 * two colour readers need arithmetic.
 */
#include "Raster.h"

#include <cairo.h>

#include <stdexcept>

namespace corvane::artwork {

namespace {

std::uint8_t Channel(std::uint32_t word, int shift) { return static_cast<std::uint8_t>((word >> shift) & 0xFF); }

// Blends a premultiplied channel over a background channel, rounding to the nearest value.
std::uint8_t Blend(std::uint8_t premultiplied, std::uint8_t alpha, std::uint8_t background)
{
    // Premultiplied 100, alpha 128 and background 240 give 25500 + 30480 = 55980, which rounds to
    // 220. A premultiplied channel does not exceed its alpha, so the result stays within 255.
    const int value = premultiplied * 255 + background * (255 - alpha);
    return static_cast<std::uint8_t>((value + 127) / 255);
}

} // namespace

Raster::Raster(int width, int height)
    : width_(width)
    , height_(height)
    , surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
    , context_(cairo_create(surface_))
{
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || cairo_status(context_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when a constructor throws, so both handles are released
        // here.
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot create a drawing surface");
    }
}

Raster::~Raster()
{
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

std::uint32_t Raster::Word(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    // Cairo may hold drawing back, so it is flushed before the memory is read. The stride is in
    // bytes and can exceed four times the width.
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

std::uint8_t Raster::Alpha(int x, int y) const { return Channel(Word(x, y), 24); }

Rgb Raster::Over(int x, int y, Rgb background) const
{
    const std::uint32_t word = Word(x, y);
    const std::uint8_t alpha = Channel(word, 24);
    return { Blend(Channel(word, 16), alpha, background.r), Blend(Channel(word, 8), alpha, background.g),
        Blend(Channel(word, 0), alpha, background.b) };
}

Rgb Raster::Unpremultiplied(int x, int y) const
{
    const std::uint32_t word = Word(x, y);
    const int alpha = Channel(word, 24);
    if (alpha == 0) {
        return {};
    }
    auto channel
        = [&](int shift) { return static_cast<std::uint8_t>((Channel(word, shift) * 255 + alpha / 2) / alpha); };
    return { channel(16), channel(8), channel(0) };
}

std::vector<Rgb> Raster::AllOver(Rgb background) const
{
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // Pixel (x, y) lands at y * width + x, the order in which Quantize fills its indices.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            pixels.push_back(Over(x, y, background));
        }
    }
    return pixels;
}

} // namespace corvane::artwork
