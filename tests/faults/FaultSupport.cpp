#include "tests/faults/FaultSupport.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/system/Strings.h"

namespace corvane::test {

void ExpectRefused(PlayerTest& t, const std::string& path, MCIERROR error)
{
    const std::size_t before = t.backend.boxes.size();
    t.Pick(path);
    ASSERT_EQ(t.backend.boxes.size(), before + 1) << "no error box for " << path;
    const MessageBoxRequest& box = t.backend.boxes.back().request;
    EXPECT_EQ(box.text, WithFinalPeriod(ErrorText(error)));
    EXPECT_EQ(box.caption, Application->Title());
    EXPECT_EQ(t.form->Caption(), "My Media Player - " + ExtractFileName(path));
    EXPECT_EQ(t.form->MediaPlayer1->DeviceID(), 0u);
    EXPECT_EQ(t.Buttons(), "...");
}

void ExpectAGoodFilePlays(PlayerTest& t, bool midi)
{
    static int made = 0;
    const std::string path = t.dir.File("good-" + std::to_string(++made) + (midi ? ".mid" : ".wav"));
    if (midi)
        WriteTune(path, 2);
    else
        WriteTone(path, 0.5);
    const std::size_t boxes = t.backend.boxes.size();
    t.Pick(path, midi ? 2 : 1);
    EXPECT_EQ(t.backend.boxes.size(), boxes) << "the good file was refused";
    EXPECT_EQ(t.form->Caption(), "My Media Player - " + ExtractFileName(path));
    EXPECT_EQ(t.form->Gauge1->MaxValue(), 500);
    ASSERT_EQ(t.Buttons(), "P..");
    t.Press(TMPBtnType::btPlay);
    // An output that takes the sound faster than it plays may have had all of this half second
    // before the press returns; that the play really ran is shown by the gauge at 100 below.
    const std::string pressed = t.Buttons();
    EXPECT_TRUE(pressed == ".AS" || pressed == "P..") << pressed;
    t.RunUntil([&] { return t.Buttons() == "P.."; });
    t.Tick();
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 100);
}

std::string SystemSoundFont()
{
    if (const char* named = std::getenv("CORVANE_SOUNDFONT"); named != nullptr && *named != '\0')
        return named;
    // The General MIDI bank that the SoundFont packages register.
    const char* system = "/usr/share/sounds/sf2/default-GM.sf2";
    return ::access(system, R_OK) == 0 ? system : "";
}

namespace {

// The child's exit status when it could not give up root or start the test program.
constexpr int kCannotRun = 77;

} // namespace

UnprivilegedRun RerunUnprivileged()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return UnprivilegedRun::Impossible;
    if (child == 0) {
        // nobody:nogroup, which owns nothing here. A fresh program rather than this forked copy,
        // whose libraries (FluidSynth's OpenMP threads among them) do not survive a fork.
        const gid_t group = 65534;
        const uid_t user = 65534;
        if (::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0 && ::geteuid() != 0) {
            char program[] = "faults_tests";
            char* const argv[] = { program, const_cast<char*>(filter.c_str()), nullptr };
            ::execv("/proc/self/exe", argv);
        }
        std::fprintf(stdout, "cannot run the test as another user: %s\n", std::strerror(errno));
        std::fflush(stdout);
        ::_exit(kCannotRun);
    }
    // A hang in the child fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            std::fprintf(stdout, "the test as another user did not finish within a minute\n");
            return UnprivilegedRun::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotRun)
        return UnprivilegedRun::Impossible;
    if (WIFSIGNALED(status))
        std::fprintf(stdout, "the test as another user ended by signal %d\n", WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? UnprivilegedRun::Passed : UnprivilegedRun::Failed;
}

} // namespace corvane::test
