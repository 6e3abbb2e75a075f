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
}  // namespace

TForm::TForm(TComponent* owner) : TComponent(owner), handle_(TheMessageQueue().Register(this))
{
    font_.OnChange = [this] { FontChanged(); };
}

TForm::~TForm()
{
    // The components go first, while the window still exists: a media control closes its
    // device before its window goes away.
    DestroyComponents();
    TheMessageQueue().Unregister(handle_);
    native_.reset();
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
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
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    InvalidateRect({0, 0, 1 << 15, 1 << 15});
}

void TForm::FontChanged()
{
    for (TControl* control : controls_)
        control->ParentFontChanged(font_);
}

void TForm::InsertControl(TControl* control)
{
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
    control->Invalidate();
}

void TForm::RemoveControl(TControl* control)
{
    if (focused_ == control)
        focused_ = nullptr;
    if (capture_ == control)
        capture_ = nullptr;
    if (hover_ == control)
        hover_ = nullptr;
    std::erase(controls_, control);
    InvalidateRect(control->BoundsRect());
}

NativeWindow& TForm::Native()
{
    if (!native_) {
        native_ = Application->Platform().CreateWindow(*this);
        native_->SetCaption(caption_);
        native_->SetBounds(left_, top_, width_, height_);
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
        for (TControl* control : controls_)
            if (control->CanFocus() && (!first || control->TabOrder() < first->TabOrder()))
                first = control;
        if (first)
            SetActiveControl(first);
    }
    native.Show(command);
    showing_ = true;
}

void TForm::Close()
{
    if (native_)
        native_->Hide();
    showing_ = false;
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
    if (native_)
        return native_->ClientSize();
    return {width_, height_};
}

void TForm::SetActiveControl(TControl* control)
{
    if (control == focused_)
        return;
    TControl* previous = focused_;
    focused_ = control;
    if (previous)
        previous->FocusChanged(false);
    if (focused_)
        focused_->FocusChanged(true);
}

void TForm::SetCaptureControl(TControl* control) { capture_ = control; }

void TForm::CancelCapture()
{
    if (TControl* holder = capture_) {
        capture_ = nullptr;
        holder->CancelMode();
    }
}

void TForm::ScaleToDensity(int screenPpi)
{
    if (screenPpi <= 0 || screenPpi == pixelsPerInch_)
        return;
    font_.SetHeight(MulDiv(font_.Height(), screenPpi, pixelsPerInch_));
    const int measured = font_.TextHeight();
    if (textHeight_ > 0 && measured != textHeight_)
        for (TControl* control : controls_)
            control->ChangeScale(measured, textHeight_);
    pixelsPerInch_ = screenPpi;
    textHeight_ = measured;
}

const TBitmap& TForm::PaintClient(const TRect& dirty)
{
    const TPoint size = ClientSize();
    const int scale = native_ ? native_->Scale() : 1;
    if (!bitmap_ || bitmap_->Width() != size.x || bitmap_->Height() != size.y || bitmap_->Scale() != scale)
        bitmap_ = std::make_unique<TBitmap>(size.x, size.y, scale);
    TCanvas canvas(*bitmap_);
    const TRect area = dirty.Intersect({0, 0, size.x, size.y});
    canvas.Save(0, 0, area);
    canvas.FillRect(area, color_);
    for (TControl* control : controls_) {
        if (!control->Visible() || control->BoundsRect().Intersect(area).IsEmpty())
            continue;
        canvas.Save(control->Left(), control->Top(), control->ClientRect());
        control->Paint(canvas);
        canvas.Restore();
    }
    canvas.Restore();
    return *bitmap_;
}

void TForm::ClientResized(int, int) { InvalidateRect({0, 0, 1 << 15, 1 << 15}); }

TControl* TForm::ControlAt(TPoint point) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Visible() && (*it)->Enabled() && (*it)->BoundsRect().Contains(point))
            return *it;
    return nullptr;
}

void TForm::RouteMouse(const Message& message)
{
    const TPoint point{PointX(message.lParam), PointY(message.lParam)};
    TControl* target = capture_ ? capture_ : ControlAt(point);
    if (!target)
        return;
    const int x = point.x - target->Left();
    const int y = point.y - target->Top();
    const auto button = message.wParam == 3 ? TMouseButton::Right
                        : message.wParam == 2 ? TMouseButton::Middle
                                              : TMouseButton::Left;
    switch (message.id) {
    case msg::MouseDown: target->MouseDown(button, x, y); break;
    case msg::MouseMove: target->MouseMove((message.wParam & 1) != 0, x, y); break;
    case msg::MouseUp: target->MouseUp(button, x, y); break;
    default: break;
    }
}

void TForm::RouteKey(const Message& message)
{
    if (message.id != msg::KeyDown)
        return;
    if (message.wParam == key::Tab) {
        // Tab moves to the next control that takes the focus, in tab order.
        std::vector<TControl*> order;
        for (TControl* control : controls_)
            if (control->CanFocus())
                order.push_back(control);
        std::stable_sort(order.begin(), order.end(),
                         [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
        if (!order.empty()) {
            const auto it = std::find(order.begin(), order.end(), focused_);
            SetActiveControl(it == order.end() || it + 1 == order.end() ? order.front() : *(it + 1));
        }
        return;
    }
    if (focused_ && focused_->CanFocus())
        focused_->KeyDown(message.wParam);
}

void TForm::HandleMessage(const Message& message)
{
    switch (message.id) {
    case msg::Close: Close(); break;
    case msg::MouseDown:
    case msg::MouseMove:
    case msg::MouseUp: RouteMouse(message); break;
    case msg::CancelMode: CancelCapture(); break;
    case msg::KeyDown:
    case msg::KeyUp: RouteKey(message); break;
    default: break;
    }
}

void TForm::ReadLayout(const std::string& resource, const LayoutBindings& bindings)
{
    const auto bytes = LoadResource(resource);
    const LayoutObject layout =
        ParseLayout(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), resource);
    const ComponentClass* formClass = ClassRegistry::Instance().Find("TForm");
    if (!formClass)
        throw ELayoutError(resource + ": the form class is not registered");
    ApplyLayout(layout, *this, *formClass, bindings, resource);
    ScaleToDensity(Application->Platform().ScreenPixelsPerInch());
}

}  // namespace corvane
