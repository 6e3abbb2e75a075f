#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;

namespace corvane {

// The process's shared session-bus connection (GLib's, the one g_bus_get_sync hands out),
// made without waiting as the program starts. GTK asks for it synchronously on the GUI thread
// (the file chooser does, the first time it is built), and GLib makes every later asker wait
// for a connection that is being made: so a bus that accepts and never answers would hold the
// window for good. Made here first, with a time limit, the connection is either ready when
// GTK asks, or given up within kAnswerTime, after which GTK's askers get an error and carry on
// without the bus. A bus that answers is kept for the program's life, and its going away does
// not end the program.
//
// Only the bus that SessionBusMediaControls::SessionBusAddress names is tried; without one
// nothing is done, so that no bus is started for the purpose.
class SharedSessionBus {
public:
    static constexpr std::chrono::milliseconds kAnswerTime { 3000 };

    // Starts making the connection; returns at once. Called on the GUI thread, whose GLib
    // default main context then receives the outcome.
    SharedSessionBus();
    ~SharedSessionBus();

    SharedSessionBus(const SharedSessionBus&) = delete;
    SharedSessionBus& operator=(const SharedSessionBus&) = delete;

    // The connection once it is made; null before, and for good when it could not be made.
    GDBusConnection* Connection() const { return connection_; }

private:
    static void Connected(GObject* source, GAsyncResult* result, void* self);
    void Settle();

    GCancellable* cancellable_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    // Gives up on the bus when it has not answered in time. It runs apart from the GUI thread,
    // which may itself be the one waiting inside GTK.
    std::thread deadline_;
    std::mutex mutex_;
    std::condition_variable settledChanged_;
    bool settled_ = false;
};

} // namespace corvane
