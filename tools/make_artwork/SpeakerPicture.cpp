#include "SpeakerPicture.h"

#include <cairo.h>

#include <numbers>

#include "Theme.h"

namespace corvane::artwork {

namespace {

using namespace theme;

constexpr double kPi = std::numbers::pi;

// The cabinet's front face, and the point on its right side that the waves spread from.
constexpr double kBoxX = 9.5;
constexpr double kBoxY = 8.5;
constexpr double kBoxWidth = 25;
constexpr double kBoxHeight = 48;
constexpr double kWaveX = 36;
constexpr double kWaveY = 38;

void Cabinet(cairo_t* cr)
{
    // A soft shadow below and to the right lifts the cabinet off the panel.
    RoundedRectangle(cr, kBoxX + 1.5, kBoxY + 2, kBoxWidth, kBoxHeight, 4);
    SetSource(cr, kInk, 0.45);
    cairo_fill(cr);

    RoundedRectangle(cr, kBoxX, kBoxY, kBoxWidth, kBoxHeight, 4);
    cairo_pattern_t* face = cairo_pattern_create_linear(kBoxX, 0, kBoxX + kBoxWidth, 0);
    AddStop(face, 0, kSilverLight);
    AddStop(face, 0.55, kSilver);
    AddStop(face, 1, kSteel);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 1);
    SetSource(cr, kInk);
    cairo_stroke(cr);
}

// One round driver: a dark rim, a lit surround, a cone that deepens to its centre and a dust cap.
void Driver(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    SetSource(cr, kInk);
    cairo_fill(cr);

    cairo_arc(cr, cx, cy, radius - 1.2, 0, 2 * kPi);
    cairo_pattern_t* surround = cairo_pattern_create_linear(cx - radius, cy - radius, cx + radius, cy + radius);
    AddStop(surround, 0, kSilverLight);
    AddStop(surround, 1, kSteel);
    cairo_set_source(cr, surround);
    cairo_fill(cr);
    cairo_pattern_destroy(surround);

    const double cone = radius * 0.72;
    cairo_arc(cr, cx, cy, cone, 0, 2 * kPi);
    cairo_pattern_t* depth = cairo_pattern_create_radial(cx - cone * 0.3, cy - cone * 0.3, 0, cx, cy, cone);
    AddStop(depth, 0, kSteel);
    AddStop(depth, 1, kInk);
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);

    const double cap = radius * 0.3;
    cairo_arc(cr, cx, cy, cap, 0, 2 * kPi);
    cairo_pattern_t* shine = cairo_pattern_create_radial(cx - cap * 0.4, cy - cap * 0.4, 0, cx, cy, cap);
    AddStop(shine, 0, kSilverLight);
    AddStop(shine, 1, kSteel);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
}

// Three arcs of growing radius that thin out as they travel away from the cabinet. They stay
// solid amber: a faded amber over the blue panel turns muddy brown.
void Waves(cairo_t* cr)
{
    constexpr double radii[] = { 9, 17, 25 };
    constexpr double widths[] = { 3.0, 2.6, 2.2 };
    constexpr Rgb colours[] = { kAmberLight, kAmber, kAmber };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double spread = 0.62 - i * 0.06; // Outer arcs open a little less, keeping them on the panel.
        cairo_new_path(cr);
        cairo_arc(cr, kWaveX, kWaveY, radii[i], -spread * kPi / 2, spread * kPi / 2);
        cairo_set_line_width(cr, widths[i] + 1.8);
        SetSource(cr, kInk, 0.3);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, widths[i]);
        SetSource(cr, colours[i]);
        cairo_stroke(cr);
    }
}

} // namespace

void DrawSpeakerPicture(cairo_t* cr)
{
    cairo_save(cr);
    PaintPanel(cr, kSpeakerWidth, kSpeakerHeight, kPanelWidth, kPanelHeight, 7);
    Cabinet(cr);
    Driver(cr, kBoxX + kBoxWidth / 2, 19, 6);
    Driver(cr, kBoxX + kBoxWidth / 2, kWaveY, 10.5);
    Waves(cr);
    cairo_restore(cr);
}

} // namespace corvane::artwork
