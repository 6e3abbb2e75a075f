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
    EXPECT_EQ(t.Buttons(), ".AS");
    t.RunUntil([&] { return t.Buttons() == "P.."; });
    t.Tick();
    EXPECT_EQ(t.form->Gauge1->PercentDone(), 100);
}

std::string SystemSoundFont()
{
    if (const char* named = std::getenv("CORVANE_SOUNDFONT"); named != nullptr && *named != '\0')
        return named;
    // The General MIDI bank that Debian's SoundFont packages register; FluidSynth names it too.
    const char* system = "/usr/share/sounds/sf2/default-GM.sf2";
    return ::access(system, R_OK) == 0 ? system : "";
}

namespace {

// The child's exit status when it could not give up root or start the test program.
constexpr int kCannotRun = 77;

void Patch(std::vector<char>& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::size_t Find(const std::vector<char>& bytes, const char* tag)
{
    const auto it = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
    EXPECT_NE(it, bytes.end()) << "no " << tag << " chunk";
    return static_cast<std::size_t>(it - bytes.begin());
}

} // namespace

void WriteSparseWave(const std::string& path, std::uint64_t dataBytes, bool rf64)
{
    const int format = (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    ASSERT_TRUE(WriteWave(path, format, 2, 44100, 1000, [](std::int64_t i, int) { return (i % 50) / 100.0f; }));
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t data = Find(bytes, "data");
    if (rf64) {
        // ds64: the form's size, the data chunk's size and the frame count, 64 bits each.
        const std::size_t ds64 = Find(bytes, "ds64");
        Patch(bytes, ds64 + 8, data + dataBytes, 8);
        Patch(bytes, ds64 + 16, dataBytes, 8);
        Patch(bytes, ds64 + 24, dataBytes / 4, 8);
    } else {
        Patch(bytes, 4, 0xFFFFFFFFu, 4);
        Patch(bytes, data + 4, 0xFFFFFFFFu, 4);
    }
    bytes.resize(data + 8 + 4000); // the header and the 1000 frames libsndfile wrote
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(data + 8 + dataBytes)), 0) << std::strerror(errno);
}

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
