/*
 * Supplies the key colours and the cairo helpers that the pictures and the icon draw with. Colours
 * pass through Unit on their way into a source or a gradient stop, because cairo takes channels
 * from 0 to 1. PaintPanel builds on the other helpers between a save and a restore, so its source
 * and line width do not leak to the caller.
 */
#include "Theme.h"

#include <cairo.h>

#include <numbers>

namespace corvane::artwork::theme {

namespace {

double Unit(std::uint8_t channel) { return channel / 255.0; }

} // namespace

std::vector<Rgb> KeyColours()
{
    // This order becomes the order of the first palette entries in Quantize, so the window colour
    // is entry 0 of the notes bitmap.
    return { kWindow, kPanelTop, kPanelBottom, kPanelEdge, kStave, kAmberLight, kAmber, kAmberDeep, kSilverLight,
        kSilver, kSteel, kInk, kBlack, kWhite };
}

void SetSource(cairo_t* cr, Rgb colour, double alpha)
{
    cairo_set_source_rgba(cr, Unit(colour.r), Unit(colour.g), Unit(colour.b), alpha);
}

void AddStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, Unit(colour.r), Unit(colour.g), Unit(colour.b), alpha);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    constexpr double quarter = std::numbers::pi / 2;
    // Drops the current point so that no line leads into the first arc. Sub-paths already present
    // stay, so earlier shapes must be filled or stroked first. Angles grow clockwise on screen,
    // and cairo joins the arcs with straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, quarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void PaintPanel(cairo_t* cr, int surfaceWidth, int surfaceHeight, int width, int height, double radius)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, surfaceWidth, surfaceHeight);
    SetSource(cr, kWindow);
    cairo_fill(cr);

    // The body: a vertical gradient, lit a little more towards the top left.
    RoundedRectangle(cr, 0.5, 0.5, width - 1, height - 1, radius);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(body, 0, kPanelTop);
    AddStop(body, 1, kPanelBottom);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    // The context keeps its own reference after cairo_set_source. The preserved path still serves
    // the glow and the edge stroke.
    cairo_pattern_destroy(body);

    cairo_pattern_t* glow
        = cairo_pattern_create_radial(width * 0.3, height * 0.15, 0, width * 0.3, height * 0.15, width * 0.8);
    AddStop(glow, 0, kWhite, 0.16);
    AddStop(glow, 1, kWhite, 0);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);

    cairo_set_line_width(cr, 1);
    SetSource(cr, kPanelEdge);
    cairo_stroke(cr);

    // A fine inner highlight along the top edge gives the panel a slight bevel.
    RoundedRectangle(cr, 1.5, 1.5, width - 3, height - 3, radius - 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, height);
    AddStop(rim, 0, kWhite, 0.35);
    AddStop(rim, 0.45, kWhite, 0);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_restore(cr);
}

} // namespace corvane::artwork::theme
