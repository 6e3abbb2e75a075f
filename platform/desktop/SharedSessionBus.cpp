#include "platform/desktop/SharedSessionBus.h"

#include <gio/gio.h>

#include "platform/desktop/SessionBusMediaControls.h"

namespace corvane {

SharedSessionBus::SharedSessionBus()
{
    if (SessionBusMediaControls::SessionBusAddress().empty())
        return;
    cancellable_ = g_cancellable_new();
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_, &SharedSessionBus::Connected, this);
    deadline_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        if (!settledChanged_.wait_for(lock, kAnswerTime, [this] { return settled_; }))
            g_cancellable_cancel(cancellable_); // the attempt, and everyone waiting on it, fail now
    });
}

SharedSessionBus::~SharedSessionBus()
{
    Settle();
    if (deadline_.joinable())
        deadline_.join();
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    if (connection_)
        g_object_unref(connection_);
}

void SharedSessionBus::Settle()
{
    {
        const std::lock_guard lock(mutex_);
        settled_ = true;
    }
    settledChanged_.notify_all();
}

void SharedSessionBus::Connected(GObject*, GAsyncResult* result, void* data)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    if (!connection) {
        // Cancelled: too late (the deadline has passed), or the program is ending and `data`
        // may have gone. Any other error (the bus refused) reaches a living object, since the
        // destructor's cancelling turns every later outcome into the cancellation; there is
        // nothing more to wait for then.
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_error_free(error);
        if (!cancelled)
            static_cast<SharedSessionBus*>(data)->Settle();
        return;
    }
    auto* self = static_cast<SharedSessionBus*>(data);
    // GLib's shared connection ends the process when the bus goes; the player goes on instead.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    self->connection_ = connection;
    self->Settle();
}

} // namespace corvane
