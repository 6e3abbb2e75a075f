/*
 * Paints the icon in three layers, back to front: the tile, the play triangle and the notes. They
 * share one cairo context, so a setting made in one layer carries over to the next until
 * DrawPlayerIcon restores the saved state. The triangle and the notes each draw a shifted shadow
 * first, so the shape itself then covers most of it.
 */
#include "PlayerIcon.h"

#include <cairo.h>

#include "NotesPicture.h"
#include "Theme.h"

namespace corvane::artwork {

namespace {

using namespace theme;

void Tile(cairo_t* cr)
{
    // The path runs from 1.5 to 46.5, so its 1-pixel stroke covers whole pixels and leaves a
    // one-pixel transparent margin.
    RoundedRectangle(cr, 1.5, 1.5, kIconSize - 3, kIconSize - 3, 9);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, kIconSize - 1);
    AddStop(body, 0, kPanelTop);
    AddStop(body, 1, kPanelBottom);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kPanelEdge);
    cairo_stroke(cr);

    RoundedRectangle(cr, 2.5, 2.5, kIconSize - 5, kIconSize - 5, 8);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, kIconSize);
    AddStop(rim, 0, kWhite, 0.4);
    AddStop(rim, 0.5, kWhite, 0);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

void AddTriangle(cairo_t* cr, double dx, double dy)
{
    cairo_move_to(cr, 9 + dx, 10 + dy);
    cairo_line_to(cr, 28 + dx, 21.5 + dy);
    cairo_line_to(cr, 9 + dx, 33 + dy);
    cairo_close_path(cr);
}

void PlayTriangle(cairo_t* cr)
{
    // Stays set after this function returns, so the outline of the notes gets round joins too.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    AddTriangle(cr, 1, 1.5);
    cairo_set_line_width(cr, 3);
    SetSource(cr, kInk, 0.45);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);

    // The rounded stroke softens the corners; the fill on top keeps the shape solid.
    AddTriangle(cr, 0, 0);
    cairo_set_line_width(cr, 3);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 9, 0, 34);
    AddStop(face, 0, kWhite);
    AddStop(face, 1, kSilver);
    cairo_set_source(cr, face);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
}

void Notes(cairo_t* cr)
{
    constexpr double x = 30.5;
    constexpr double y = 38.5;
    constexpr double step = 8.5;
    constexpr double rise = 4;
    constexpr double stem = 17;
    constexpr double scale = 0.65;
    cairo_new_path(cr);
    // Heads, stems and beam overlap and run in the same direction, so the default winding rule
    // fills them as one shape; an even-odd rule would leave holes at the overlaps.
    AddBeamedNotes(cr, x + 0.8, y + 1.2, step, rise, stem, scale);
    SetSource(cr, kInk, 0.55);
    cairo_fill(cr);

    AddBeamedNotes(cr, x, y, step, rise, stem, scale);
    cairo_set_line_width(cr, 1.2);
    SetSource(cr, kPanelEdge);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, y - 20, 0, y + 3);
    AddStop(metal, 0, kAmberLight);
    AddStop(metal, 1, kAmber);
    cairo_set_source(cr, metal);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
}

} // namespace

void DrawPlayerIcon(cairo_t* cr)
{
    cairo_save(cr);
    Tile(cr);
    PlayTriangle(cr);
    Notes(cr);
    cairo_restore(cr);
}

} // namespace corvane::artwork
