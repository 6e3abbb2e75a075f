#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Accessibility.h"
#include "platform/forms/Component.h"
#include "platform/forms/LayoutBindings.h"
#include "platform/forms/WindowSystem.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

class TControl;

// A top-level window that owns its components and paints its controls. The window of the
// window system is made when the form is first shown or needs one; the form's place and size
// are its outer frame's, in screen pixels. Input arrives as messages and is routed to the
// control under the mouse (or holding it) and to the control with the keyboard focus.
//
// To assistive technology the form is a window named by its caption whose children are its
// controls' elements in drawing order (see AccessibleHost); it announces their changes to its
// window as they happen.
class TForm : public TComponent, public MessageReceiver, public WindowHost, public AccessibleHost {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    void SetBounds(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // A disabled form takes no input, from the window system or assistive technology: the
    // application disables its forms while a modal box or dialog is up.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // The form's font; controls with ParentFont follow it.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    // The density the layout was made at and its font's text height there.
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int ppi) { pixelsPerInch_ = ppi; }
    int DesignTextHeight() const { return textHeight_; }
    void SetDesignTextHeight(int height) { textHeight_ = height; }

    // The controls on the form, in creation (and drawing) order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // Shows the window (making it first if needed) with the given show command.
    void Show(ShowCommand command = ShowCommand::Normal);
    // Asks the form to close: the main form's closing ends the event loop.
    void Close();
    bool Showing() const { return showing_; }
    // Whether the window is the active one, which takes the keyboard's input: only then does its
    // focused control have the keyboard focus for assistive technology.
    bool Active() const { return active_; }

    // The window of the window system; made on first use.
    NativeWindow& Native();
    bool HasNative() const { return native_ != nullptr; }

    // Repaints `rect` (client coordinates) soon.
    void InvalidateRect(const TRect& rect);
    // The client area's size in pixels.
    TPoint ClientSize() const;

    // Focus and mouse capture.
    TControl* ActiveControl() const { return focused_; }
    void SetActiveControl(TControl* control);
    TControl* CaptureControl() const { return capture_; }
    void SetCaptureControl(TControl* control);
    // Sends the control holding the mouse a cancel-mode notice and releases it.
    void CancelCapture();

    // Opens a file the desktop handed the program (named on its command line, dropped on the
    // window) as a pick, soon, from the message loop: the first visible, enabled control that
    // opens handed files (TControl::OpenHandedFile) acts on it as its click would with the file
    // picked in its dialog. A file that comes with an error raises it there, for the error box.
    // While the form takes no input (a modal box or dialog is up) the file is refused; a second
    // file handed over before the loop came to the first replaces it.
    void OpenHandedFile(HandedFile file) override;

    // The client area that holds every control a user works or reads: up to the right and bottom
    // edges of the visible controls that describe themselves to assistive technology (the
    // decorative pictures describe nothing). Scaled to a high density, the controls can end past
    // the stored frame's client area; the window is then made just large enough to hold them.
    TPoint ContentExtent() const;

    // Scales the layout's font and controls from its design density to `screenPpi`.
    void ScaleToDensity(int screenPpi);

    // A control's element changed (part kAccessibleWindow: all of them): announced to the
    // window under the element's index among the form's children.
    void ControlAccessibleChanged(const TControl& control, int part, AccessibleChange change);

    // AccessibleHost
    AccessibleElement DescribeWindow() const override;
    int AccessibleChildCount() const override;
    AccessibleElement DescribeChild(int index) const override;
    int AccessibleFocus() const override;
    bool DoAccessibleAction(int index, int action) override;

    // WindowHost
    WindowHandle Handle() const override { return handle_; }
    void PaintClient(TCanvas& canvas, const TRect& dirty) override;
    void ClientResized(int width, int height) override;
    // Announces the window's states, and those of the focused control's elements that change
    // with it (the focus comes or goes).
    void ActivationChanged(bool active) override;
    AccessibleHost& Accessible() override { return *this; }

    // MessageReceiver
    void HandleMessage(const Message& message) override;

protected:
    // Reads the stored layout `resource` into this form, binding its references and handlers.
    void ReadLayout(const std::string& resource, const LayoutBindings& bindings);

private:
    void RouteMouse(const Message& message);
    void RouteKey(const Message& message);
    // Acts on the file handed over, if one waits (see OpenHandedFile).
    void TakeHandedFile();
    TControl* ControlAt(TPoint point) const;
    void FontChanged();
    // The control and part of child `index`, or null; and the first child index of `control`.
    std::pair<TControl*, int> AccessiblePart(int index) const;
    int FirstAccessibleIndex(const TControl& control) const;
    void Announce(int index, AccessibleChange change);
    void AnnounceControl(const TControl* control, AccessibleChange change);

    int left_ = 0;
    int top_ = 0;
    int width_ = 320;
    int height_ = 240;
    std::string caption_;
    TColor color_ = clBtnFace;
    TFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    std::vector<TControl*> controls_;
    TControl* focused_ = nullptr;
    TControl* capture_ = nullptr;
    TControl* hover_ = nullptr;
    bool showing_ = false;
    bool active_ = false;
    bool enabled_ = true;
    std::optional<HandedFile> handed_; // waiting for its message
    WindowHandle handle_;
    std::unique_ptr<NativeWindow> native_;
};

} // namespace corvane
