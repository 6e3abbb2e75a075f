// Completion notices: each play that asks for one gets exactly one, with the outcome that ended
// it, addressed to the callback window with the device id in lParam.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

enum class Step { PlayNotify, PlayWaitNotify, ResumeNotify, Pause, Stop, StopNotify, SeekEndNotify, SeekEnd, Close };

// Each case plays into a sound server of its own, at the clock's pace. Short ends in a quarter of a
// second; Medium in one second, far later than two commands in a row; Long not during the test.
enum class Length { Short, Medium, Long };

struct NoticeCase {
    const char* name;
    Length length;
    bool midi;
    std::vector<Step> steps;
    std::vector<std::uintptr_t> expected; // the outcomes, in order
};

class Notices : public testing::TestWithParam<NoticeCase> { };

void WriteSound(const std::string& path, Length length, bool midi)
{
    const int seconds4 = length == Length::Short ? 1 : length == Length::Medium ? 4 : 2400; // quarter seconds
    if (midi) {
        smf::File f;
        f.format = 0;
        smf::Track t;
        t.NoteOn(0, 0, 60, 100).NoteOff(240 * std::uint32_t(seconds4), 0, 60).End(0);
        f.tracks = { t };
        ASSERT_TRUE(WriteBytes(path, f.Smf()));
    } else {
        const int rate = 8000;
        ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, seconds4 * rate / 4,
            [](std::int64_t i, int) { return 0.3f * std::sin(0.05f * float(i)); }));
    }
}

TEST_P(Notices, EachPendingNoticeArrivesOnceWithItsOutcome)
{
    const NoticeCase& c = GetParam();
    TempDir dir;
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    const std::string path = dir.File(c.midi ? "sound.mid" : "sound.wav");
    WriteSound(path, c.length, c.midi);
    NoticeRecorder window;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    for (Step step : c.steps) {
        switch (step) {
        case Step::PlayNotify:
            EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, window.Handle()), 0u);
            break;
        case Step::PlayWaitNotify:
            EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_WAIT, window.Handle()), 0u);
            EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Status(id, MCI_STATUS_LENGTH)) << "MCI_WAIT returned early";
            break;
        case Step::ResumeNotify:
            EXPECT_EQ(Send(id, MCI_RESUME, MCI_NOTIFY, window.Handle()), 0u);
            break;
        case Step::Pause:
            EXPECT_EQ(Send(id, MCI_PAUSE), 0u);
            break;
        case Step::Stop:
            EXPECT_EQ(Send(id, MCI_STOP), 0u);
            break;
        case Step::StopNotify:
            EXPECT_EQ(Send(id, MCI_STOP, MCI_NOTIFY, window.Handle()), 0u);
            break;
        case Step::SeekEndNotify:
            EXPECT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_END | MCI_NOTIFY, window.Handle()), 0u);
            break;
        case Step::SeekEnd:
            EXPECT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_END), 0u);
            break;
        case Step::Close:
            EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
            break;
        }
    }
    EXPECT_TRUE(window.PumpUntil(c.expected.size())) << "notices missing";
    window.PumpFor(std::chrono::milliseconds(150)); // anything more would be a notice too many
    std::vector<std::uintptr_t> outcomes;
    for (const Message& m : window.Notices()) {
        outcomes.push_back(m.wParam);
        EXPECT_EQ(m.lParam, std::intptr_t(id));
        EXPECT_EQ(m.window, window.Handle());
    }
    EXPECT_EQ(outcomes, c.expected);
    Send(id, MCI_CLOSE); // already closed in some cases; the answer does not matter then
}

constexpr std::uintptr_t OK = MCI_NOTIFY_SUCCESSFUL;
constexpr std::uintptr_t ABORTED = MCI_NOTIFY_ABORTED;
constexpr std::uintptr_t SUPERSEDED = MCI_NOTIFY_SUPERSEDED;

INSTANTIATE_TEST_SUITE_P(Outcomes, Notices,
    testing::Values(NoticeCase { "successful_at_the_end", Length::Short, false, { Step::PlayNotify }, { OK } },
        NoticeCase { "wait_then_successful", Length::Short, false, { Step::PlayWaitNotify }, { OK } },
        NoticeCase { "aborted_by_stop", Length::Long, false, { Step::PlayNotify, Step::Stop }, { ABORTED } },
        NoticeCase { "aborted_by_pause", Length::Long, false, { Step::PlayNotify, Step::Pause }, { ABORTED } },
        NoticeCase { "aborted_by_close", Length::Long, false, { Step::PlayNotify, Step::Close }, { ABORTED } },
        NoticeCase { "superseded_by_second_play", Length::Medium, false, { Step::PlayNotify, Step::PlayNotify },
            { SUPERSEDED, OK } },
        NoticeCase { "resume_after_pause", Length::Medium, false, { Step::PlayNotify, Step::Pause, Step::ResumeNotify },
            { ABORTED, OK } },
        NoticeCase { "stop_itself_completes_at_once", Length::Long, false, { Step::PlayNotify, Step::StopNotify },
            { ABORTED, OK } },
        NoticeCase { "play_at_the_end_completes_at_once", Length::Short, false,
            { Step::SeekEndNotify, Step::PlayNotify }, { OK, OK } },
        NoticeCase { "no_notice_without_asking", Length::Short, false, { Step::SeekEnd, Step::Stop }, {} },
        NoticeCase { "sequencer_successful_at_the_end", Length::Short, true, { Step::PlayNotify }, { OK } },
        NoticeCase { "sequencer_aborted_by_stop", Length::Long, true, { Step::PlayNotify, Step::Stop }, { ABORTED } },
        NoticeCase { "sequencer_superseded", Length::Long, true, { Step::PlayNotify, Step::PlayNotify, Step::Close },
            { SUPERSEDED, ABORTED } }),
    [](const testing::TestParamInfo<NoticeCase>& p) { return std::string(p.param.name); });

TEST(Notices, ANoticeForAWindowThatHasGoneIsDropped)
{
    TempDir dir;
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    const std::string path = dir.File("sound.wav");
    WriteSound(path, Length::Long, false);
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    WindowHandle gone = kNoWindow;
    {
        NoticeRecorder window;
        gone = window.Handle();
    }
    EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, gone), 0u);
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
    // Only messages for that window count: an earlier play in the same process can leave the media
    // layer's own end-of-play message behind, for a loop that this test does not run.
    Message message;
    while (TheMessageQueue().Peek(message))
        EXPECT_NE(message.window, gone) << "a notice was posted for a window that has gone";
}

TEST(Notices, AFileCutShortWhilePausedResumesByWhatIsLeftAndPlaysAgainFromTheStart)
{
    TempDir dir;
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    const std::string path = dir.File("sound.wav");
    WriteSound(path, Length::Long, false);
    NoticeRecorder window;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, window.Handle()), 0u);
    PlayPast(id, 0, 100);
    // Paused while the file is cut, so the cut lies ahead of what has been read, wherever the
    // play had got to (the output reads up to four seconds ahead of what is heard): as if the disk
    // went away, five seconds of the ten minutes the header promised are left (8000 mono 16-bit
    // frames a second after the 44-byte header). The resume sees the file changed and reads it
    // again: the sound is what is left, and it plays to its end.
    ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
    ASSERT_LT(Status(id, MCI_STATUS_POSITION), 1000u);
    ASSERT_EQ(::truncate(path.c_str(), 44 + 5 * 8000 * 2), 0);
    ASSERT_EQ(Send(id, MCI_RESUME, MCI_NOTIFY, window.Handle()), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 5000u);
    ASSERT_TRUE(window.PumpUntil(2));
    EXPECT_EQ(window.Notices()[0].wParam, MCI_NOTIFY_ABORTED); // the pause
    EXPECT_EQ(window.Notices()[1].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 5000u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 5000u);
    // From the start, what is there plays to its end.
    ASSERT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, window.Handle()), 0u);
    ASSERT_TRUE(window.PumpUntil(3));
    window.PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(window.Notices().size(), 3u);
    EXPECT_EQ(window.Notices()[2].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 5000u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 5000u);
    EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
}

// A play that ends by itself holds its output until the GUI side hears of the end: the layer's
// own receiver lets the output go there, before the play's notice is handled. Status queries in
// between change nothing, however often they come.
TEST(EndOfPlay, TheOutputGoesWhenTheEndIsHeardNeverWhenTheStatusIsRead)
{
    for (const bool midi : { false, true }) {
        SCOPED_TRACE(midi ? "sequencer" : "wave device");
        TempDir dir;
        SoundServer server;
        ASSERT_TRUE(server.Ready());
        const std::string path = dir.File(midi ? "sound.mid" : "sound.wav");
        WriteSound(path, Length::Short, midi);
        NoticeRecorder window;
        MCIDEVICEID id = 0;
        ASSERT_EQ(OpenFile(path, id), 0u);
        ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, window.Handle()), 0u);
        ASSERT_TRUE(WaitFor([&] { return Status(id, MCI_STATUS_MODE) == MCI_MODE_STOP; }));
        for (int query = 0; query < 3; ++query)
            EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 1u) << "a query let the output go";
        ASSERT_TRUE(window.PumpUntil(1));
        EXPECT_EQ(window.Notices()[0].wParam, MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 0u) << "the output outlived the end notice";
        EXPECT_EQ(Send(id, MCI_CLOSE), 0u);
    }
}

} // namespace
} // namespace corvane::test
