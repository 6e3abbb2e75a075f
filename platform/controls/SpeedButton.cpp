/*
 * Implements a push button that can be clicked by mouse, shortcut, accessibility action or handed
 * file, each ending in Click. A mouse press is followed through two flags: tracking_ lasts from
 * press to release or cancel, while down_ says whether the pointer is over the button and the face
 * is sunk. SetDown keeps the drawing and the accessible state in step with down_.
 */
#include "platform/controls/SpeedButton.h"

#include <utility>

#include "platform/controls/ButtonFace.h"
#include "platform/controls/OpenDialog.h"
#include "platform/forms/ClassRegistry.h"

namespace corvane {

namespace {
const bool kRegistered = [] {
    RegisterClass<TSpeedButton>("TSpeedButton", "TControl")
        .Text("Caption", &TSpeedButton::SetCaption)
        .Boolean("Flat", &TSpeedButton::SetFlat)
        .Text("ShortCut", &TSpeedButton::SetShortCut)
        .Boolean("OpensHandedFiles", &TSpeedButton::SetOpensHandedFiles)
        .Event("OnClick", &TSpeedButton::SetOnClick);
    return true;
}();
} // namespace

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner)
{
    SetTabStop(false);
}

void TSpeedButton::SetCaption(std::string caption)
{
    if (caption != caption_) {
        caption_ = std::move(caption);
        Invalidate();
        // DescribeAccessible uses the caption only when no AccessibleName is set, so otherwise the
        // announced name has not changed.
        if (AccessibleName().empty())
            AccessibleChanged(0, AccessibleChange::Name);
    }
}

void TSpeedButton::SetFlat(bool flat)
{
    if (flat != flat_) {
        flat_ = flat;
        Invalidate();
    }
}

void TSpeedButton::Click()
{
    if (onClick_)
        onClick_(this);
}

void TSpeedButton::SetDown(bool down)
{
    // MouseMove calls this for every move during a press; the test limits repaints and notices to
    // real crossings of the edge.
    if (down != down_) {
        down_ = down;
        Invalidate();
        AccessibleChanged(0, AccessibleChange::States);
    }
}

AccessibleElement TSpeedButton::DescribeAccessible(int part) const
{
    if (part != 0)
        return {};
    AccessibleElement element;
    element.role = AccessibleRole::PushButton;
    element.name = AccessibleName().empty() ? caption_ : AccessibleName();
    element.states = BaseAccessibleStates() | (down_ ? state::Pressed : 0);
    element.bounds = BoundsRect();
    // This action's index, 0, is the one DoAccessibleAction accepts.
    element.actions = { { "click", "Clicks the button", shortCut_ } };
    return element;
}

void TSpeedButton::DoAccessibleAction(int part, int action)
{
    // Click itself checks neither state, so the test has to be made here.
    if (part == 0 && action == 0 && Enabled() && Visible())
        Click();
}

bool TSpeedButton::ShortCutKey(std::uintptr_t key, std::intptr_t modifiers)
{
    if (!shortCut_.Matches(key, modifiers))
        return false;
    Click();
    return true;
}

bool TSpeedButton::OpenHandedFile(const std::string& path)
{
    if (!opensHandedFiles_)
        return false;
    // The pick must live across Click, where the handler's dialog takes it; if no dialog runs, it
    // is dropped on return. The file counts as handled either way.
    const TOpenDialog::HandedPick pick(path);
    Click();
    return true;
}

void TSpeedButton::Paint(TCanvas& canvas)
{
    const TRect client = ClientRect();
    const TRect inside = flat_ && !down_ ? DrawFlatFace(canvas, client) : DrawButtonFace(canvas, client, down_);
    if (caption_.empty() || inside.IsEmpty())
        return;
    // A pressed face moves its caption one pixel down and right, as if pushed in.
    const int shift = down_ ? 1 : 0;
    // The caption is centred on the whole client area, not on the part inside the edges: a
    // 31-pixel text on a 75-pixel button starts at 22, or 23 when pressed.
    const TPoint extent = canvas.TextExtent(caption_, Font());
    canvas.Save(0, 0, inside);
    canvas.TextOut((client.Width() - extent.x) / 2 + shift, (client.Height() - extent.y) / 2 + shift, caption_, Font(),
        Enabled() ? Font().Color() : clGrayText);
    canvas.Restore();
}

void TSpeedButton::MouseDown(TMouseButton button, int, int)
{
    if (button != TMouseButton::Left || !Enabled())
        return;
    // The capture keeps moves and the release coming here after the pointer has left the button.
    tracking_ = true;
    SetCapture();
    SetDown(true);
}

void TSpeedButton::MouseMove(bool, int x, int y)
{
    // Leaving the button raises it but keeps tracking_, so coming back with the button held sinks
    // it again.
    if (tracking_)
        SetDown(ClientRect().Contains({ x, y }));
}

void TSpeedButton::MouseUp(TMouseButton button, int x, int y)
{
    // A release whose press began elsewhere finds tracking_ false and clicks nothing.
    if (button != TMouseButton::Left || !tracking_)
        return;
    tracking_ = false;
    ReleaseCapture();
    SetDown(false);
    // The button is up again before the handler runs: a handler that opens a modal dialog
    // must not leave it drawn pressed meanwhile.
    if (ClientRect().Contains({ x, y }) && Enabled())
        Click();
}

void TSpeedButton::CancelMode()
{
    // With tracking_ cleared, a release that still arrives is ignored by MouseUp, so a cancelled
    // press cannot click.
    tracking_ = false;
    ReleaseCapture();
    SetDown(false);
}

} // namespace corvane
