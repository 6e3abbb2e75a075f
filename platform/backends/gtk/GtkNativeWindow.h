#pragma once

#include "platform/forms/WindowSystem.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace corvane {

// A top-level GTK window (sizeable, with minimise and maximise boxes) whose client area is one
// drawing area painted from the form's own image. Input is posted to the form's queue as
// messages in client coordinates; the close box posts a close request and leaves the decision
// to the form. A list of files dropped on the client area (text/uri-list) is handed to the form
// as its first local file (HandedFileFromUris), while the window takes input.
//
// The place and size the form asks for are the outer frame's, in logical pixels (GTK's own
// units, which are device pixels divided by the window's scale). Under X a window manager's
// frame is known only once the window is managed, so until then the client area is sized from
// the last frame seen in this process (none at first), and corrected as soon as the frame is
// known; its extents come in device pixels and are converted. A window first shown maximised
// gets the asked-for frame when it is restored. Where GTK draws the title bar itself (Wayland
// compositors that leave decorations to the client) that title bar is the frame, and the
// client area is the outer size less its height. Where a Wayland compositor draws the
// decorations, their size is not told to clients: the client area then gets the whole outer
// size. No Wayland client can place itself, so the place is the compositor's there. A client
// area that would not hold the form's content extent is made large enough to hold it, the
// frame growing past the asked-for size at the same place.
//
// The client area is painted at the window's device scale, and painted again when that
// changes (the window moved to a screen of another scale).
//
// Under X, a window shown at a size that the window manager's frame will not change is painted
// before it maps, into the picture that the X server shows as its background: it appears on the
// screen already painted, with no black or half-drawn frame before it. Until the form first
// changes what it shows, that picture stays the background, which the server puts into every
// exposed part, and GTK's own repaints (it redraws the whole window at each configure event that
// answers its requests, the size unchanged) are dropped: the window is painted once.
//
// The drawing area describes the form to assistive technology (see GtkAccessible.h).
class GtkNativeWindow : public NativeWindow {
public:
    explicit GtkNativeWindow(WindowHost& host);
    ~GtkNativeWindow() override;

    // The GTK window of `window`, a window of this backend; null for null.
    static GtkWindow* GtkWindowOf(NativeWindow* window);

    // NativeWindow
    void SetCaption(const std::string& caption) override;
    void SetIcon(const TPicture& icon) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetContentExtent(TPoint extent) override { content_ = extent; }
    void Show(ShowCommand command) override;
    void Hide() override;
    void Invalidate(const TRect& rect) override;
    // A disabled window drops its input, and GTK makes it insensitive, which its accessible
    // (the frame assistive technology sees) says.
    void SetEnabled(bool enabled) override;
    void Activate() override;
    bool IsActive() const override;
    TPoint ClientSize() const override { return clientSize_; }
    int Scale() const override;
    void AccessibleChanged(int index, AccessibleChange change) override;
    //
    // The drawing area describes the form to assistive technology (see GtkAccessible.h).

private:
    struct Extents {
        int left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Extents&) const = default;
    };

    // Connects the GTK signals, each to a static trampoline that calls the member below.
    void ConnectSignals();
    void Draw(cairo_t* cr);
    void Allocated(int width, int height);
    // The window manager set the window's frame extents.
    void FrameAnnounced();
    // The window was maximised, restored, minimised or made full-screen.
    void StateChanged();
    bool ReadFrameExtents(Extents& out) const;
    // Asks the window manager, before the window first maps, for the frame it will put around
    // it; false when it offers no such estimate (it is not an X window manager, or says it gives
    // none). AwaitFrameExtents then waits a little for the answer; false when none came.
    bool AskFrameExtents() const;
    bool AwaitFrameExtents(Extents& out) const;
    // Paints the client area into the window's X background and holds GTK's repaints back,
    // until the form first changes what it shows. Does nothing where the window has no such
    // background (not X, no size, a title bar drawn by GTK).
    void PaintFirstFrame();
    // The form changes what it shows, or the window goes: GTK's repaints that were held back are
    // dropped, its own background put back, and from now on it paints as usual.
    void DropFirstFrame();
    // The height of the title bar GTK draws itself, in logical pixels; 0 when it draws none.
    int ClientTitleBarHeight() const;
    // The window moved to a screen of another device scale.
    void ScaleChanged();
    bool MaximizedNow() const;
    // Sizes the client area so that the outer frame has the size last asked for.
    void ApplyOuterSize();
    void Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) const;

    // The GTK signal handlers, which call the members above (defined with the window).
    struct Signals;
    friend struct Signals;

    WindowHost& host_;
    GtkWidget* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    TRect outer_; // the outer frame last asked for, in screen pixels
    Extents extents_; // the window manager's frame around the client area, as last known (device pixels)
    Extents sizedFor_; // the frame the client area was last sized for
    Extents normalFrame_; // the unmaximised frame, from the window manager's estimate or word
    bool normalFrameKnown_ = false;
    int titleBar_ = 0; // the height of the title bar GTK draws itself (logical pixels)
    bool outerPending_ = false; // the client size awaits the real frame's correction
    bool frameKnown_ = false; // the window manager announced this window's (unmaximised) frame
    bool enabled_ = true;
    TPoint clientSize_;
    TPoint content_; // the smallest client area the window is sized to (logical pixels)
    cairo_pattern_t* firstFrame_ = nullptr; // the first frame while it is the window's background
    cairo_pattern_t* gtkBackground_ = nullptr; // the background GTK gave the window, put back then
};

} // namespace corvane
