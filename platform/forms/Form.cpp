/*
 * Runs a top-level form: it keeps the controls, paints them, routes input to them and presents
 * them to assistive technology. The native window is made late, so setters store their value and
 * pass it on only if the window exists; Native() hands over what was stored before. Input comes
 * through HandleMessage, which drops it while the form is disabled and otherwise sends it to the
 * capture holder, the control under the mouse or the focused control. The order of controls_
 * matters throughout: it sets drawing, hit testing, shortcut priority and the numbering of
 * accessible elements. Focus, capture and hover are plain pointers that RemoveControl clears.
 */
#include "platform/forms/Form.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/Control.h"
#include "platform/forms/LayoutReader.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Resources.h"

namespace corvane {

namespace {
// The properties a form takes from its layout.
const bool kRegistered = [] {
    // ReadLayout looks this entry up by the name "TForm", whatever class derived from it is being
    // read.
    RegisterAbstractClass<TForm>("TForm", "")
        .Integer("Left", &TForm::SetLeft)
        .Integer("Top", &TForm::SetTop)
        .Integer("Width", &TForm::SetWidth)
        .Integer("Height", &TForm::SetHeight)
        .Text("Caption", &TForm::SetCaption)
        .Color("Color", &TForm::SetColor)
        .Font("Font", static_cast<TFont& (TForm::*)()>(&TForm::Font))
        .Integer("PixelsPerInch", &TForm::SetPixelsPerInch)
        .Integer("TextHeight", &TForm::SetDesignTextHeight);
    return true;
}();
} // namespace

// The form can receive messages from construction on, before it has a native window.
TForm::TForm(TComponent* owner)
    : TComponent(owner)
    , handle_(TheMessageQueue().Register(this))
{
    font_.OnChange = [this] { FontChanged(); };
}

TForm::~TForm()
{
    // The components go first, while the window still exists: a media control closes its
    // device before its window goes away.
    DestroyComponents();
    // The base destructor would free the components too, but only after controls_ and the other
    // members were gone, and each control calls RemoveControl on its way out. Hence the explicit
    // call above.
    TheMessageQueue().Unregister(handle_);
    native_.reset();
    Application->FormDestroyed(this);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    // Negative sizes count as 0, while the position may be negative.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (native_)
        native_->SetBounds(left_, top_, width_, height_);
}

void TForm::SetCaption(std::string caption)
{
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    if (native_)
        native_->SetCaption(caption_);
    Announce(kAccessibleWindow, AccessibleChange::Name);
}

void TForm::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (native_)
        native_->SetEnabled(enabled_);
    Announce(kAccessibleWindow, AccessibleChange::States);
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    // The square of 32768 pixels stands for the whole client area; PaintClient cuts it to the real
    // size.
    InvalidateRect({ 0, 0, 1 << 15, 1 << 15 });
}

void TForm::FontChanged()
{
    // Each control decides for itself: those with ParentFont off ignore the call.
    for (TControl* control : controls_)
        control->ParentFontChanged(font_);
}

void TForm::InsertControl(TControl* control)
{
    // Inserting a control twice keeps its first position, and so its place in the drawing order.
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
    control->Invalidate();
}

void TForm::RemoveControl(TControl* control)
{
    // These pointers must not outlive the control. No FocusChanged is sent, because the call may
    // come from the control's destructor, when its derived part is already gone.
    if (focused_ == control)
        focused_ = nullptr;
    if (capture_ == control)
        capture_ = nullptr;
    if (hover_ == control)
        hover_ = nullptr;
    std::erase(controls_, control);
    // The control is still a valid TControl here, even during its destruction, so its last place
    // can be read and repainted.
    InvalidateRect(control->BoundsRect());
}

NativeWindow& TForm::Native()
{
    // Everything set before this moment is carried over once; later changes reach the window
    // through the setters. ContentExtent is measured from the controls as they stand now, so they
    // should be loaded and scaled before the first call.
    if (!native_) {
        native_ = Application->Platform().CreateWindow(*this);
        native_->SetCaption(caption_);
        native_->SetContentExtent(ContentExtent());
        native_->SetBounds(left_, top_, width_, height_);
        if (!enabled_)
            native_->SetEnabled(false);
        if (const TPicture& icon = Application->Icon(); !icon.IsEmpty())
            native_->SetIcon(icon);
    }
    return *native_;
}

void TForm::Show(ShowCommand command)
{
    NativeWindow& native = Native();
    if (!focused_) {
        // The first control that takes the focus, by tab order, gets it.
        TControl* first = nullptr;
        // The strict comparison keeps the earliest created control on a tie. A control left at the
        // default TabOrder of -1 comes before one with 0.
        for (TControl* control : controls_)
            if (control->CanFocus() && (!first || control->TabOrder() < first->TabOrder()))
                first = control;
        if (first)
            SetActiveControl(first);
    }
    native.Show(command);
    if (!showing_) {
        showing_ = true;
        Announce(kAccessibleWindow, AccessibleChange::States);
    }
}

void TForm::Close()
{
    // Closing hides the window but destroys neither it nor the form, so Show can bring the same
    // one back.
    if (native_)
        native_->Hide();
    if (showing_) {
        showing_ = false;
        Announce(kAccessibleWindow, AccessibleChange::States);
    }
    if (Application->MainForm() == this)
        Application->Terminate();
}

void TForm::InvalidateRect(const TRect& rect)
{
    if (native_ && !rect.IsEmpty())
        native_->Invalidate(rect);
}

TPoint TForm::ClientSize() const
{
    // Until the window exists, the outer frame's size serves as the answer, although a real client
    // area may be smaller.
    if (native_)
        return native_->ClientSize();
    return { width_, height_ };
}

void TForm::SetActiveControl(TControl* control)
{
    if (control == focused_)
        return;
    TControl* previous = focused_;
    // The pointer moves before either control is told, so Focused() already gives the new answer
    // inside FocusChanged.
    focused_ = control;
    if (previous)
        previous->FocusChanged(false);
    if (focused_)
        focused_->FocusChanged(true);
    AnnounceControl(previous, AccessibleChange::States);
    AnnounceControl(focused_, AccessibleChange::States);
}

void TForm::SetCaptureControl(TControl* control) { capture_ = control; }

void TForm::CancelCapture()
{
    if (TControl* holder = capture_) {
        // Capture is dropped before the notice, so the holder sees HasCapture() false in
        // CancelMode, and a capture it takes there is not wiped out afterwards.
        capture_ = nullptr;
        holder->CancelMode();
    }
}

void TForm::OpenHandedFile(HandedFile file)
{
    if (!enabled_)
        return;
    // A waiting file means its message is already in the queue. A second file then only replaces
    // the first, and one message serves both.
    const bool posted = handed_.has_value();
    handed_ = std::move(file);
    if (!posted)
        PostMessage(handle_, msg::HandedFile, 0, 0);
}

void TForm::TakeHandedFile()
{
    if (!handed_)
        return;
    // The file is taken out before anything can throw or act. An error therefore does not leave it
    // waiting, and a file handed over meanwhile posts a message of its own.
    const HandedFile file = std::move(*handed_);
    handed_.reset();
    if (!file.error.empty())
        throw Exception(file.error);
    for (TControl* control : controls_)
        if (control->Visible() && control->Enabled() && control->OpenHandedFile(file.path))
            return;
}

TPoint TForm::ContentExtent() const
{
    TPoint extent;
    for (const TControl* control : controls_)
        if (control->Visible() && control->AccessibleCount() > 0) {
            // The two edges are taken separately and may come from different controls: ends at
            // (200, 100) and (150, 180) give (200, 180).
            extent.x = std::max(extent.x, control->BoundsRect().right);
            extent.y = std::max(extent.y, control->BoundsRect().bottom);
        }
    return extent;
}

void TForm::ScaleToDensity(int screenPpi)
{
    // A form already at the screen's density is left exactly as stored, without measuring its
    // font.
    if (screenPpi <= 0 || screenPpi == pixelsPerInch_)
        return;
    // The font scales by density, but the controls scale by the text height that results, so that
    // they keep fitting their text. Going from 96 to 144, a font height of -12 becomes -18; if the
    // text then measures 20 against a design height of 13, a control 130 wide becomes 200.
    font_.SetHeight(MulDiv(font_.Height(), screenPpi, pixelsPerInch_));
    const int measured = font_.TextHeight();
    if (textHeight_ > 0 && measured != textHeight_)
        for (TControl* control : controls_)
            control->ChangeScale(measured, textHeight_);
    // The new density and text height become the base for the next call, so repeating the same
    // density changes nothing.
    pixelsPerInch_ = screenPpi;
    textHeight_ = measured;
}

void TForm::PaintClient(TCanvas& canvas, const TRect& dirty)
{
    const TPoint size = ClientSize();
    // The dirty rectangle may reach far past the window, as the one from SetColor does, so it is
    // cut to the client area first.
    const TRect area = dirty.Intersect({ 0, 0, size.x, size.y });
    canvas.Save(0, 0, area);
    canvas.FillRect(area, color_);
    // Later controls paint over earlier ones; ControlAt searches the other way round to match.
    for (TControl* control : controls_) {
        if (!control->Visible() || control->BoundsRect().Intersect(area).IsEmpty())
            continue;
        // Moves the origin to the control's top-left and clips to its size, so Paint works in its
        // own coordinates. Each Save needs its Restore, or the next control would be drawn at the
        // wrong place.
        canvas.Save(control->Left(), control->Top(), control->ClientRect());
        control->Paint(canvas);
        canvas.Restore();
    }
    canvas.Restore();
}

void TForm::ClientResized(int, int) { InvalidateRect({ 0, 0, 1 << 15, 1 << 15 }); }

void TForm::ActivationChanged(bool active)
{
    if (active == active_)
        return;
    // Only the focused control's elements can change with it; of those, the ones that did are
    // announced.
    std::vector<AccessibleStates> before;
    // The states must be read before active_ changes, because HasKeyboardFocus depends on
    // Active(). With no focused control the list stays empty and the second loop does nothing.
    for (int i = 0; focused_ && i < focused_->AccessibleCount(); ++i)
        before.push_back(focused_->DescribeAccessible(i).states);
    active_ = active;
    Announce(kAccessibleWindow, AccessibleChange::States);
    for (int i = 0; focused_ && i < static_cast<int>(before.size()); ++i)
        if (focused_->DescribeAccessible(i).states != before[static_cast<std::size_t>(i)])
            ControlAccessibleChanged(*focused_, i, AccessibleChange::States);
}

TControl* TForm::ControlAt(TPoint point) const
{
    // Searching from the last control finds the topmost one. Hidden and disabled controls are
    // passed over, so a click on one reaches an enabled control beneath it.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Visible() && (*it)->Enabled() && (*it)->BoundsRect().Contains(point))
            return *it;
    return nullptr;
}

void TForm::RouteMouse(const Message& message)
{
    const TPoint point { PointX(message.lParam), PointY(message.lParam) };
    // The capture holder gets the input wherever the mouse is, so the coordinates below can be
    // negative or beyond its size.
    TControl* target = capture_ ? capture_ : ControlAt(point);
    if (!target)
        return;
    const int x = point.x - target->Left();
    const int y = point.y - target->Top();
    const auto button = message.wParam == 3 ? TMouseButton::Right
        : message.wParam == 2               ? TMouseButton::Middle
                                            : TMouseButton::Left;
    switch (message.id) {
    case msg::MouseDown:
        target->MouseDown(button, x, y);
        break;
    case msg::MouseMove:
        // For a move, wParam is read as held-button flags, the lowest bit being the left button,
        // not as the button number used for presses and releases.
        target->MouseMove((message.wParam & 1) != 0, x, y);
        break;
    case msg::MouseUp:
        target->MouseUp(button, x, y);
        break;
    default:
        break;
    }
}

void TForm::RouteKey(const Message& message)
{
    // Key releases are routed here as well, but stop at this test.
    if (message.id != msg::KeyDown)
        return;
    // A shortcut works from anywhere on the form, whichever control has the focus.
    for (TControl* control : controls_)
        if (control->Visible() && control->Enabled() && control->ShortCutKey(message.wParam, message.lParam))
            return;
    if (message.wParam == key::Tab) {
        // Tab moves to the next control that takes the focus, in tab order.
        std::vector<TControl*> order;
        for (TControl* control : controls_)
            if (control->CanFocus())
                order.push_back(control);
        // The stable sort leaves controls of equal TabOrder in creation order, so the path of Tab
        // is predictable.
        std::stable_sort(order.begin(), order.end(),
            [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
        if (!order.empty()) {
            // Focus wraps from the last control to the first, and also starts at the first when
            // nothing in the list has it. With tab orders 2, 0 and 1, Tab visits 0, 1, 2 and then
            // 0 again.
            const auto it = std::find(order.begin(), order.end(), focused_);
            SetActiveControl(it == order.end() || it + 1 == order.end() ? order.front() : *(it + 1));
        }
        // Tab ends here even when no control can take the focus, so controls do not receive it in
        // KeyDown.
        return;
    }
    // Hiding or disabling a control does not move the focus away from it, so its right to receive
    // keys is tested again here.
    if (focused_ && focused_->CanFocus())
        focused_->KeyDown(message.wParam);
}

void TForm::HandleMessage(const Message& message)
{
    // A disabled form takes no input: what was queued before a modal box came up is dropped.
    const bool input = message.id == msg::MouseDown || message.id == msg::MouseMove || message.id == msg::MouseUp
        || message.id == msg::KeyDown || message.id == msg::KeyUp || message.id == msg::Action
        || message.id == msg::HandedFile;
    if (input && !enabled_) {
        // The file must go along with its message. If it stayed, OpenHandedFile would believe a
        // message was still queued and would post none for later files.
        if (message.id == msg::HandedFile)
            handed_.reset();
        return;
    }
    switch (message.id) {
    case msg::Close:
        Close();
        break;
    case msg::Action: {
        // The index is resolved again on arrival, since controls may have been hidden, disabled or
        // removed after the action was posted.
        const auto [control, part] = AccessiblePart(static_cast<int>(message.wParam));
        if (control && control->Visible() && control->Enabled())
            control->DoAccessibleAction(part, static_cast<int>(message.lParam));
        break;
    }
    case msg::MouseDown:
    case msg::MouseMove:
    case msg::MouseUp:
        RouteMouse(message);
        break;
    // This is not counted as input above, so a disabled form still releases the mouse.
    case msg::CancelMode:
        CancelCapture();
        break;
    case msg::HandedFile:
        TakeHandedFile();
        break;
    case msg::KeyDown:
    case msg::KeyUp:
        RouteKey(message);
        break;
    default:
        break;
    }
}

std::pair<TControl*, int> TForm::AccessiblePart(int index) const
{
    if (index < 0)
        return { nullptr, 0 };
    // Each control takes as many indexes as it has elements. With counts of 2, 0 and 3, index 3
    // drops to 1 after the first control, stays 1 after the second, and gives part 1 of the third.
    for (TControl* control : controls_) {
        const int count = control->AccessibleCount();
        if (index < count)
            return { control, index };
        index -= count;
    }
    return { nullptr, 0 };
}

int TForm::FirstAccessibleIndex(const TControl& control) const
{
    // The reverse of AccessiblePart: with counts of 2, 0 and 3 the third control starts at 2. A
    // control that is not on the form gives kAccessibleWindow.
    int index = 0;
    for (const TControl* each : controls_) {
        if (each == &control)
            return index;
        index += each->AccessibleCount();
    }
    return kAccessibleWindow;
}

void TForm::Announce(int index, AccessibleChange change)
{
    if (native_)
        native_->AccessibleChanged(index, change);
}

void TForm::AnnounceControl(const TControl* control, AccessibleChange change)
{
    if (control)
        ControlAccessibleChanged(*control, kAccessibleWindow, change);
}

void TForm::ControlAccessibleChanged(const TControl& control, int part, AccessibleChange change)
{
    if (!native_)
        return;
    // A control not yet in the list, or already removed, has no index to announce under, so its
    // change is dropped.
    const int first = FirstAccessibleIndex(control);
    if (first == kAccessibleWindow)
        return;
    if (part != kAccessibleWindow) {
        // Part 1 of a control whose elements start at 2 is announced as child 3.
        Announce(first + part, change);
        return;
    }
    for (int i = 0; i < control.AccessibleCount(); ++i)
        Announce(first + i, change);
}

AccessibleElement TForm::DescribeWindow() const
{
    AccessibleElement window;
    window.role = AccessibleRole::Window;
    window.name = caption_;
    if (enabled_)
        window.states |= state::Enabled;
    if (showing_)
        window.states |= state::Visible | state::Showing;
    if (active_)
        window.states |= state::Active;
    const TPoint size = ClientSize();
    window.bounds = { 0, 0, size.x, size.y };
    return window;
}

int TForm::AccessibleChildCount() const
{
    int count = 0;
    for (const TControl* control : controls_)
        count += control->AccessibleCount();
    return count;
}

AccessibleElement TForm::DescribeChild(int index) const
{
    const auto [control, part] = AccessiblePart(index);
    return control ? control->DescribeAccessible(part) : AccessibleElement {};
}

int TForm::AccessibleFocus() const
{
    if (!focused_)
        return kAccessibleWindow;
    const int first = FirstAccessibleIndex(*focused_);
    // Holding the form's focus is not enough: one of the control's elements must report Focused
    // itself, otherwise the window is given as the focus.
    for (int i = 0; first != kAccessibleWindow && i < focused_->AccessibleCount(); ++i)
        if (focused_->DescribeAccessible(i).states & state::Focused)
            return first + i;
    return kAccessibleWindow;
}

bool TForm::DoAccessibleAction(int index, int action)
{
    const auto [control, part] = AccessiblePart(index);
    if (!control || !enabled_)
        return false;
    const AccessibleElement element = control->DescribeAccessible(part);
    // The range is checked against the element's current actions, and the sign is tested first
    // because the cast would turn a negative number into a huge one.
    if (action < 0 || static_cast<std::size_t>(action) >= element.actions.size() || !(element.states & state::Enabled))
        return false;
    // The action runs later from the message loop, so true means that it was accepted, not that it
    // has been carried out.
    PostMessage(handle_, msg::Action, static_cast<std::uintptr_t>(index), action);
    return true;
}

void TForm::ReadLayout(const std::string& resource, const LayoutBindings& bindings)
{
    const auto bytes = LoadResource(resource);
    const LayoutObject layout
        = ParseLayout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), resource);
    const ComponentClass* formClass = ClassRegistry::Instance().Find("TForm");
    if (!formClass)
        throw ELayoutError(resource + ": the form class is not registered");
    ApplyLayout(layout, *this, *formClass, bindings, resource);
    // The fonts are made ready while the window system starts and the window is made, instead
    // of inside the first paint.
    std::vector<TFont> fonts { font_ };
    for (const TControl* control : controls_)
        fonts.push_back(control->Font());
    PrepareFonts(std::move(fonts));
    // Scaling needs the density, text height and controls that ApplyLayout has just set, so it
    // cannot come earlier.
    ScaleToDensity(Application->Platform().ScreenPixelsPerInch());
}

} // namespace corvane
