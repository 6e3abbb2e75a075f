// The GTK signal handlers of a window: input becomes the platform's messages, a drop of files
// the form's handed file, and the window manager's events feed the frame bookkeeping.
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkInput.h"
#include "platform/backends/gtk/GtkNativeWindow.h"
#include "platform/desktop/HandedFiles.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

std::intptr_t ClientPoint(double x, double y)
{
    return PackPoint(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

} // namespace

struct GtkNativeWindow::Signals {
    static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer self)
    {
        static_cast<GtkNativeWindow*>(self)->Draw(cr);
        return TRUE;
    }
    static void SizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self)
    {
        static_cast<GtkNativeWindow*>(self)->Allocated(allocation->width, allocation->height);
    }
    static gboolean Button(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<GtkNativeWindow*>(data);
        // A double or triple click also arrives as single presses, which are the ones taken.
        if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
            return TRUE;
        const auto button = ButtonFromGdk(event->button);
        if (!button)
            return FALSE;
        if (self->enabled_)
            self->Post(event->type == GDK_BUTTON_PRESS ? msg::MouseDown : msg::MouseUp, *button,
                ClientPoint(event->x, event->y));
        return TRUE;
    }
    static gboolean Motion(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        // While a button is held, GTK's implicit grab keeps motion coming from outside the
        // window too, with coordinates past the client area's edges.
        auto* self = static_cast<GtkNativeWindow*>(data);
        if (self->enabled_)
            self->Post(msg::MouseMove, ButtonsHeldFromGdk(event->state), ClientPoint(event->x, event->y));
        return TRUE;
    }
    static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data)
    {
        auto* self = static_cast<GtkNativeWindow*>(data);
        const auto press = KeyPressFromGdk(event->keyval, event->state);
        if (!press)
            return FALSE;
        if (self->enabled_)
            self->Post(event->type == GDK_KEY_PRESS ? msg::KeyDown : msg::KeyUp, press->code, press->modifiers);
        return TRUE;
    }
    static gboolean Delete(GtkWidget*, GdkEvent*, gpointer data)
    {
        // The form decides whether to close; a disabled window (a modal box is up) stays.
        auto* self = static_cast<GtkNativeWindow*>(data);
        if (self->enabled_)
            self->Post(msg::Close, 0, 0);
        return TRUE;
    }
    static gboolean Property(GtkWidget*, GdkEventProperty* event, gpointer self)
    {
        if (event->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
            static_cast<GtkNativeWindow*>(self)->FrameAnnounced();
        return FALSE;
    }
    static gboolean WindowState(GtkWidget*, GdkEventWindowState*, gpointer self)
    {
        static_cast<GtkNativeWindow*>(self)->StateChanged();
        return FALSE;
    }
    static void ScaleFactor(GObject*, GParamSpec*, gpointer self)
    {
        static_cast<GtkNativeWindow*>(self)->ScaleChanged();
    }
    static void DragDataReceived(
        GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer selfData)
    {
        // GTK offers no drop to an insensitive window; a drop that was under way when a modal box
        // came up is refused here.
        auto* self = static_cast<GtkNativeWindow*>(selfData);
        gchar** uris = gtk_selection_data_get_uris(data);
        std::vector<std::string> list;
        for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri)
            list.emplace_back(*uri);
        g_strfreev(uris);
        if (self->enabled_ && !list.empty())
            self->host_.OpenHandedFile(HandedFileFromUris(list));
    }
    static void IsActive(GObject*, GParamSpec*, gpointer data)
    {
        // GTK tells a window's own accessible first (the frame's activation), then this.
        auto* self = static_cast<GtkNativeWindow*>(data);
        self->host_.ActivationChanged(gtk_window_is_active(GTK_WINDOW(self->window_)));
    }
    static gboolean Map(GtkWidget*, GdkEvent*, gpointer data)
    {
        // Only the first showing of a window started minimised is kept from taking the focus.
        auto* self = static_cast<GtkNativeWindow*>(data);
        gtk_window_set_focus_on_map(GTK_WINDOW(self->window_), TRUE);
        return FALSE;
    }
};

void GtkNativeWindow::ConnectSignals()
{
    g_signal_connect(area_, "draw", G_CALLBACK(Signals::Draw), this);
    g_signal_connect(area_, "size-allocate", G_CALLBACK(Signals::SizeAllocate), this);
    g_signal_connect(area_, "button-press-event", G_CALLBACK(Signals::Button), this);
    g_signal_connect(area_, "button-release-event", G_CALLBACK(Signals::Button), this);
    g_signal_connect(area_, "motion-notify-event", G_CALLBACK(Signals::Motion), this);
    g_signal_connect(area_, "drag-data-received", G_CALLBACK(Signals::DragDataReceived), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(Signals::Key), this);
    g_signal_connect(window_, "key-release-event", G_CALLBACK(Signals::Key), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::Delete), this);
    g_signal_connect(window_, "property-notify-event", G_CALLBACK(Signals::Property), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(Signals::WindowState), this);
    g_signal_connect(window_, "map-event", G_CALLBACK(Signals::Map), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(Signals::ScaleFactor), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(Signals::IsActive), this);
}

} // namespace corvane
