/*
 * Turns encoded image bytes into a cairo surface that a move-only picture owns. Bytes pass through
 * a gdk-pixbuf loader, whose pixels are copied and premultiplied, so the loader can go once the
 * copy is made. The picture also keeps a view of the encoded bytes, not a copy, so they must
 * outlive it and whatever it is moved into.
 */
#include "platform/graphics/Picture.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <utility>

#include "platform/system/Exceptions.h"
#include "platform/system/Resources.h"

namespace corvane {

namespace {

// Copies a pixbuf's pixels into a new cairo surface (premultiplied ARGB, native endian).
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    // Rows are stepped by each side's own stride, as either may pad its rows beyond width times
    // pixel size.
    for (int y = 0; y < height; ++y) {
        const guchar* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        auto* out = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const unsigned a = channels == 4 ? in[3] : 255;
            // Cairo expects colour already multiplied by alpha; the division rounds down, so a
            // channel never exceeds alpha: 200 at alpha 128 becomes 100.
            const unsigned r = in[0] * a / 255;
            const unsigned g = in[1] * a / 255;
            const unsigned b = in[2] * a / 255;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

TPicture::TPicture(TPicture&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr))
    , width_(std::exchange(other.width_, 0))
    , height_(std::exchange(other.height_, 0))
    , encoded_(std::exchange(other.encoded_, {}))
{
}

TPicture& TPicture::operator=(TPicture&& other) noexcept
{
    // Without this test, self-assignment would destroy the surface and then keep the dangling
    // pointer.
    if (this != &other) {
        if (surface_)
            cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        encoded_ = std::exchange(other.encoded_, {});
    }
    return *this;
}

TPicture::~TPicture()
{
    if (surface_)
        cairo_surface_destroy(surface_);
}

TPicture TPicture::FromBytes(std::span<const unsigned char> bytes, std::string_view what)
{
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    // The loader must be closed before its last reference goes, even after a failed write; the
    // first error is then kept, because a GError that is already set must not be passed again.
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (!pixbuf) {
        // The message is copied before the error that owns it is freed.
        const std::string reason = error ? error->message : "unknown format";
        if (error)
            g_error_free(error);
        g_object_unref(loader);
        throw EInvalidOperation("Picture " + std::string(what) + " cannot be read: " + reason);
    }
    TPicture picture;
    picture.surface_ = SurfaceFromPixbuf(pixbuf);
    picture.width_ = gdk_pixbuf_get_width(pixbuf);
    picture.height_ = gdk_pixbuf_get_height(pixbuf);
    picture.encoded_ = bytes;
    // The pixbuf belongs to the loader, so this comes after its last use.
    g_object_unref(loader);
    return picture;
}

TPicture TPicture::FromResource(std::string_view name) { return FromBytes(LoadResource(name), name); }

} // namespace corvane
