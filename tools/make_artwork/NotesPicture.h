#pragma once

typedef struct _cairo cairo_t;

namespace corvane::artwork {

// The picture at the window's right: a pair of beamed eighth notes on a stave. Its box shows the
// top 70 x 65 pixels, so everything that matters lies inside the panel there.
inline constexpr int kNotesWidth = 70;
inline constexpr int kNotesHeight = 73;

// Draws the whole picture into a kNotesWidth x kNotesHeight surface.
void DrawNotesPicture(cairo_t* cr);

// Adds the outline of two beamed eighth notes to the current path, the first head centred at
// (x, y), the second `step` to the right and `rise` higher, the beam `stem` above the heads.
// `scale` sizes the heads, stems and beam together; the icon draws the same shape smaller.
void AddBeamedNotes(cairo_t* cr, double x, double y, double step, double rise, double stem, double scale);

} // namespace corvane::artwork
