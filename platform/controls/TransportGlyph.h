#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace corvane {

// The pictures on the transport bar's buttons, drawn as vectors so they are sharp at every
// density: a triangle pointing right, two upright bars, a square.
enum class TransportGlyph { Play, Pause, Stop };

// The colour a glyph shows in when its button is enabled and coloured; uncoloured enabled
// glyphs are black, disabled ones grey (see DrawTransportGlyph).
TColor TransportGlyphColor(TransportGlyph glyph);

// Draws `glyph` centred in `area`, about half the area's smaller side high. Enabled, it is
// filled with `color`; disabled, it is drawn embossed: grey over a highlight one pixel down and
// right, like disabled text. An area too small for a glyph draws nothing.
void DrawTransportGlyph(TCanvas& canvas, TransportGlyph glyph, const TRect& area, TColor color, bool enabled);

} // namespace corvane
