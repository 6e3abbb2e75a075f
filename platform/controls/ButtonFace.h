#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Geometry.h"

namespace corvane {

// The face of a push button, shared by the speed button and the transport bar so that both
// look alike: clBtnFace inside a two-pixel 3-D edge.
//
// Raised: highlight and light on the top and left, dark shadow and shadow on the bottom and
// right. Sunk: the same edges swapped, so the face looks pressed in. Returns the area inside
// the edges. A rectangle narrower or lower than the edges is filled with the face colour only.
TRect DrawButtonFace(TCanvas& canvas, const TRect& rect, bool sunk);

// A face with no edge at all (a flat button at rest): the face colour only. Returns the area
// the caption may use, the same one DrawButtonFace would return.
TRect DrawFlatFace(TCanvas& canvas, const TRect& rect);

} // namespace corvane
