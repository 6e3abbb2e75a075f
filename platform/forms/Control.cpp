/*
 * Holds the state common to controls and passes its effects on to the form. Setters store a value,
 * then ask the parent form to repaint and to tell assistive technology; without a parent those
 * requests do nothing. Focus and mouse capture are not stored here: the form keeps one pointer for
 * each, and the control compares itself with it. The link to the form is two-sided, so SetParent
 * and the destructor keep parent_ and the form's control list in step. The font follows the form's
 * until it is changed on the control itself.
 */
#include "platform/forms/Control.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/forms/ClassRegistry.h"
#include "platform/forms/Form.h"

namespace corvane {

namespace {
// The properties every control takes from a layout.
const bool kRegistered = [] {
    // Registration happens during static initialization, as the value of a constant. The cast on
    // Font picks the non-const overload, which a layout needs to write to the font.
    RegisterAbstractClass<TControl>("TControl", "")
        .Integer("Left", &TControl::SetLeft)
        .Integer("Top", &TControl::SetTop)
        .Integer("Width", &TControl::SetWidth)
        .Integer("Height", &TControl::SetHeight)
        .Boolean("Visible", &TControl::SetVisible)
        .Boolean("Enabled", &TControl::SetEnabled)
        .Boolean("ParentFont", &TControl::SetParentFont)
        .Boolean("TabStop", &TControl::SetTabStop)
        .Integer("TabOrder", &TControl::SetTabOrder)
        .Text("AccessibleName", &TControl::SetAccessibleName)
        .Font("Font", static_cast<TFont& (TControl::*)()>(&TControl::Font));
    return true;
}();
} // namespace

TControl::TControl(TComponent* owner)
    : TComponent(owner)
{
    // A font set on the control itself stops it following its form's font.
    font_.OnChange = [this] {
        // ParentFontChanged takes this handler off while it copies the form's font, so only
        // changes made to the control's own font end here.
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    // The form holds plain pointers to its controls, so the control must leave its lists before
    // the memory goes.
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // A place and size may come from a layout with any 32-bit values; the far edges are kept
    // inside the range of int, so that a control at the end of it is cut rather than wrapped.
    width = std::clamp(width, 0, left > 0 ? INT_MAX - left : INT_MAX);
    // With top at INT_MAX - 10, a height of 50 becomes 10. A negative top needs no lower limit,
    // since adding it to a height cannot pass INT_MAX.
    height = std::clamp(height, 0, top > 0 ? INT_MAX - top : INT_MAX);
    const TRect next = TRect::FromSize(left, top, width, height);
    if (next == bounds_)
        return;
    // The old place has to be repainted before bounds_ changes. It is already in form coordinates,
    // so it goes straight to the form.
    if (parent_ && visible_)
        parent_->InvalidateRect(bounds_);
    bounds_ = next;
    Invalidate();
    AccessibleChanged(kAccessibleWindow, AccessibleChange::Bounds);
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    // This bypasses the control's own InvalidateRect, which does nothing while visible_ is false.
    // The place is repainted both when the control appears and when it goes.
    if (parent_)
        parent_->InvalidateRect(bounds_);
    visible_ = visible;
    AccessibleChanged(kAccessibleWindow, AccessibleChange::States);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Invalidate();
    AccessibleChanged(kAccessibleWindow, AccessibleChange::States);
    EnabledChanged();
}

void TControl::SetParentFont(bool parentFont)
{
    // Turning this on copies the form's font at once; turning it off leaves the current font in
    // place.
    parentFont_ = parentFont;
    if (parentFont_ && parent_)
        ParentFontChanged(parent_->Font());
}

void TControl::ParentFontChanged(const TFont& parentFont)
{
    if (!parentFont_)
        return;
    // If the handler stayed on, a change raised by Assign would clear parentFont_ and the control
    // would stop following the form. FontChanged is therefore called by hand below.
    auto onChange = std::move(font_.OnChange);
    font_.Assign(parentFont);
    font_.OnChange = std::move(onChange);
    FontChanged();
}

void TControl::SetParent(TForm* parent)
{
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    // parent_ must be set before InsertControl, which invalidates the control through it.
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        ParentFontChanged(parent_->Font());
    }
}

bool TControl::Focused() const { return parent_ && parent_->ActiveControl() == this; }

bool TControl::HasKeyboardFocus() const { return Focused() && parent_->Active(); }

void TControl::SetFocus()
{
    if (parent_ && CanFocus())
        parent_->SetActiveControl(this);
}

void TControl::Invalidate() { InvalidateRect(ClientRect()); }

void TControl::InvalidateRect(const TRect& rect)
{
    // Clip first, then shift into form coordinates. For a control at (100, 50) of size 80 by 20,
    // the rectangle (70, 10, 90, 30) is cut to (70, 10, 80, 20) and becomes (170, 60, 180, 70).
    if (parent_ && visible_)
        parent_->InvalidateRect(rect.Intersect(ClientRect()).Offset(Left(), Top()));
}

void TControl::SetCapture()
{
    if (parent_)
        parent_->SetCaptureControl(this);
}

void TControl::ReleaseCapture()
{
    // A control can release only its own hold, never one that has passed to another control.
    if (parent_ && parent_->CaptureControl() == this)
        parent_->SetCaptureControl(nullptr);
}

bool TControl::HasCapture() const { return parent_ && parent_->CaptureControl() == this; }

void TControl::ChangeScale(int numerator, int denominator)
{
    SetBounds(MulDiv(Left(), numerator, denominator), MulDiv(Top(), numerator, denominator),
        MulDiv(Width(), numerator, denominator), MulDiv(Height(), numerator, denominator));
    // A font that follows the form is scaled by the form and arrives through ParentFontChanged;
    // scaling it here too would apply the change twice.
    if (!parentFont_)
        font_.SetHeight(MulDiv(font_.Height(), numerator, denominator));
}

void TControl::SetAccessibleName(std::string name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = std::move(name);
    AccessibleChanged(kAccessibleWindow, AccessibleChange::Name);
}

AccessibleElement TControl::DescribeAccessible(int) const { return {}; }

void TControl::DoAccessibleAction(int, int) { }

bool TControl::ShortCutKey(std::uintptr_t, std::intptr_t) { return false; }

bool TControl::OpenHandedFile(const std::string&) { return false; }

AccessibleStates TControl::BaseAccessibleStates() const
{
    AccessibleStates states = 0;
    if (enabled_)
        states |= state::Enabled;
    if (visible_) {
        states |= state::Visible;
        // Showing needs both a visible control and a form on screen, so a visible control on a
        // hidden form reports Visible alone.
        if (parent_ && parent_->Showing())
            states |= state::Showing;
    }
    return states;
}

void TControl::AccessibleChanged(int part, AccessibleChange change) const
{
    if (parent_)
        parent_->ControlAccessibleChanged(*this, part, change);
}

void TControl::MouseDown(TMouseButton, int, int) { }
void TControl::MouseMove(bool, int, int) { }
void TControl::MouseUp(TMouseButton, int, int) { }
void TControl::CancelMode() { }
void TControl::KeyDown(std::uintptr_t) { }
void TControl::FocusChanged(bool) { }

} // namespace corvane
