// Permission refused: a sound file or a SoundFont that the user may not read. (A folder the user
// may not enter hides its files from the open-file dialog already.) Root reads every file, so
// under root each case runs again as a user without privileges (see RerunUnprivileged).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "tests/faults/FaultSupport.h"

namespace corvane::test {
namespace {

struct Refusal {
    const char* name;
    // Makes the file and its surroundings; returns the path.
    std::string (*make)(PlayerTest& t);
    MCIERROR expected;
    bool lockedSoundFont = false; // CORVANE_SOUNDFONT names the test folder's locked.sf2
};

const Refusal kRefusals[] = {
    { "sound_file_without_read_permission",
        [](PlayerTest& t) {
            WriteTone(t.dir.File("locked.wav"), 0.25);
            ::chmod(t.dir.File("locked.wav").c_str(), 0);
            return t.dir.File("locked.wav");
        },
        MCIERR_FILE_ACCESS_DENIED },
    { "soundfont_without_read_permission",
        [](PlayerTest& t) {
            std::ifstream in(SystemSoundFont(), std::ios::binary);
            std::ofstream out(t.dir.File("locked.sf2"), std::ios::binary);
            out << in.rdbuf();
            out.close();
            ::chmod(t.dir.File("locked.sf2").c_str(), 0);
            WriteTune(t.dir.File("tune.mid"), 2);
            return t.dir.File("tune.mid");
        },
        MCIERR_BAD_SOUNDFONT, true },
};

class Refusals : public PlayerTest, public ::testing::WithParamInterface<Refusal> { };

TEST_P(Refusals, AreReportedAndTheNextFilePlays)
{
    const Refusal& c = GetParam();
    if (::geteuid() == 0) {
        const UnprivilegedRun run = RerunUnprivileged();
        if (run == UnprivilegedRun::Impossible)
            GTEST_SKIP() << "running as root, and the test cannot run again as another user here";
        EXPECT_EQ(run, UnprivilegedRun::Passed) << "the test failed as another user; see the messages above";
        return;
    }
    if (c.lockedSoundFont && SystemSoundFont().empty())
        GTEST_SKIP() << "no General MIDI SoundFont on this machine";
    const std::string path = c.make(*this);
    {
        const std::string bank = dir.File("locked.sf2");
        std::optional<ScopedEnv> soundFont;
        if (c.lockedSoundFont)
            soundFont.emplace("CORVANE_SOUNDFONT", bank.c_str());
        ExpectRefused(*this, path, c.expected);
    }
    ExpectAGoodFilePlays(*this, false);
    ExpectAGoodFilePlays(*this, true);
}

INSTANTIATE_TEST_SUITE_P(Permissions, Refusals, ::testing::ValuesIn(kRefusals),
    [](const ::testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

} // namespace
} // namespace corvane::test
