#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/Accessibility.h"
#include "platform/forms/Component.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace corvane {

class TForm;

enum class TMouseButton { Left, Right, Middle };

// A visible component with a place on its form. It paints itself into the form's canvas and
// takes the mouse input the form routes to it; only controls that can take the focus get keys.
// Places are client coordinates of the form; a control's own coordinates start at its top-left.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    TRect BoundsRect() const { return bounds_; }
    TRect ClientRect() const { return { 0, 0, Width(), Height() }; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    // Moves and sizes the control; a negative size counts as 0, and a size that would take the
    // right or bottom edge past the largest int is cut there. Repaints the old and new places.
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // The control's font. With ParentFont on (the default) it follows the form's font.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    // The form the control sits on (its owner's form), or null.
    TForm* Parent() const { return parent_; }
    void SetParent(TForm* parent);

    // Keyboard focus: only controls that are TabStop can take it; TabOrder sorts them.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
    bool Focused() const;
    // Focused, on the active window: what assistive technology is told has the keyboard focus.
    bool HasKeyboardFocus() const;
    bool CanFocus() const { return tabStop_ && visible_ && enabled_; }
    void SetFocus();

    // Asks for the whole control to be painted again; nothing when it has no parent or is hidden.
    void Invalidate();
    void InvalidateRect(const TRect& rect); // in the control's own coordinates
    // Holds the mouse: moves and releases go to this control until it lets go.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;

    // Scales place and size by numerator / denominator, and its own font when not ParentFont.
    virtual void ChangeScale(int numerator, int denominator);

    // Painting, in the control's own coordinates, clipped to its client rectangle.
    virtual void Paint(TCanvas& canvas) = 0;

    // Input, in the control's own coordinates.
    virtual void MouseDown(TMouseButton button, int x, int y);
    virtual void MouseMove(bool leftHeld, int x, int y);
    virtual void MouseUp(TMouseButton button, int x, int y);
    virtual void CancelMode();
    virtual void KeyDown(std::uintptr_t key);
    virtual void FocusChanged(bool focused);

    // Called when the parent's font changes and ParentFont is on.
    void ParentFontChanged(const TFont& parentFont);

    // Assistive technology. The control shows as AccessibleCount elements (0, the default: it
    // is not shown, as a decorative picture is not), each described by DescribeAccessible, in
    // the control's order. DoAccessibleAction carries out an element's action as the same input
    // would, through the same code: nothing on a disabled or hidden control. A part or action
    // out of range describes nothing and does nothing.
    virtual int AccessibleCount() const { return 0; }
    virtual AccessibleElement DescribeAccessible(int part) const;
    virtual void DoAccessibleAction(int part, int action);
    // The name assistive technology gives the control (the layout's AccessibleName); empty, the
    // default, leaves it to the control (a button's caption, for instance).
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(std::string name);

    // A key pressed anywhere on the form, before the focused control sees it: true when the
    // control took it as its shortcut (and acted). The form asks visible, enabled controls only.
    virtual bool ShortCutKey(std::uintptr_t key, std::intptr_t modifiers);
    // A file handed to the program (TForm::OpenHandedFile), at the local `path`: true when the
    // control opened it (and acted). The form offers it to visible, enabled controls, in
    // creation order, until one takes it; the default takes none.
    virtual bool OpenHandedFile(const std::string& path);

protected:
    // Enabled, Visible and Showing as they stand: what every control's elements start from.
    AccessibleStates BaseAccessibleStates() const;
    // Tells the form that `part` (kAccessibleWindow: every part) changed, for assistive
    // technology; nothing without a form.
    void AccessibleChanged(int part, AccessibleChange change) const;

    virtual void FontChanged() { Invalidate(); }
    // Called after Enabled changed (the control has been repainted).
    virtual void EnabledChanged() { }

private:
    TRect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentFont_ = true;
    bool tabStop_ = false;
    int tabOrder_ = -1;
    TFont font_;
    TForm* parent_ = nullptr;
    std::string accessibleName_;
};

// A control with no window of its own: pictures, buttons and gauges drawn by the form.
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

} // namespace corvane
