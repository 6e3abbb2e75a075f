// The shared session-bus connection made at start, against the two buses that matter: a real
// one, whose connection GLib's synchronous askers (GTK's) are then handed as it is, and one that
// accepts and never answers, which GLib's askers would otherwise wait on for good.
#include "platform/desktop/SharedSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

// The test's time-out for what should take well under a second.
constexpr auto kPatience = std::chrono::seconds(20);

TEST(SharedSessionBus, RealBusIsMadeOnceAndHandedToSynchronousAskers)
{
    TempDir dir;
    const std::string address = "unix:path=" + dir.File("bus");
    const std::string addressArg = "--address=" + address;
    const char* argv[] = { "dbus-daemon", "--session", "--nofork", "--nopidfile", addressArg.c_str(), nullptr };
    GPid daemon = 0;
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
        nullptr, nullptr, &daemon, &error))
        << error->message;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!g_file_test(dir.File("bus").c_str(), G_FILE_TEST_EXISTS) && std::chrono::steady_clock::now() < until)
        g_usleep(10000);
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    {
        SharedSessionBus shared;
        while (!shared.Connection() && std::chrono::steady_clock::now() < until) {
            if (!g_main_context_iteration(nullptr, FALSE))
                g_usleep(1000);
        }
        ASSERT_NE(shared.Connection(), nullptr) << "no connection to the bus at " << address;
        GDBusConnection* asked = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        EXPECT_EQ(asked, shared.Connection());
        EXPECT_FALSE(g_dbus_connection_get_exit_on_close(shared.Connection()));
        if (asked)
            g_object_unref(asked);
    }
    kill(daemon, SIGTERM);
    waitpid(daemon, nullptr, 0);
    g_spawn_close_pid(daemon);
}

TEST(SharedSessionBus, BusThatNeverAnswersIsGivenUpSoSynchronousAskersGetAnError)
{
    // A socket that is listened on and never served: connecting succeeds, and nothing is ever
    // read back.
    TempDir dir;
    const std::string path = dir.File("deaf");
    const int deaf = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(deaf, 0);
    sockaddr_un where {};
    where.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof where.sun_path);
    std::memcpy(where.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(deaf, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    ASSERT_EQ(listen(deaf, 8), 0);
    const std::string address = "unix:path=" + path;
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    {
        SharedSessionBus shared;
        // GTK asks later than at once: by then the attempt has connected, which the socket sees.
        pollfd pending { deaf, POLLIN, 0 };
        ASSERT_EQ(poll(&pending, 1, static_cast<int>(kPatience / std::chrono::milliseconds(1))), 1);
        // Without the time limit this call would never return (the test's own time-out ends it).
        GError* error = nullptr;
        GDBusConnection* asked = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        EXPECT_EQ(asked, nullptr);
        if (error)
            g_error_free(error);
        EXPECT_EQ(shared.Connection(), nullptr);
    }
    close(deaf);
}

} // namespace
} // namespace corvane::test
