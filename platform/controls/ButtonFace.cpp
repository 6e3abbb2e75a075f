#include "platform/controls/ButtonFace.h"

#include "platform/graphics/Color.h"

namespace corvane {

namespace {

constexpr int kEdge = 2;

// One pixel of edge along the inside of `rect`: `topLeft` on the top and left sides, `bottomRight`
// on the bottom and right ones, which own the two corners where the colours meet.
void DrawEdge(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight)
{
    canvas.HLine(rect.left, rect.right - 1, rect.top, topLeft);
    canvas.VLine(rect.left, rect.top, rect.bottom - 1, topLeft);
    canvas.HLine(rect.left, rect.right, rect.bottom - 1, bottomRight);
    canvas.VLine(rect.right - 1, rect.top, rect.bottom, bottomRight);
}

} // namespace

TRect DrawButtonFace(TCanvas& canvas, const TRect& rect, bool sunk)
{
    const TRect inside = rect.Inflated(-kEdge, -kEdge);
    if (inside.IsEmpty()) {
        canvas.FillRect(rect, clBtnFace);
        return inside;
    }
    if (sunk) {
        DrawEdge(canvas, rect, cl3DDkShadow, clBtnHighlight);
        DrawEdge(canvas, rect.Inflated(-1, -1), clBtnShadow, cl3DLight);
    } else {
        DrawEdge(canvas, rect, clBtnHighlight, cl3DDkShadow);
        DrawEdge(canvas, rect.Inflated(-1, -1), cl3DLight, clBtnShadow);
    }
    canvas.FillRect(inside, clBtnFace);
    return inside;
}

TRect DrawFlatFace(TCanvas& canvas, const TRect& rect)
{
    canvas.FillRect(rect, clBtnFace);
    return rect.Inflated(-kEdge, -kEdge);
}

} // namespace corvane
