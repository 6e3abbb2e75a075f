// What comes out of the output, read back from a sound server's sink of the test's own: the samples
// must be the file's own from the right position across every transport command and in every
// encoding. SDL's disk driver stands for the fallback where no server answers.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "MediaTestSupport.h"
#include "SoundServer.h"

namespace corvane::test {
namespace {

TEST(WaveCapture, SamplesFollowTheFileAcrossTransportCommands)
{
    TempDir dir;
    const int rate = 8000;
    // At the clock's pace, which the server's clock of the stream follows; the data has no silent
    // frame, so the silence that the sink plays while the sound is held can be told apart and
    // dropped.
    ServerCapture sink(rate, 1, 1.0);
    ASSERT_TRUE(sink.Ready());
    const std::string path = dir.File("long.wav");
    ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, 3 * rate,
        [](std::int64_t i, int) { return (i % 2 ? 1.0f : -1.0f) * (0.05f + 0.9f * float(i % 997) / 997); }));
    int channels = 0;
    const std::vector<float> file = DecodeWave(path, channels);
    ASSERT_EQ(file.size(), std::size_t(3 * rate));

    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    const std::uint32_t length = Status(id, MCI_STATUS_LENGTH);
    ASSERT_EQ(length, 3000u);

    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    PlayPast(id, 0, 300);
    ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    const std::uint32_t paused = Status(id, MCI_STATUS_POSITION);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused) << "the position moved while paused";

    ASSERT_EQ(Send(id, MCI_RESUME), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    PlayPast(id, paused, 300);
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    const std::uint32_t stopped = Status(id, MCI_STATUS_POSITION);
    EXPECT_GT(stopped, paused);

    ASSERT_EQ(Send(id, MCI_PLAY), 0u); // on from where it stopped
    PlayPast(id, stopped, 300);
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    const std::uint32_t stoppedAgain = Status(id, MCI_STATUS_POSITION);
    ASSERT_LT(stoppedAgain, length) << "the sound ran to its end before the test could stop it";

    ASSERT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_START), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);

    // Heard: the file from 0 to where the second stop came, then the whole file again.
    const std::vector<float> heard = WithoutSilentFrames(sink.Read(), 1);
    ASSERT_GT(heard.size(), file.size());
    const std::size_t firstPart = heard.size() - file.size();
    EXPECT_EQ(firstPart * 1000 / rate, stoppedAgain) << "the frames heard before the seek disagree with the position";
    EXPECT_GE(firstPart, FramesAt(stoppedAgain, rate));
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + std::ptrdiff_t(firstPart), file.begin()))
        << "pause, resume, stop or play again lost or repeated frames";
    EXPECT_TRUE(std::equal(heard.begin() + std::ptrdiff_t(firstPart), heard.end(), file.begin()))
        << "the play after seeking to the start is not the file";
}

// Checks that the device holds no output and that nothing reaches the sink while it waits. At
// the sink's pace an open output, even a paused one, would write seconds of sound in the pause.
void ExpectNothingOpenAndNothingWritten(const CaptureSink& sink, MCIDEVICEID id, const char* when)
{
    EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 0u) << "an output is open " << when;
    const std::size_t before = sink.Read().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink.Read().size(), before) << "the sink got sound " << when;
    EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 0u) << "an output opened " << when;
}

// Without a sound server (SDL's output), the output is open only while the sound plays: a pause,
// a stop and the natural end each close it, and each play after them opens a fresh one that goes
// on from the frame where the sound stopped, so that the sink holds the file exactly once.
TEST(WaveCapture, OutputIsOpenOnlyWhilePlayingAndPlaysOnFromWhereItStopped)
{
    TempDir dir;
    CaptureSink sink(dir.File("out.raw"), "1");
    const std::string path = dir.File("long.wav");
    const int rate = 8000;
    // No silent frame, so that the silence around each output's life can be dropped.
    ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, rate, 10 * rate,
        [](std::int64_t i, int) { return (i % 2 ? 1.0f : -1.0f) * (0.05f + 0.9f * float(i % 991) / 991); }));
    int channels = 0;
    const std::vector<float> file = DecodeWave(path, channels);
    ASSERT_EQ(file.size(), std::size_t(10 * rate));
    NoticeRecorder recorder;

    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    ExpectNothingOpenAndNothingWritten(sink, id, "after the open");

    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 1u);
    PlayPast(id, 0, 300);
    ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    ExpectNothingOpenAndNothingWritten(sink, id, "while paused");
    const std::uint32_t paused = Status(id, MCI_STATUS_POSITION);
    const std::vector<float> heardAtPause = WithoutSilentFrames(sink.Read(), 1);
    EXPECT_EQ(heardAtPause.size() * 1000 / rate, paused) << "the sink and the position disagree at the pause";
    ASSERT_LE(heardAtPause.size(), file.size());
    EXPECT_TRUE(std::equal(heardAtPause.begin(), heardAtPause.end(), file.begin()));

    ASSERT_EQ(Send(id, MCI_RESUME), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_OUTPUT_OPEN), 1u);
    PlayPast(id, paused, 300);
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    ExpectNothingOpenAndNothingWritten(sink, id, "while stopped");
    const std::uint32_t stopped = Status(id, MCI_STATUS_POSITION);
    ASSERT_LT(stopped, Status(id, MCI_STATUS_LENGTH)) << "the sound ran to its end before the test could stop it";

    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, recorder.Handle()), 0u);
    ASSERT_TRUE(recorder.PumpUntil(1)) << "no notice at the end";
    EXPECT_EQ(recorder.Notices()[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ExpectNothingOpenAndNothingWritten(sink, id, "after the natural end");
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Status(id, MCI_STATUS_LENGTH));
    EXPECT_EQ(Status(id, MCI_STATUS_READY), 1u);

    // At the end a play completes at once and opens nothing.
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    ExpectNothingOpenAndNothingWritten(sink, id, "after a play at the end");
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);

    const std::vector<float> heard = WithoutSilentFrames(sink.Read(), 1);
    ASSERT_EQ(heard.size(), file.size()) << "a pause, a stop or a reopened output lost or repeated frames";
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), file.begin()));
}

struct FormatCase {
    const char* name;
    int format;
    int channels;
    int rate;
};

class WaveFormats : public testing::TestWithParam<FormatCase> { };

// Played to the end, sought to the start and played again: both plays are the file as libsndfile
// decodes it. GSM cannot seek, so its second play reads the file again from the start.
TEST_P(WaveFormats, PlayTwiceGivesTheDecodedFileTwice)
{
    const FormatCase& c = GetParam();
    TempDir dir;
    ServerCapture sink(c.rate, c.channels, 8.0);
    ASSERT_TRUE(sink.Ready());
    const std::string path = dir.File("sound.wav");
    ASSERT_TRUE(WriteWave(path, c.format, c.channels, c.rate, c.rate / 2,
        [](std::int64_t i, int ch) { return 0.4f * std::sin(0.03f * float(i) * float(ch + 1)) + 0.1f; }));
    int channels = 0;
    const std::vector<float> decoded = WithoutSilentFrames(DecodeWave(path, channels), c.channels);
    ASSERT_EQ(channels, c.channels);
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), Status(id, MCI_STATUS_LENGTH));
    ASSERT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_START), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_WAIT), 0u);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
    const std::vector<float> heard = WithoutSilentFrames(sink.Read(), c.channels);
    ASSERT_EQ(heard.size(), 2 * decoded.size());
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), heard.begin())) << "first play";
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), heard.begin() + std::ptrdiff_t(decoded.size())))
        << "play after seeking to the start";
}

INSTANTIATE_TEST_SUITE_P(Encodings, WaveFormats,
    testing::Values(FormatCase { "pcm16_stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100 },
        FormatCase { "gsm_not_seekable", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000 },
        FormatCase { "ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050 },
        FormatCase { "ms_adpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 11025 },
        FormatCase { "ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000 },
        FormatCase { "float_6ch", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 6, 48000 },
        FormatCase { "pcm24_odd_rate", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, 11111 }),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.name); });

// The GUI thread's commands and status queries from another thread meet only in atomics, and a
// device opened, played and closed while another plays disturbs neither. Run under the thread
// sanitizer this finds unguarded sharing.
TEST(WaveCapture, DevicesComeAndGoWhileAnotherPlaysAndIsWatched)
{
    TempDir dir;
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    const std::string longPath = dir.File("long.wav");
    const std::string shortPath = dir.File("short.wav");
    ASSERT_TRUE(WriteWave(longPath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100 * 60,
        [](std::int64_t i, int) { return 0.2f * std::sin(0.02f * float(i)); }));
    ASSERT_TRUE(WriteWave(shortPath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800,
        [](std::int64_t i, int) { return 0.2f * std::sin(0.02f * float(i)); }));
    MCIDEVICEID playing = 0;
    ASSERT_EQ(OpenFile(longPath, playing), 0u);
    ASSERT_EQ(Send(playing, MCI_PLAY), 0u);

    std::atomic<bool> closing { false };
    std::atomic<bool> done { false };
    std::atomic<int> bad { 0 };
    std::thread watcher([&] {
        std::uint32_t last = 0;
        while (!done.load()) {
            MciStatusParams params;
            params.item = MCI_STATUS_POSITION;
            const MCIERROR error = mciSendCommandA(playing, MCI_STATUS, MCI_STATUS_ITEM, &params);
            // The position only grows while the device plays. (The close stops it where the sink
            // stopped, which may be a few milliseconds short of the last reading.)
            if (error == 0 && params.value < last && !closing.load())
                bad.fetch_add(1);
            if (error == 0)
                last = params.value;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 10; ++round) {
        MCIDEVICEID other = 0;
        ASSERT_EQ(OpenFile(shortPath, other), 0u);
        EXPECT_NE(other, playing);
        EXPECT_EQ(Send(other, MCI_PLAY, round % 2 ? MCI_WAIT : 0), 0u);
        EXPECT_EQ(Send(other, MCI_CLOSE), 0u);
        EXPECT_EQ(Status(playing, MCI_STATUS_MODE), MCI_MODE_PLAY);
    }
    EXPECT_EQ(Send(playing, MCI_PAUSE), 0u);
    EXPECT_EQ(Send(playing, MCI_RESUME), 0u);
    closing.store(true);
    EXPECT_EQ(Send(playing, MCI_CLOSE), 0u);
    done.store(true);
    watcher.join();
    EXPECT_EQ(bad.load(), 0) << "the position went backwards";
}

} // namespace
} // namespace corvane::test
