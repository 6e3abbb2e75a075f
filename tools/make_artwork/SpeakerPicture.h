#pragma once

typedef struct _cairo cairo_t;

namespace corvane::artwork {

// The picture at the window's left: a loudspeaker cabinet sending out sound waves. Its box
// shows the top-left 73 x 65 pixels, so everything that matters lies inside the panel there.
inline constexpr int kSpeakerWidth = 81;
inline constexpr int kSpeakerHeight = 68;

// Draws the whole picture into a kSpeakerWidth x kSpeakerHeight surface.
void DrawSpeakerPicture(cairo_t* cr);

} // namespace corvane::artwork
