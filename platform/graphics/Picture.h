#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace corvane {

// A decoded picture (BMP, ICO, PNG: whatever gdk-pixbuf reads), held as a cairo surface.
// An empty picture has no surface and a size of 0 x 0.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    TPicture(TPicture&&) noexcept;
    TPicture& operator=(TPicture&&) noexcept;
    ~TPicture();

    // Decodes `bytes`; raises EInvalidOperation naming `what` when they are not a picture.
    static TPicture FromBytes(std::span<const unsigned char> bytes, std::string_view what);
    // Decodes the embedded resource `name`; raises EResNotFound when it is missing.
    static TPicture FromResource(std::string_view name);

    bool IsEmpty() const { return surface_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The picture's pixels (CAIRO_FORMAT_ARGB32); null when empty. Owned by the picture.
    cairo_surface_t* Surface() const { return surface_; }
    // The encoded bytes the picture was made from (backends hand icons to the window system).
    std::span<const unsigned char> Encoded() const { return encoded_; }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::span<const unsigned char> encoded_;
};

} // namespace corvane
