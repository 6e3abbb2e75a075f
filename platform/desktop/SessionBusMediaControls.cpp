/*
 * Publishes a media player on the session bus through GLib and answers the bus from a host object.
 * The constructor only starts an asynchronous connection; Connected passes the result to Register,
 * which exports two interfaces at one path, takes a snapshot of the state and then asks for a bus
 * name, with NameLost falling back to a second one. From then on MethodCall and GetProperty carry
 * requests to the host, while Changed signals how the host's state differs from published_.
 * Property reads ask the host afresh, so published_ serves only that comparison. Unregister takes
 * everything down again.
 */
#include "platform/desktop/SessionBusMediaControls.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/desktop/GlibUtf8.h"

namespace corvane {

namespace {

// NameLost builds the fallback name from this one: process 4242 would ask for
// org.mpris.MediaPlayer2.corvane.instance4242.
constexpr const char* kName = "org.mpris.MediaPlayer2.corvane";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The two interfaces as the desktop's media controls know them. Optional members (LoopStatus,
// Shuffle, Fullscreen) are left out; Rate and Volume are read-only.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// Gives null when the XML does not parse; the constructor checks for that before it connects, so
// Register can use the result unchecked. The interface descriptions looked up in it belong to it,
// which is why it is never released.
GDBusNodeInfo* Introspection()
{
    // Parsed once and kept for the process's life, like GLib's own static type data.
    static GDBusNodeInfo* const info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return info;
}

const char* StatusName(MediaStatus status)
{
    // Without a default case a compiler can warn about a status added later; until it is handled,
    // such a value reads as "Stopped".
    switch (status) {
    case MediaStatus::Playing:
        return "Playing";
    case MediaStatus::Paused:
        return "Paused";
    case MediaStatus::Stopped:
        break;
    }
    return "Stopped";
}

// Builds the a{sv} dictionary for the Metadata property and returns it as a floating reference,
// which the signal or the property reply takes over. Track 0 stands for no track and yields the
// NoTrack id alone, without title or length.
GVariant* Metadata(const MediaControlsState& state)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    if (state.track == 0) {
        g_variant_builder_add(
            &builder, "{sv}", "mpris:trackid", g_variant_new_object_path("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        return g_variant_builder_end(&builder);
    }
    const std::string trackId = "/org/corvane/MediaPlayer/Track/" + std::to_string(state.track);
    g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(trackId.c_str()));
    // A GVariant string must be valid UTF-8, which a title taken from a file name may not be.
    g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(ValidUtf8(state.title).c_str()));
    // An unknown length is left out instead of being sent as 0. A known one goes from milliseconds
    // to the microseconds MPRIS uses, so 2500 becomes 2500000. It is widened first because the
    // product would overflow a 32-bit int above 2147483 ms, about 36 minutes.
    if (state.length)
        g_variant_builder_add(
            &builder, "{sv}", "mpris:length", g_variant_new_int64(std::int64_t { *state.length } * 1000));
    return g_variant_builder_end(&builder);
}

// The media controls read CanPlay as "Play or PlayPause can start the sound": a player that says
// false while it plays is skipped for PlayPause (the one media key for both). So while the sound
// plays or is paused, an enabled Pause button makes CanPlay true; Play itself still does only
// what the Play button does (nothing while it is disabled, as when already playing).
bool CanPlay(const MediaControlsState& state)
{
    return state.canPlay || (state.status != MediaStatus::Stopped && state.canPause);
}

GVariant* NoStrings() { return g_variant_new_strv(nullptr, 0); }

} // namespace

std::string SessionBusMediaControls::SessionBusAddress()
{
    // GLib's own lookup would start a bus of its own for the X display when it finds none.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    // With XDG_RUNTIME_DIR set to /run/user/1000 the result is unix:path=/run/user/1000/bus,
    // provided that socket exists. A variable that is set but empty counts as unset, here and
    // above.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        if (g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)) {
            // Characters such as commas and semicolons separate parts of a D-Bus address, so the
            // path has to be escaped before it goes into one.
            gchar* escaped = g_dbus_address_escape_value(socket.c_str());
            std::string address = std::string("unix:path=") + escaped;
            g_free(escaped);
            return address;
        }
    }
    return {};
}

SessionBusMediaControls::SessionBusMediaControls(MediaControlsHost& host)
    : host_(host)
{
    const std::string address = SessionBusAddress();
    if (address.empty() || !Introspection())
        return;
    // Stays null when there is no connection attempt to cancel, which the destructor checks.
    cancellable_ = g_cancellable_new();
    // The call returns at once and Connected runs later from the main context with this raw
    // pointer. The message bus flag makes GLib register with the bus daemon, without which no name
    // could be owned.
    g_dbus_connection_new_for_address(address.c_str(),
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable_, &SessionBusMediaControls::Connected, this);
}

SessionBusMediaControls::~SessionBusMediaControls()
{
    // A connection attempt still under way calls Connected even after this object is gone.
    // Cancelling makes its finish call fail, so Connected returns before it uses the dead pointer.
    if (cancellable_) {
        g_cancellable_cancel(cancellable_);
        g_object_unref(cancellable_);
    }
    Unregister();
}

void SessionBusMediaControls::Connected(GObject*, GAsyncResult* result, void* self)
{
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    if (!connection) {
        // Cancelled (the control has gone) or no bus to be reached: nothing is published.
        g_error_free(error);
        // On this path self may already be destroyed, so it must not be touched.
        return;
    }
    static_cast<SessionBusMediaControls*>(self)->Register(connection);
}

void SessionBusMediaControls::Register(GDBusConnection* connection)
{
    // Takes over the reference that the finish call returned; Unregister drops it.
    connection_ = connection;
    // The null third entry is the property setter, which is not needed because the XML declares
    // every property read-only. Both interfaces share this table, so the callbacks tell them apart
    // by the interface name they are given.
    static const GDBusInterfaceVTable vtable
        = { &SessionBusMediaControls::MethodCall, &SessionBusMediaControls::GetProperty, nullptr, { nullptr } };
    GDBusNodeInfo* info = Introspection();
    // The objects are registered before the name is asked for, so a client that sees the name
    // appear can call them at once. A failed registration gives id 0, which Unregister skips.
    rootObject_ = g_dbus_connection_register_object(
        connection_, kPath, g_dbus_node_info_lookup_interface(info, kRootInterface), &vtable, this, nullptr, nullptr);
    playerObject_ = g_dbus_connection_register_object(
        connection_, kPath, g_dbus_node_info_lookup_interface(info, kPlayerInterface), &vtable, this, nullptr, nullptr);
    // What a client reads from now on is the state to tell changes against.
    published_ = host_.MediaState();
    // Without queueing, a name that is already held is reported to NameLost straight away instead
    // of being waited for.
    nameOwner_ = g_bus_own_name_on_connection(connection_, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr,
        &SessionBusMediaControls::NameLost, this, nullptr);
}

void SessionBusMediaControls::NameLost(GDBusConnection* connection, const char*, void* self)
{
    auto& controls = *static_cast<SessionBusMediaControls*>(self);
    // Another player holds the name: this one goes by its process id. Losing that one too (or
    // the bus) leaves the objects without a name.
    if (controls.instanceName_ || !connection || g_dbus_connection_is_closed(connection))
        return;
    // Set before the second request, so that losing the fallback name too ends at the check above
    // instead of asking again and again.
    controls.instanceName_ = true;
    // nameOwner_ has room for one id, so the first request is given up before the second takes its
    // place.
    g_bus_unown_name(controls.nameOwner_);
    const std::string name = std::string(kName) + ".instance" + std::to_string(getpid());
    controls.nameOwner_ = g_bus_own_name_on_connection(controls.connection_, name.c_str(),
        G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, &SessionBusMediaControls::NameLost, self, nullptr);
}

void SessionBusMediaControls::Unregister()
{
    // Nothing to undo when the connection never came about. The fields are reset at the end, so a
    // second call stops here as well.
    if (!connection_)
        return;
    if (nameOwner_)
        g_bus_unown_name(nameOwner_);
    // The registrations hold a raw pointer to this object, so they are removed before it goes
    // away.
    if (rootObject_)
        g_dbus_connection_unregister_object(connection_, rootObject_);
    if (playerObject_)
        g_dbus_connection_unregister_object(connection_, playerObject_);
    // Closing gives the names back at once.
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
    nameOwner_ = rootObject_ = playerObject_ = 0;
}

void SessionBusMediaControls::Changed()
{
    const MediaControlsState state = host_.MediaState();
    // Before the connection is up, or when the player interface could not be registered, nothing
    // is sent and only published_ moves on. Position is not compared at all: clients read it
    // through Property when they want it.
    if (connection_ && playerObject_) {
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
        bool any = false;
        if (state.status != published_.status) {
            g_variant_builder_add(&changed, "{sv}", "PlaybackStatus", g_variant_new_string(StatusName(state.status)));
            any = true;
        }
        // Metadata is a single property, so a change in any of its three parts sends the whole
        // dictionary again.
        if (state.track != published_.track || state.title != published_.title || state.length != published_.length) {
            g_variant_builder_add(&changed, "{sv}", "Metadata", Metadata(state));
            any = true;
        }
        // Compares the derived value, not state.canPlay. Going from Stopped with canPlay set to
        // Playing with only canPause set leaves it true both times, so no change is announced.
        if (CanPlay(state) != CanPlay(published_)) {
            g_variant_builder_add(&changed, "{sv}", "CanPlay", g_variant_new_boolean(CanPlay(state)));
            any = true;
        }
        if (state.canPause != published_.canPause) {
            g_variant_builder_add(&changed, "{sv}", "CanPause", g_variant_new_boolean(state.canPause));
            any = true;
        }
        GVariant* properties = g_variant_builder_end(&changed);
        // The signal takes over the floating dictionary. When nothing differs no one does, so it
        // has to be sunk and released here or it would leak.
        if (any)
            g_dbus_connection_emit_signal(connection_, nullptr, kPath, "org.freedesktop.DBus.Properties",
                "PropertiesChanged", g_variant_new("(s@a{sv}@as)", kPlayerInterface, properties, NoStrings()), nullptr);
        else
            g_variant_unref(g_variant_ref_sink(properties));
    }
    published_ = state;
}

void SessionBusMediaControls::MethodCall(GDBusConnection*, const char*, const char*, const char* interface,
    const char* method, GVariant*, GDBusMethodInvocation* invocation, void* self)
{
    auto& controls = *static_cast<SessionBusMediaControls*>(self);
    // Raise, Quit, Next, Previous, Seek, SetPosition and OpenUri do nothing: the player has one
    // sound, no list, and leaves its window to the user.
    if (std::strcmp(interface, kPlayerInterface) == 0) {
        const std::string_view name = method;
        try {
            if (name == "Play")
                controls.host_.MediaCommand(MediaAction::Play);
            else if (name == "Pause")
                controls.host_.MediaCommand(MediaAction::Pause);
            else if (name == "PlayPause")
                controls.host_.MediaCommand(MediaAction::PlayPause);
            else if (name == "Stop")
                controls.host_.MediaCommand(MediaAction::Stop);
        } catch (...) {
            // The caller waits for this answer: the state published is all it is told.
        }
    }
    // Every call gets this empty reply, including methods that do nothing and commands that threw,
    // because a caller would otherwise wait until its timeout. The reply also gives up the
    // invocation, so it must be sent exactly once.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* SessionBusMediaControls::GetProperty(
    GDBusConnection*, const char*, const char*, const char* interface, const char* property, GError** error, void* self)
{
    try {
        if (GVariant* value = static_cast<SessionBusMediaControls*>(self)->Property(interface, property))
            return value;
    } catch (...) {
        // Nothing may be thrown through GLib; the caller is told the property cannot be read.
    }
    // GLib requires an error to be set whenever a getter returns null. Both an unknown name and an
    // exception from the host end up here.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return nullptr;
}

GVariant* SessionBusMediaControls::Property(const char* interface, const char* property) const
{
    const std::string_view name = property;
    // Only two interfaces are registered with this callback, so anything that is not the root
    // interface is taken as the player's.
    if (std::strcmp(interface, kRootInterface) == 0) {
        if (name == "CanQuit" || name == "CanRaise" || name == "HasTrackList")
            return g_variant_new_boolean(FALSE);
        if (name == "Identity")
            return g_variant_new_string("Corvane Media Player");
        if (name == "DesktopEntry")
            return g_variant_new_string("org.corvane.MediaPlayer");
        if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes")
            return NoStrings();
    } else {
        // Milliseconds become microseconds, 1500 giving 1500000. This is answered before
        // MediaState is asked for, so a client that polls the position does not fetch the whole
        // state each time.
        if (name == "Position")
            return g_variant_new_int64(std::int64_t { host_.MediaPosition() } * 1000);
        // Equal minimum and maximum rates tell clients that the speed is fixed.
        if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate" || name == "Volume")
            return g_variant_new_double(1.0);
        if (name == "CanControl")
            return g_variant_new_boolean(TRUE);
        // These match MethodCall, where Next, Previous, Seek and SetPosition have no effect.
        if (name == "CanGoNext" || name == "CanGoPrevious" || name == "CanSeek")
            return g_variant_new_boolean(FALSE);
        const MediaControlsState state = host_.MediaState();
        if (name == "PlaybackStatus")
            return g_variant_new_string(StatusName(state.status));
        if (name == "Metadata")
            return Metadata(state);
        if (name == "CanPlay")
            return g_variant_new_boolean(CanPlay(state));
        if (name == "CanPause")
            return g_variant_new_boolean(state.canPause);
    }
    return nullptr;
}

} // namespace corvane
