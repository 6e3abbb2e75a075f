/*
 * Draws the play, pause and stop pictures with plain canvas fills. DrawTransportGlyph picks an
 * even size from the area, centres the glyph by its real extent and has FillGlyph paint it, once
 * when enabled and twice when disabled. TransportGlyphColor is separate: the caller looks a colour
 * up and passes it in.
 */
#include "platform/controls/TransportGlyph.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr TColor kPlayColor = 0x008000; // green: go
constexpr TColor kPauseColor = 0x0000A0; // blue: hold
constexpr TColor kStopColor = 0xB00000; // red: stop

void FillGlyph(TCanvas& canvas, TransportGlyph glyph, TPoint origin, int size, TColor color)
{
    switch (glyph) {
    case TransportGlyph::Play: {
        // Four fifths as wide as high, so the triangle does not look heavier than the bars.
        const TPoint points[] = { { origin.x, origin.y }, { origin.x, origin.y + size },
            { origin.x + size * 4 / 5, origin.y + size / 2 } };
        canvas.FillPolygon(points, color);
        break;
    }
    case TransportGlyph::Pause: {
        // For size 16 each bar is 5 wide: they cover 0 to 5 and 10 to 15, which leaves a gap as
        // wide as a bar.
        const int bar = std::max(1, (size - 1) / 3);
        const int right = origin.x + size - 1;
        canvas.FillRect({ origin.x, origin.y, origin.x + bar, origin.y + size }, color);
        canvas.FillRect({ right - bar, origin.y, right, origin.y + size }, color);
        break;
    }
    case TransportGlyph::Stop:
        canvas.FillRect(TRect::FromSize(origin.x, origin.y, size - 1, size - 1), color);
        break;
    }
}

// The extents FillGlyph really covers; a change to a shape there needs the same change here, or
// the glyph sits off centre.
int GlyphWidth(TransportGlyph glyph, int size) { return glyph == TransportGlyph::Play ? size * 4 / 5 : size - 1; }
int GlyphHeight(TransportGlyph glyph, int size) { return glyph == TransportGlyph::Stop ? size - 1 : size; }

} // namespace

TColor TransportGlyphColor(TransportGlyph glyph)
{
    switch (glyph) {
    case TransportGlyph::Play:
        return kPlayColor;
    case TransportGlyph::Pause:
        return kPauseColor;
    case TransportGlyph::Stop:
        return kStopColor;
    }
    return clBlack;
}

void DrawTransportGlyph(TCanvas& canvas, TransportGlyph glyph, const TRect& area, TColor color, bool enabled)
{
    // An even size keeps the play triangle's tip on a pixel row's edge.
    const int size = (std::min(area.Width(), area.Height()) / 2) & ~1;
    // Reached when the smaller side is under 8: 7 halves to 3 and rounds down to 2.
    if (size < 4)
        return;
    const TPoint origin { area.left + (area.Width() - GlyphWidth(glyph, size)) / 2,
        area.top + (area.Height() - GlyphHeight(glyph, size)) / 2 };
    if (enabled) {
        FillGlyph(canvas, glyph, origin, size, color);
        return;
    }
    // The highlight goes first so that the grey covers it where the two overlap; `color` is not
    // used here.
    FillGlyph(canvas, glyph, { origin.x + 1, origin.y + 1 }, size, clBtnHighlight);
    FillGlyph(canvas, glyph, origin, size, clGrayText);
}

} // namespace corvane
