#pragma once

#include <vector>

#include "Rgb.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace corvane::artwork {

// The colours and shapes the three pieces of artwork share, so they read as one set: a deep
// blue panel with rounded corners, silver hardware and warm amber sound.
namespace theme {

inline constexpr Rgb kWindow { 240, 240, 240 }; // The window background around the pictures.
inline constexpr Rgb kPanelTop { 58, 98, 156 };
inline constexpr Rgb kPanelBottom { 22, 42, 84 };
inline constexpr Rgb kPanelEdge { 15, 29, 58 };
inline constexpr Rgb kStave { 150, 180, 222 };
inline constexpr Rgb kAmberLight { 255, 214, 120 };
inline constexpr Rgb kAmber { 255, 182, 60 };
inline constexpr Rgb kAmberDeep { 214, 122, 24 };
inline constexpr Rgb kSilverLight { 246, 248, 251 };
inline constexpr Rgb kSilver { 206, 213, 224 };
inline constexpr Rgb kSteel { 128, 140, 160 };
inline constexpr Rgb kInk { 26, 31, 42 };
inline constexpr Rgb kBlack { 0, 0, 0 };
inline constexpr Rgb kWhite { 255, 255, 255 };

// Both picture boxes show a panel of this size from their top-left corner.
inline constexpr int kPanelWidth = 70;
inline constexpr int kPanelHeight = 65;

// The colours above, which an 8-bit palette keeps exactly.
std::vector<Rgb> KeyColours();

// Makes `colour` at `alpha` the drawing source.
void SetSource(cairo_t* cr, Rgb colour, double alpha = 1.0);

// Adds a colour stop to a gradient.
void AddStop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha = 1.0);

// Starts a new path holding a rectangle with quarter-circle corners of `radius`.
void RoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

// Paints the whole surface with the window background and lays the panel, with its light and
// edge, over its top-left `width` x `height` pixels. `radius` rounds the corners.
void PaintPanel(cairo_t* cr, int surfaceWidth, int surfaceHeight, int width, int height, double radius);

} // namespace theme

} // namespace corvane::artwork
