// The GTK 3 backend's entry: its registrar makes it the program's window system, which opens
// the display and supplies the real windows, message boxes and open-file dialog, the media
// controls on the session bus, and the reading of the file named on the command line.
//
// How the main window is first shown comes from one environment variable, which a launcher
// may set, since a process on Linux is given no show command of its own:
//
//   CORVANE_SHOW=normal      shown normally (also the meaning of any other value, or none)
//   CORVANE_SHOW=maximized   shown maximised
//   CORVANE_SHOW=minimized   shown minimised, without taking the keyboard focus
//
// The values are matched exactly, in lower case.
#include "platform/backends/gtk/GtkBackend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/gtk/GtkMessageBox.h"
#include "platform/backends/gtk/GtkNativeWindow.h"
#include "platform/backends/gtk/GtkOpenDialog.h"
#include "platform/desktop/HandedFiles.h"
#include "platform/desktop/SessionBusMediaControls.h"
#include "platform/desktop/SharedSessionBus.h"
#include "platform/system/MessageQueue.h"

namespace corvane {

namespace {

const BackendRegistrar kRegistrar([]() -> std::unique_ptr<Backend> { return std::make_unique<GtkBackend>(); });

} // namespace

// The wait's one timer: a source made once and due at the queue's next timer, so that a wait
// makes and frees nothing. Its times are the queue's clock, in milliseconds. GLib allocates it
// zeroed: unarmed.
struct GtkBackend::DueSource {
    GSource source;
    bool armed;
    std::uint64_t due;

    static gboolean Prepare(GSource* base, gint* timeout)
    {
        const auto* self = reinterpret_cast<const DueSource*>(base);
        *timeout = -1;
        if (!self->armed)
            return FALSE;
        const std::uint64_t now = TheMessageQueue().Now();
        if (self->due <= now)
            return TRUE;
        *timeout = static_cast<gint>(std::min<std::uint64_t>(self->due - now, INT_MAX));
        return FALSE;
    }

    static gboolean Check(GSource* base)
    {
        const auto* self = reinterpret_cast<const DueSource*>(base);
        return self->armed && self->due <= TheMessageQueue().Now();
    }

    static gboolean Dispatch(GSource* base, GSourceFunc, gpointer)
    {
        reinterpret_cast<DueSource*>(base)->armed = false; // the queue has a timer due: the wait ends
        return G_SOURCE_CONTINUE;
    }
};

GtkBackend::GtkBackend()
{
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "Cannot open the display%s%s: no window can be shown.\n", display ? " " : "",
            display ? display : "");
        // The first form may be half-built at this point, so nothing is torn down.
        std::_Exit(1);
    }
    showCommand_ = ParseShowCommand(std::getenv("CORVANE_SHOW"));
    // GTK waits on the GUI thread for the session bus the first time it wants it (the file
    // chooser does); made now, without waiting, a bus that never answers is given up in time.
    sessionBus_ = std::make_unique<SharedSessionBus>();
    // GTK's recent-files setting is left as the desktop has it. The file chooser records an
    // accepted pick in the desktop's recently-used list, as in every GTK program; turned off
    // here, GTK would still save that shared list at the pick, emptied of every other
    // program's entries.
}

GtkBackend::~GtkBackend()
{
    // The queue outlives the backend: a late post from another thread must not reach a backend
    // that has gone.
    TheMessageQueue().SetWaker({});
    if (timer_ != nullptr) {
        g_source_destroy(&timer_->source);
        g_source_unref(&timer_->source);
    }
}

ShowCommand GtkBackend::ParseShowCommand(const char* value)
{
    if (!value)
        return ShowCommand::Normal;
    if (std::strcmp(value, "maximized") == 0)
        return ShowCommand::Maximized;
    if (std::strcmp(value, "minimized") == 0)
        return ShowCommand::MinimizedNoActivate;
    return ShowCommand::Normal;
}

std::unique_ptr<NativeWindow> GtkBackend::CreateWindow(WindowHost& host)
{
    return std::make_unique<GtkNativeWindow>(host);
}

int GtkBackend::ScreenPixelsPerInch() const
{
    // GDK takes the resolution from the Xft.dpi setting; it reports a negative value when
    // nothing sets one, and the desktop's customary 96 applies then.
    double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    if (dpi <= 0) {
        gint xftDpi = -1; // in 1024ths of a pixel per inch
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &xftDpi, nullptr);
        dpi = xftDpi > 0 ? xftDpi / 1024.0 : 96.0;
    }
    return static_cast<int>(std::lround(dpi));
}

void GtkBackend::WaitForEvents(std::optional<std::uint64_t> due)
{
    if (due && *due <= TheMessageQueue().Now()) {
        // A timer is already due: handle what GTK has waiting, without blocking.
        g_main_context_iteration(nullptr, FALSE);
        return;
    }
    if (due) {
        if (timer_ == nullptr) {
            static GSourceFuncs funcs { &DueSource::Prepare, &DueSource::Check, &DueSource::Dispatch, nullptr, nullptr,
                nullptr };
            timer_ = reinterpret_cast<DueSource*>(g_source_new(&funcs, sizeof(DueSource)));
            g_source_set_name(&timer_->source, "corvane timers");
            g_source_attach(&timer_->source, nullptr);
        }
        timer_->due = *due;
        timer_->armed = true;
    }
    g_main_context_iteration(nullptr, TRUE);
    if (timer_ != nullptr)
        timer_->armed = false;
}

void GtkBackend::Wake() { g_main_context_wakeup(nullptr); }

void GtkBackend::RunModalLoop(const std::function<bool()>& done)
{
    while (!done()) {
        PumpMessages();
        if (!done())
            WaitForEvents(TheMessageQueue().NextTimerDue());
    }
}

void GtkBackend::RunMessageBox(GtkWindow* parent, const MessageBoxRequest& request)
{
    GtkMessageBox box(parent, request);
    box.Run(*this);
}

void GtkBackend::ShowMessageBox(NativeWindow* owner, const MessageBoxRequest& request)
{
    RunMessageBox(GtkNativeWindow::GtkWindowOf(owner), request);
}

bool GtkBackend::RunOpenDialog(NativeWindow* owner, OpenDialogRequest& request)
{
    GtkWindow* parent = GtkNativeWindow::GtkWindowOf(owner);
    if (!openDialog_ || !openDialog_->Serves(parent))
        openDialog_ = std::make_unique<GtkOpenDialog>(parent);
    return openDialog_->Run(*this, request);
}

std::unique_ptr<MediaControls> GtkBackend::PublishMediaControls(MediaControlsHost& host)
{
    return std::make_unique<SessionBusMediaControls>(host);
}

HandedFile GtkBackend::FileFromArgument(const std::string& argument) { return HandedFileFromArgument(argument); }

} // namespace corvane
