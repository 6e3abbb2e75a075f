/*
 * Turns whole-pixel drawing calls into cairo and Pango operations, and supplies an offscreen image
 * that can be drawn on and read back. Lines and frames come down to filled rectangles, and text
 * goes through one helper that builds a Pango layout for its caller to release. Fills and plain
 * text leave their colour set as the context's source, so each operation sets its own first.
 * Inverted drawing, pictures and moved origins change more of the state and undo it with a save
 * and restore pair.
 */
#include "platform/graphics/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graphics/Picture.h"

namespace corvane {

TCanvas::TCanvas(cairo_t* context)
    : context_(context)
{
}

TCanvas::TCanvas(TBitmap& bitmap)
    : context_(cairo_create(bitmap.Surface()))
    , owned_(true)
{
}

TCanvas::~TCanvas()
{
    // A context passed in stays with its creator; only the one made for a bitmap is released here.
    if (owned_)
        cairo_destroy(context_);
}

void TCanvas::SetColor(TColor color)
{
    // Cairo takes channels from 0 to 1, so 0x80 becomes 128 / 255.0, about 0.502; an integer
    // divisor would turn each value below 255 into 0.
    cairo_set_source_rgb(context_, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0);
}

void TCanvas::FillRect(const TRect& rect, TColor color)
{
    if (rect.IsEmpty())
        return;
    SetColor(color);
    cairo_rectangle(context_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(context_);
}

void TCanvas::FrameRect(const TRect& rect, TColor color)
{
    if (rect.IsEmpty())
        return;
    HLine(rect.left, rect.right, rect.top, color);
    HLine(rect.left, rect.right, rect.bottom - 1, color);
    VLine(rect.left, rect.top, rect.bottom, color);
    VLine(rect.right - 1, rect.top, rect.bottom, color);
}

void TCanvas::HLine(int x1, int x2, int y, TColor color) { FillRect({ x1, y, x2, y + 1 }, color); }

void TCanvas::VLine(int x, int y1, int y2, TColor color) { FillRect({ x, y1, x + 1, y2 }, color); }

void TCanvas::FillPolygon(std::span<const TPoint> points, TColor color)
{
    // Fewer than three points enclose no area, and an empty span has no first point to start from.
    if (points.size() < 3)
        return;
    SetColor(color);
    cairo_move_to(context_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(context_, points[i].x, points[i].y);
    cairo_close_path(context_);
    cairo_fill(context_);
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    cairo_save(context_);
    // White under the difference operator gives 1 minus what is there, so drawing the same frame
    // again restores the pixels.
    cairo_set_operator(context_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(context_, 1, 1, 1);
    // Walk the frame clockwise once, marking every other pixel.
    int step = 0;
    // The count runs on through all four loops, which visit each corner once, so the dots keep
    // alternating round the corners. A 4 x 3 rectangle at (0, 0) gives a walk of 10 pixels,
    // marking (0, 0), (2, 0), (3, 1), (2, 2) and (0, 2).
    auto dot = [&](int x, int y) {
        if (step++ % 2 == 0)
            cairo_rectangle(context_, x, y, 1, 1);
    };
    for (int x = rect.left; x < rect.right; ++x)
        dot(x, rect.top);
    for (int y = rect.top + 1; y < rect.bottom; ++y)
        dot(rect.right - 1, y);
    // A rectangle one pixel high has had its only row walked already, so the way back is skipped;
    // the left side has the same guard for a width of one.
    for (int x = rect.right - 2; x >= rect.left && rect.bottom - 1 > rect.top; --x)
        dot(x, rect.bottom - 1);
    for (int y = rect.bottom - 2; y > rect.top && rect.right - 1 > rect.left; --y)
        dot(rect.left, y);
    cairo_fill(context_);
    cairo_restore(context_);
}

namespace {
PangoLayout* MakeLayout(cairo_t* context, std::string_view text, const TFont& font, bool antialias)
{
    // Must precede the layout's creation: it may replace this thread's default font map, which the
    // new layout takes up.
    AwaitPreparedFonts();
    PangoLayout* layout = pango_cairo_create_layout(context);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    // The layout must be told that its context's options changed after it was made.
    pango_layout_context_changed(layout);
    cairo_font_options_destroy(options);
    pango_layout_set_font_description(layout, font.Description());
    const std::string shown = font.DisplayText(text);
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    return layout;
}
} // namespace

void TCanvas::TextOut(int x, int y, std::string_view text, const TFont& font, TColor color)
{
    PangoLayout* layout = MakeLayout(context_, text, font, !font.ShowsSymbols());
    SetColor(color);
    cairo_move_to(context_, x, y);
    pango_cairo_show_layout(context_, layout);
    g_object_unref(layout);
}

void TCanvas::InvertText(int x, int y, std::string_view text, const TFont& font)
{
    // Smoothing is off because a half-covered pixel would mix a colour with its inverse and come
    // out mid-grey on any background.
    PangoLayout* layout = MakeLayout(context_, text, font, false);
    cairo_save(context_);
    cairo_set_operator(context_, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_antialias(context_, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(context_, 1, 1, 1);
    cairo_move_to(context_, x, y);
    pango_cairo_show_layout(context_, layout);
    cairo_restore(context_);
    g_object_unref(layout);
}

TPoint TCanvas::TextExtent(std::string_view text, const TFont& font) const
{
    PangoLayout* layout = MakeLayout(context_, text, font, true);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return { logical.width, logical.height };
}

void TCanvas::Draw(int x, int y, const TPicture& picture)
{
    if (picture.IsEmpty())
        return;
    cairo_save(context_);
    cairo_set_source_surface(context_, picture.Surface(), x, y);
    // On a scaled surface the picture's pixels stay sharp blocks instead of blending with their
    // neighbours.
    cairo_pattern_set_filter(cairo_get_source(context_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(context_, x, y, picture.Width(), picture.Height());
    cairo_fill(context_);
    cairo_restore(context_);
}

// Each call needs a matching Restore. Cairo intersects the new clip with the one in force, so
// nesting can only narrow it. Save(10, 20, { 0, 0, 50, 30 }) leaves x from 10 to 60 and y from 20
// to 50 of the outer coordinates.
void TCanvas::Save(int dx, int dy, const TRect& clip)
{
    cairo_save(context_);
    cairo_translate(context_, dx, dy);
    cairo_rectangle(context_, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(context_);
}

void TCanvas::Restore() { cairo_restore(context_); }

// The surface is at least one logical pixel each way, while the width and height keep the values
// given, so a bitmap of width 0 still reads as black everywhere.
TBitmap::TBitmap(int width, int height, int scale)
    : width_(width)
    , height_(height)
    , scale_(std::max(scale, 1))
    , surface_(
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1) * scale_, std::max(height, 1) * scale_))
{
    cairo_surface_set_device_scale(surface_, scale_, scale_);
}

TBitmap::~TBitmap() { cairo_surface_destroy(surface_); }

TColor TBitmap::DevicePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ * scale_ || y >= height_ * scale_)
        return clBlack;
    // Cairo may hold drawing back, so it must be flushed before the memory is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The top byte of an RGB24 pixel is undefined; masking it off leaves 0xRRGGBB, the layout of
    // TColor.
    return row[x] & 0xFFFFFF;
}

bool TBitmap::SavePng(const char* path) const
{
    return cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}

} // namespace corvane
