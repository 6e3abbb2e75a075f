#pragma once

#include <span>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace corvane {

class TBitmap;
class TPicture;

// Drawing on a cairo context with whole-pixel geometry: every rectangle and line lands on
// pixel boundaries, so controls paint the same pixels on screen and in tests. The canvas
// does not own the context. Coordinates are relative to the current origin (see Save).
class TCanvas {
public:
    explicit TCanvas(cairo_t* context);
    // Draws on `bitmap`, with a context of its own for the canvas's lifetime.
    explicit TCanvas(TBitmap& bitmap);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    // Fills `rect` (right and bottom exclusive); an empty rectangle draws nothing.
    void FillRect(const TRect& rect, TColor color);
    // A 1-pixel frame along the inside of `rect`.
    void FrameRect(const TRect& rect, TColor color);
    // A 1-pixel horizontal line from x1 to x2 (exclusive) at y, and a vertical one.
    void HLine(int x1, int x2, int y, TColor color);
    void VLine(int x, int y1, int y2, TColor color);
    // Fills the polygon through `points`, anti-aliased (for glyphs such as a play triangle).
    void FillPolygon(std::span<const TPoint> points, TColor color);
    // A dotted 1-pixel frame along the inside of `rect`: every other pixel, starting with the
    // top-left one, inverted against what is under it (the keyboard focus mark).
    void DrawFocusRect(const TRect& rect);

    // Draws `text` in `font` with its logical box's top-left corner at (x, y): anti-aliased,
    // except for a symbol face's symbols, which are drawn in whole pixels.
    void TextOut(int x, int y, std::string_view text, const TFont& font, TColor color);
    // Inverts the pixels under the glyphs of `text`, with no anti-aliasing: black on white,
    // green on fuchsia.
    void InvertText(int x, int y, std::string_view text, const TFont& font);
    // The logical size of `text` in `font` (width, height).
    TPoint TextExtent(std::string_view text, const TFont& font) const;

    // Draws `picture` at its own size with its top-left corner at (x, y); what falls outside
    // the current clip is cut off. An empty picture draws nothing.
    void Draw(int x, int y, const TPicture& picture);

    // Saves the state, moves the origin to (dx, dy) and clips to `clip` (in the new origin).
    void Save(int dx, int dy, const TRect& clip);
    void Restore();

    cairo_t* Native() const { return context_; }

private:
    void SetColor(TColor color);
    cairo_t* context_;
    bool owned_ = false;
};

// An offscreen image the size of a window's client area: what a form paints into and what a
// backend shows. Its size is in logical pixels, and it holds `scale` device pixels per logical
// pixel each way: a canvas on it draws in logical pixels, each landing on a scale x scale block
// of device pixels, while text and slanted edges are rasterised at the device resolution. A
// scale below 1 counts as 1. Pixel reads are for tests and screenshots.
class TBitmap {
public:
    TBitmap(int width, int height, int scale = 1);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    ~TBitmap();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Scale() const { return scale_; }
    // The colour of the logical pixel (x, y): the top-left device pixel of its block; black
    // outside the image.
    TColor Pixel(int x, int y) const { return DevicePixel(x * scale_, y * scale_); }
    // The colour of the device pixel (x, y); black outside the image.
    TColor DevicePixel(int x, int y) const;
    // Writes the image, at its device resolution, as a PNG file; false when it cannot.
    bool SavePng(const char* path) const;
    cairo_surface_t* Surface() const { return surface_; }

private:
    int width_;
    int height_;
    int scale_;
    cairo_surface_t* surface_;
};

} // namespace corvane
