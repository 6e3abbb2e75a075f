#include "NotesPicture.h"

#include <cairo.h>

#include <numbers>

#include "Theme.h"

namespace corvane::artwork {

namespace {

using namespace theme;

constexpr double kPi = std::numbers::pi;

// The first head sits in the lowest space of the stave, the second two spaces up the scale.
constexpr double kStaveTop = 19.5;
constexpr double kLineGap = 8;
constexpr double kHeadX = 24;
constexpr double kHeadY = kStaveTop + 3.5 * kLineGap;
constexpr double kStep = 23;
constexpr double kRise = kLineGap;
constexpr double kStem = 30;

void AddHead(cairo_t* cr, double cx, double cy, double scale)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.38);
    cairo_scale(cr, 5.6 * scale, 3.9 * scale);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Stave(cairo_t* cr)
{
    cairo_set_line_width(cr, 1);
    for (int line = 0; line < 5; ++line) {
        const double y = kStaveTop + line * kLineGap;
        cairo_move_to(cr, 5, y);
        cairo_line_to(cr, kPanelWidth - 5, y);
    }
    // The lines fade out at both ends, so the stave reads as a backdrop rather than a frame.
    cairo_pattern_t* fade = cairo_pattern_create_linear(5, 0, kPanelWidth - 5, 0);
    AddStop(fade, 0, kStave, 0);
    AddStop(fade, 0.2, kStave, 0.5);
    AddStop(fade, 0.8, kStave, 0.5);
    AddStop(fade, 1, kStave, 0);
    cairo_set_source(cr, fade);
    cairo_stroke(cr);
    cairo_pattern_destroy(fade);
}

} // namespace

void AddBeamedNotes(cairo_t* cr, double x, double y, double step, double rise, double stem, double scale)
{
    const double stemWidth = 2.0 * scale;
    const double beam = 5.0 * scale;
    // A stem rises from the right of a head, where the tilted ellipse reaches highest.
    const double stemOffset = 4.9 * scale;
    const double x1 = x + stemOffset;
    const double x2 = x + step + stemOffset;
    const double top1 = y - stem;
    const double top2 = y - rise - stem;

    AddHead(cr, x, y, scale);
    AddHead(cr, x + step, y - rise, scale);
    cairo_rectangle(cr, x1 - stemWidth, top1, stemWidth, stem - 1.5 * scale);
    cairo_rectangle(cr, x2 - stemWidth, top2, stemWidth, stem - 1.5 * scale);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x1 - stemWidth, top1);
    cairo_line_to(cr, x2, top2);
    cairo_line_to(cr, x2, top2 + beam);
    cairo_line_to(cr, x1 - stemWidth, top1 + beam);
    cairo_close_path(cr);
}

void DrawNotesPicture(cairo_t* cr)
{
    cairo_save(cr);
    PaintPanel(cr, kNotesWidth, kNotesHeight, kPanelWidth, kPanelHeight, 7);
    Stave(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    // The shadow first, a little down and to the right, then the notes in lit amber.
    cairo_new_path(cr);
    AddBeamedNotes(cr, kHeadX + 1.2, kHeadY + 1.6, kStep, kRise, kStem, 1);
    SetSource(cr, kInk, 0.5);
    cairo_fill(cr);

    // The edge is stroked before the fill covers its inner half, so where a stem meets a head
    // no seam shows, only the outline around the whole shape.
    AddBeamedNotes(cr, kHeadX, kHeadY, kStep, kRise, kStem, 1);
    cairo_set_line_width(cr, 1.4);
    SetSource(cr, kAmberDeep);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, kHeadY - kRise - kStem, 0, kHeadY + 4);
    AddStop(metal, 0, kAmberLight);
    AddStop(metal, 0.6, kAmber);
    AddStop(metal, 1, kAmberDeep);
    cairo_set_source(cr, metal);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
    cairo_restore(cr);
}

} // namespace corvane::artwork
