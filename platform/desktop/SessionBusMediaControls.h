#pragma once

#include <string>

#include "platform/controls/MediaControlsService.h"

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;
typedef struct _GVariant GVariant;
typedef struct _GError GError;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;

namespace corvane {

// The media control's entry in the desktop's media controls: a player on the session bus, as
// media keys daemons and panel applets expect one (the bus name org.mpris.MediaPlayer2.corvane,
// or org.mpris.MediaPlayer2.corvane.instance<pid> when another player holds it, and the object
// /org/mpris/MediaPlayer2). It needs no toolkit, only GLib's D-Bus client: calls from the bus
// arrive through GLib's default main context, so any backend whose event wait runs that context
// on the GUI thread (GTK's does) can publish the media control with it.
//
// The bus is the one DBUS_SESSION_BUS_ADDRESS names, or else the user's bus in
// XDG_RUNTIME_DIR. Without either nothing is published, and no bus is started for the
// purpose; a bus that cannot be reached is not reported either: the player works as before.
class SessionBusMediaControls : public MediaControls {
public:
    explicit SessionBusMediaControls(MediaControlsHost& host);
    // Gives up the name and the object.
    ~SessionBusMediaControls() override;

    SessionBusMediaControls(const SessionBusMediaControls&) = delete;
    SessionBusMediaControls& operator=(const SessionBusMediaControls&) = delete;

    // The session bus's address by the rule above; empty when there is none.
    static std::string SessionBusAddress();

    // MediaControls: sends PropertiesChanged for what differs from the last state published.
    void Changed() override;

private:
    static void Connected(GObject* source, GAsyncResult* result, void* self);
    static void NameLost(GDBusConnection* connection, const char* name, void* self);
    static void MethodCall(GDBusConnection* connection, const char* sender, const char* path, const char* interface,
        const char* method, GVariant* parameters, GDBusMethodInvocation* invocation, void* self);
    static GVariant* GetProperty(GDBusConnection* connection, const char* sender, const char* path,
        const char* interface, const char* property, GError** error, void* self);
    // The value of a property of the two interfaces; null for one they do not have.
    GVariant* Property(const char* interface, const char* property) const;
    void Register(GDBusConnection* connection);
    void Unregister();

    MediaControlsHost& host_;
    MediaControlsState published_;
    GCancellable* cancellable_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    unsigned rootObject_ = 0;
    unsigned playerObject_ = 0;
    unsigned nameOwner_ = 0;
    bool instanceName_ = false; // the name with the process id is asked for
};

} // namespace corvane
