#pragma once

typedef struct _cairo cairo_t;

namespace corvane::artwork {

// The window icon: the player's panel as a rounded square holding a play triangle and a pair of
// beamed notes. Everything outside the rounded square stays transparent.
inline constexpr int kIconSize = 48;

// Draws the icon into a transparent kIconSize x kIconSize surface.
void DrawPlayerIcon(cairo_t* cr);

} // namespace corvane::artwork
