#include "platform/backends/gtk/GtkNativeWindow.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/backends/gtk/GtkAccessible.h"
#include "platform/desktop/GlibUtf8.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

// The frame last seen around any window of this process: the best guess for a new window's
// frame, which the window manager makes only after the window is shown.
struct {
    int left = 0, right = 0, top = 0, bottom = 0;
} lastFrame;

// An error must not unwind through GTK's C frames; a failed paint or resize is reported and
// the window goes on (painting an error box from inside a paint would only repeat it).
template <class F> void Guarded(const char* what, F&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", what);
    }
}

} // namespace

GtkNativeWindow::GtkNativeWindow(WindowHost& host)
    : host_(host)
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_window_set_gravity(GTK_WINDOW(window_), GDK_GRAVITY_NORTH_WEST);
    gtk_widget_add_events(
        window_, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK);
    area_ = NewAccessibleArea(host.Accessible());
    gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    // Files dragged from a file manager (a URI list) may be dropped anywhere on the client area.
    gtk_drag_dest_set(area_, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(area_);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    gtk_widget_show(area_);
    ConnectSignals();
}

GtkNativeWindow::~GtkNativeWindow()
{
    DropFirstFrame();
    g_signal_handlers_disconnect_by_data(area_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    DetachAccessibleArea(area_);
    gtk_widget_destroy(window_);
}

void GtkNativeWindow::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    gtk_widget_set_sensitive(window_, enabled);
}

void GtkNativeWindow::AccessibleChanged(int index, AccessibleChange change)
{
    AnnounceAccessible(area_, index, change);
}

GtkWindow* GtkNativeWindow::GtkWindowOf(NativeWindow* window)
{
    auto* native = dynamic_cast<GtkNativeWindow*>(window);
    return native ? GTK_WINDOW(native->window_) : nullptr;
}

void GtkNativeWindow::SetCaption(const std::string& caption)
{
    gtk_window_set_title(GTK_WINDOW(window_), ValidUtf8(caption).c_str());
}

void GtkNativeWindow::SetIcon(const TPicture& icon)
{
    if (icon.IsEmpty()) {
        gtk_window_set_icon(GTK_WINDOW(window_), nullptr);
        return;
    }
    // The encoded bytes keep the icon's own format, which gdk-pixbuf reads as it stands; a
    // picture made without them hands over its pixels instead.
    GdkPixbuf* pixbuf = nullptr;
    const auto bytes = icon.Encoded();
    if (!bytes.empty()) {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        if (gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr)
            && gdk_pixbuf_loader_close(loader, nullptr)) {
            if (GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader))
                pixbuf = GDK_PIXBUF(g_object_ref(decoded));
        } else {
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }
    if (!pixbuf)
        pixbuf = gdk_pixbuf_get_from_surface(icon.Surface(), 0, 0, icon.Width(), icon.Height());
    if (pixbuf) {
        gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
        g_object_unref(pixbuf);
    }
}

void GtkNativeWindow::SetBounds(int left, int top, int width, int height)
{
    outer_ = TRect::FromSize(left, top, width, height);
    if (!frameKnown_)
        extents_ = { lastFrame.left, lastFrame.right, lastFrame.top, lastFrame.bottom };
    // Until the window manager has announced this window's frame, the size is a guess.
    outerPending_ = !frameKnown_ || MaximizedNow();
    ApplyOuterSize();
}

void GtkNativeWindow::ApplyOuterSize()
{
    // The window manager's extents are device pixels and GTK's sizes logical ones: the client
    // area is rounded down, so that the frame never comes out larger than asked.
    const long long scale = Scale();
    const auto logical
        = [scale](int outer, int frame) { return static_cast<int>(std::max(1LL, (outer * scale - frame) / scale)); };
    const int width = std::max(content_.x, logical(outer_.Width(), extents_.left + extents_.right));
    const int height
        = std::max({ 1, content_.y, logical(outer_.Height(), extents_.top + extents_.bottom) - titleBar_ });
    // With north-west gravity the window manager puts the frame's top-left corner here.
    gtk_window_move(GTK_WINDOW(window_), outer_.left, outer_.top);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
    sizedFor_ = extents_;
    if (!gtk_widget_get_realized(area_))
        clientSize_ = { width, height };
}

int GtkNativeWindow::Scale() const { return std::max(1, gtk_widget_get_scale_factor(window_)); }

void GtkNativeWindow::ScaleChanged()
{
    DropFirstFrame();
    gtk_widget_queue_draw(area_);
}

int GtkNativeWindow::ClientTitleBarHeight() const
{
    // GTK keeps the title bar it draws as an internal child of the window, beside the drawing
    // area; there is none where the window manager or the compositor draws the decorations.
    struct Search {
        GtkWidget* area;
        int height = 0;
    } search { area_ };
    gtk_container_forall(
        GTK_CONTAINER(window_),
        [](GtkWidget* child, gpointer data) {
            auto* found = static_cast<Search*>(data);
            if (child == found->area || !gtk_widget_get_visible(child))
                return;
            int natural = 0;
            gtk_widget_get_preferred_height(child, nullptr, &natural);
            found->height = std::max(found->height, natural);
        },
        &search);
    return search.height;
}

bool GtkNativeWindow::MaximizedNow() const
{
    // Asked of the X server, not of GDK's record, which may not have caught up yet with a
    // change that the window manager made together with the frame.
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    if (!gdkWindow
        || !gdk_property_get(gdkWindow, gdk_atom_intern_static_string("_NET_WM_STATE"),
            gdk_atom_intern_static_string("ATOM"), 0, 1024, FALSE, &type, &format, &length, &data))
        return false;
    // GDK hands atoms over as GdkAtoms.
    const GdkAtom vertical = gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT");
    const GdkAtom horizontal = gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_HORZ");
    const GdkAtom fullscreen = gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN");
    const auto* atoms = reinterpret_cast<const GdkAtom*>(data);
    bool maximized = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(length) / sizeof(GdkAtom); ++i)
        maximized = maximized || atoms[i] == vertical || atoms[i] == horizontal || atoms[i] == fullscreen;
    g_free(data);
    return maximized;
}

bool GtkNativeWindow::ReadFrameExtents(Extents& out) const
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return false;
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    if (!gdk_property_get(gdkWindow, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
            gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length, &data))
        return false;
    // GDK hands 32-bit items over as longs.
    const bool complete = format == 32 && static_cast<std::size_t>(length) >= 4 * sizeof(long);
    if (complete) {
        const auto* values = reinterpret_cast<const long*>(data);
        out = { static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
            static_cast<int>(values[3]) };
    }
    g_free(data);
    return complete;
}

bool GtkNativeWindow::AskFrameExtents() const
{
    // The answer is the frame property, set on the window while it is not mapped yet.
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!GDK_IS_X11_DISPLAY(display) || !gdkWindow
        || !gdk_x11_screen_supports_net_wm_hint(
            gtk_widget_get_screen(window_), gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = GDK_WINDOW_XID(gdkWindow);
    request.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    const Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(gtk_widget_get_screen(window_)));
    XSendEvent(xdisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(xdisplay);
    return true;
}

bool GtkNativeWindow::AwaitFrameExtents(Extents& out) const
{
    // A window manager answers at once; one that has not within this time is not waited for,
    // and the frame announced at the mapping corrects the size as it would without the estimate.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(100);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_));
    while (!ReadFrameExtents(out)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // The property's change notice wakes the wait; reading the property takes in whatever
        // arrived meanwhile, which GDK then handles as usual.
        pollfd connection { ConnectionNumber(xdisplay), POLLIN, 0 };
        poll(&connection, 1, static_cast<int>(left));
    }
    return true;
}

void GtkNativeWindow::PaintFirstFrame()
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_)) || !gdkWindow || titleBar_ != 0 || clientSize_.x <= 0
        || clientSize_.y <= 0)
        return;
    // A surface like the window's own is an X pixmap of the window's depth and device scale,
    // which GDK makes the X window's background as it stands.
    cairo_surface_t* frame
        = gdk_window_create_similar_surface(gdkWindow, CAIRO_CONTENT_COLOR, clientSize_.x, clientSize_.y);
    if (cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_XLIB) {
        cairo_surface_destroy(frame);
        return;
    }
    cairo_t* cr = cairo_create(frame);
    Guarded("Painting the window", [&] {
        TCanvas canvas(cr);
        host_.PaintClient(canvas, TRect::FromSize(0, 0, clientSize_.x, clientSize_.y));
    });
    cairo_destroy(cr);
    firstFrame_ = cairo_pattern_create_for_surface(frame);
    cairo_surface_destroy(frame);
    // GDK 3 sets a window's X background only through these calls, which it keeps for windows
    // like this one and deprecates for the rest.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtkBackground_ = gdk_window_get_background_pattern(gdkWindow);
    if (gtkBackground_)
        cairo_pattern_reference(gtkBackground_);
    gdk_window_set_background_pattern(gdkWindow, firstFrame_);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_window_freeze_updates(gdkWindow);
}

void GtkNativeWindow::DropFirstFrame()
{
    if (!firstFrame_)
        return;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window_)) {
        // What GTK asked to repaint meanwhile is what the background shows.
        if (cairo_region_t* held = gdk_window_get_update_area(gdkWindow))
            cairo_region_destroy(held);
        gdk_window_thaw_updates(gdkWindow);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_set_background_pattern(gdkWindow, gtkBackground_);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    if (gtkBackground_)
        cairo_pattern_destroy(gtkBackground_);
    cairo_pattern_destroy(firstFrame_);
    firstFrame_ = gtkBackground_ = nullptr;
}

void GtkNativeWindow::FrameAnnounced()
{
    Extents frame;
    if (!ReadFrameExtents(frame))
        return;
    // A size made for this very frame (from the window manager's estimate) stands: the window is
    // not resized again. One made for another frame (a maximised one's, read at the restore) is
    // made again.
    const bool sameFrame = frame == sizedFor_;
    extents_ = frame;
    // A maximised window's size and frame are the window manager's: the asked-for frame waits
    // until the window is restored, and a maximised frame is no guess for another window.
    if (MaximizedNow())
        return;
    normalFrame_ = frame;
    normalFrameKnown_ = true;
    lastFrame = { frame.left, frame.right, frame.top, frame.bottom };
    frameKnown_ = true;
    if (outerPending_) {
        outerPending_ = false;
        if (!sameFrame)
            ApplyOuterSize();
    }
}

void GtkNativeWindow::StateChanged()
{
    // Restored from maximised: the frame may still be the maximised one, which the window
    // manager replaces right after, announcing it. The unmaximised frame, where it is known,
    // sizes the window at once, so that it is not sized twice; otherwise the size made from the
    // frame read now is corrected when the window manager announces the real one.
    Extents frame;
    if (!outerPending_ || MaximizedNow())
        return;
    if (normalFrameKnown_)
        frame = normalFrame_;
    else if (!ReadFrameExtents(frame))
        return;
    extents_ = frame;
    ApplyOuterSize();
}

void GtkNativeWindow::Show(ShowCommand command)
{
    GtkWindow* window = GTK_WINDOW(window_);
    const bool shown = gtk_widget_get_visible(window_);
    switch (command) {
    case ShowCommand::Normal:
        if (shown)
            gtk_window_unmaximize(window);
        break;
    case ShowCommand::Maximized:
        gtk_window_maximize(window);
        break;
    case ShowCommand::MinimizedNoActivate:
        if (!shown)
            gtk_window_set_focus_on_map(window, FALSE);
        gtk_window_iconify(window);
        break;
    }
    if (!shown) {
        // Realising the window makes the title bar GTK draws itself, if it draws one, whose
        // height is then known before the window first maps at its size.
        gtk_widget_realize(window_);
        // The window maps once, at its final size: resized just after mapping, it would show
        // black until painted again, and be painted twice.
        Extents estimate;
        const bool estimated = !frameKnown_ && AskFrameExtents() && AwaitFrameExtents(estimate);
        const bool changed = estimated && !(estimate == extents_);
        if (estimated) {
            normalFrame_ = estimate;
            normalFrameKnown_ = true;
        }
        if (changed)
            extents_ = estimate;
        if (const int titleBar = ClientTitleBarHeight(); titleBar != titleBar_ || changed) {
            titleBar_ = titleBar;
            ApplyOuterSize();
        }
        // At a size that stands, the window maps painted. A maximised or minimised one gets
        // the window manager's size, and one whose frame is still a guess is resized when the
        // frame is known: those are painted when they are exposed.
        if (command == ShowCommand::Normal && (frameKnown_ || estimated))
            PaintFirstFrame();
        gtk_widget_show(window_);
    } else if (command != ShowCommand::MinimizedNoActivate)
        gtk_window_present(window);
}

void GtkNativeWindow::Hide()
{
    DropFirstFrame();
    gtk_widget_hide(window_);
}

void GtkNativeWindow::Invalidate(const TRect& rect)
{
    const TRect area = rect.Intersect({ 0, 0, clientSize_.x, clientSize_.y });
    if (area.IsEmpty())
        return;
    DropFirstFrame();
    gtk_widget_queue_draw_area(area_, area.left, area.top, area.Width(), area.Height());
}

void GtkNativeWindow::Activate() { gtk_window_present(GTK_WINDOW(window_)); }

bool GtkNativeWindow::IsActive() const { return gtk_window_is_active(GTK_WINDOW(window_)); }

void GtkNativeWindow::Draw(cairo_t* cr)
{
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip))
        return;
    Guarded("Painting the window", [&] {
        // Straight onto GTK's own buffer for the frame, which it shows when the draw is over.
        TCanvas canvas(cr);
        host_.PaintClient(canvas, TRect::FromSize(clip.x, clip.y, clip.width, clip.height));
    });
}

void GtkNativeWindow::Allocated(int width, int height)
{
    if (width == clientSize_.x && height == clientSize_.y)
        return;
    clientSize_ = { width, height };
    Guarded("Resizing the window", [&] { host_.ClientResized(width, height); });
}

void GtkNativeWindow::Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) const
{
    PostMessage(host_.Handle(), id, wParam, lParam);
}

} // namespace corvane
