// Where the application title comes from: the name the program was started under, as the
// program is started by a shell, a desktop launcher or through a link.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace corvane::test {
namespace {

// Starts `program` with `args` as its whole argument vector (argv[0] included, possibly none at
// all) and returns the line it printed.
std::string TitleWhenStarted(const std::string& program, std::vector<std::string> args)
{
    int out[2];
    if (::pipe(out) != 0)
        return "(no pipe)";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(did not run)";
    if (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    return printed;
}

struct StartCase {
    const char* name;
    bool throughLink; // started through a link named MYPLAYER.EXE next to nothing else
    std::vector<std::string> args; // "@" stands for the path that was started
    const char* title;
};

TEST(ApplicationTitle, ComesFromTheNameTheProgramWasStartedUnder)
{
    TempDir dir;
    ASSERT_TRUE(dir.Made());
    const std::string link = dir.File("MYPLAYER.EXE");
    ASSERT_EQ(::symlink(CORVANE_TITLE_PROBE, link.c_str()), 0);
    const StartCase cases[] = {
        // A link keeps its own name: the executable behind it is title_probe.
        { "a link, by its path", true, { "@" }, "Myplayer" },
        // As a shell finds a bare name on the PATH.
        { "a bare name", false, { "MYPLAYER.EXE" }, "Myplayer" },
        { "a name in another folder", false, { "/opt/tools/Media.Player" }, "Media" },
        // No usable name: the executable's own file name stands in.
        { "an empty name", true, { "" }, "title_probe" },
        { "a folder for a name", false, { "/usr/bin/" }, "title_probe" },
        { "no arguments at all", false, {}, "title_probe" },
    };
    for (const StartCase& c : cases) {
        const std::string program = c.throughLink ? link : CORVANE_TITLE_PROBE;
        std::vector<std::string> args = c.args;
        for (std::string& arg : args)
            if (arg == "@")
                arg = program;
        EXPECT_EQ(TitleWhenStarted(program, args), c.title) << c.name;
    }
}

} // namespace
} // namespace corvane::test
