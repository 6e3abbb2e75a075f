// The output through a sound server: each case starts its own PulseAudio, plays into it and reads
// back what the sink played (through a pipe sink) and what the server says of the stream. The samples are the file's
// own across every transport command, the position is what has been heard, the stream carries the player's and the
// file's names, and a server that goes away ends the play with a failure notice and leaves the device ready to play on.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "tools/smf/SmfWriter.h"

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// A stereo tone at the sink's own rate with no silent frame, so that the silence the sink plays
// around the sound can be dropped and what is left compared with the file sample for sample.
void WriteSinkTone(const std::string& path, double seconds, int encoding = SF_FORMAT_PCM_16)
{
    ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | encoding, 2, SoundServer::kRate,
        std::int64_t(seconds * SoundServer::kRate), [](std::int64_t i, int c) {
            return (c ? -0.3f : 0.3f) * (0.1f + float(std::abs(std::sin(0.001 * double(i)))));
        }));
}

void WriteMelody(const std::string& path, int notes)
{
    smf::File f;
    f.division = 240;
    smf::Track track(true);
    track.Tempo(0, 250000).Program(0, 0, 0);
    for (int i = 0; i < notes; ++i)
        track.NoteOn(0, 0, 60 + i % 12, 100).NoteOn(240, 0, 60 + i % 12, 0);
    track.End(0);
    f.tracks = { track };
    ASSERT_TRUE(WriteBytes(path, f.Smf()));
}

std::uint32_t FramesToMs(std::size_t samples)
{
    return std::uint32_t(samples / SoundServer::kChannels * 1000 / SoundServer::kRate);
}

// The stream is the desktop mixer's entry for the player and the file, with a buffer far larger
// than a game's, held (corked) while paused, and gone once the play is stopped.
TEST(ServerOutput, StreamCarriesTheNamesAndALargeBuffer)
{
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    TempDir dir;
    const std::string path = dir.File("Morning tone.wav");
    WriteSinkTone(path, 5.0);
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    ASSERT_TRUE(WaitFor([&] { return !server.Pactl("list short sink-inputs").empty(); }));
    const std::string inputs = server.Pactl("list sink-inputs");
    for (const char* property :
        { "application.name = \"Corvane Media Player\"", "application.icon_name = \"org.corvane.MediaPlayer\"",
            "media.role = \"music\"", "media.name = \"Morning tone.wav\"" })
        EXPECT_NE(inputs.find(property), std::string::npos) << "no " << property << " in\n" << inputs;
    // "Buffer Latency: N usec": what the server holds of the stream.
    const std::size_t at = inputs.find("Buffer Latency: ");
    ASSERT_NE(at, std::string::npos) << inputs;
    EXPECT_GE(std::stoull(inputs.substr(at + 16)), 250'000u) << "a small buffer wakes the player many times a second";

    ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
    EXPECT_TRUE(WaitFor([&] { return server.Pactl("list sink-inputs").find("Corked: yes") != std::string::npos; }))
        << "the paused stream is not corked";
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    EXPECT_TRUE(WaitFor([&] { return server.Pactl("list short sink-inputs").empty(); }))
        << "the stopped device still has a stream";
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
}

// The stream carries a file of 16 bits or fewer as 16-bit samples, as the file holds them, and
// any other as floats, so that the server converts nothing for a 16-bit file on a 16-bit sink
// and loses nothing of a 24-bit one.
TEST(ServerOutput, StreamCarriesTheFilesOwnPrecision)
{
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    TempDir dir;
    const struct {
        int encoding;
        const char* sampleFormat;
    } cases[] = {
        { SF_FORMAT_PCM_U8, "s16le" },
        { SF_FORMAT_PCM_16, "s16le" },
        { SF_FORMAT_ULAW, "s16le" },
        { SF_FORMAT_PCM_24, "float32le" },
        { SF_FORMAT_FLOAT, "float32le" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleFormat);
        const std::string path = dir.File("tone" + std::to_string(c.encoding) + ".wav");
        WriteSinkTone(path, 2.0, c.encoding);
        MCIDEVICEID id = 0;
        ASSERT_EQ(OpenFile(path, id), 0u);
        ASSERT_EQ(Send(id, MCI_PLAY), 0u);
        ASSERT_TRUE(WaitFor([&] { return !server.Pactl("list short sink-inputs").empty(); }));
        const std::string inputs = server.Pactl("list sink-inputs");
        // pactl writes a stream's sample format, channels and rate as, for example, "s16le 2ch 44100Hz".
        const std::string expected = std::string(c.sampleFormat) + " 2ch 44100Hz";
        EXPECT_NE(inputs.find(expected), std::string::npos) << "no " << expected << " in\n" << inputs;
        ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
        ASSERT_TRUE(WaitFor([&] { return server.Pactl("list short sink-inputs").empty(); }));
    }
}

// Pause, resume, stop and play on, then the end: the sink plays the file exactly once, the
// position at each stop is what the sink had played (not what was handed to the server, a second
// ahead), it stands still while paused, and the end notice comes when the last frame is heard.
TEST(ServerOutput, SinkPlaysTheFileOnceAndThePositionIsWhatWasHeard)
{
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    TempDir dir;
    const std::string path = dir.File("tone.wav");
    WriteSinkTone(path, 2.5);
    int channels = 0;
    const std::vector<float> file = DecodeWave(path, channels);
    // Read at the clock's pace, so that the position can be held against the wall clock.
    PipeSink sink(server, "pipe", SoundServer::kRate, SoundServer::kChannels);
    ASSERT_TRUE(sink.Ready());
    NoticeRecorder notices;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    const std::uint32_t length = Status(id, MCI_STATUS_LENGTH);

    // The sink's count once it has stopped growing (the pipe holds a little of what it played).
    auto heardMs = [&] {
        std::size_t last = 0, now = WithoutSilentFrames(sink.Read(), channels).size();
        for (int i = 0; i < 40 && (i < 2 || now != last); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = now;
            now = WithoutSilentFrames(sink.Read(), channels).size();
        }
        return FramesToMs(now);
    };
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    PlayPast(id, 0, 400);
    ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
    const std::uint32_t paused = Status(id, MCI_STATUS_POSITION);
    EXPECT_NEAR(double(heardMs()), double(paused), 40.0) << "the position at the pause is not what was heard";
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), paused) << "the position moved while paused";

    ASSERT_EQ(Send(id, MCI_RESUME), 0u);
    PlayPast(id, paused, 300);
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    const std::uint32_t stopped = Status(id, MCI_STATUS_POSITION);
    EXPECT_NEAR(double(heardMs()), double(stopped), 40.0) << "the position at the stop is not what was heard";
    ASSERT_LT(stopped + 1000, length) << "the sound ran on too far before the test could stop it";

    const auto start = Clock::now();
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, notices.Handle()), 0u);
    std::uint32_t ahead = 0; // how far the position ran ahead of the wall clock
    ASSERT_TRUE(WaitFor([&] {
        const auto elapsed
            = std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        const std::uint32_t position = Status(id, MCI_STATUS_POSITION);
        ahead = std::max(ahead, position > stopped + elapsed ? position - stopped - elapsed : 0);
        return notices.PumpUntil(1, std::chrono::milliseconds(1));
    }));
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(notices.Notices()[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_GE(tookMs + 30, std::int64_t(length - stopped)) << "the end notice came before the sound was heard";
    EXPECT_LE(ahead, 30u) << "the position ran ahead of the sound";
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);

    const std::vector<float> heard = WithoutSilentFrames(sink.Read(), channels);
    const auto differ = std::mismatch(heard.begin(), heard.end(), file.begin(), file.end());
    EXPECT_EQ(heard.size(), file.size()) << "a pause or a stop lost or repeated frames";
    EXPECT_TRUE(differ.first == heard.end() && differ.second == file.end())
        << "the sink did not play the file's samples: they part at frame " << (differ.first - heard.begin()) / channels
        << " (the pause came at " << paused << " ms, the stop at " << stopped << " ms)";
}

// Moved by the user to another sink while it plays (as a desktop's mixer does), the stream plays
// on there from where it was, with no failure notice, the position going on, and the end notice
// once the rest of the file has been heard on the new sink.
TEST(ServerOutput, StreamMovedToAnotherSinkPlaysOnThere)
{
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    PipeSink moved(server, "moved", SoundServer::kRate, SoundServer::kChannels);
    ASSERT_TRUE(moved.Ready());
    ASSERT_FALSE(server.Pactl("set-default-sink sink && echo ok").empty()); // the play starts on the first
    TempDir dir;
    const std::string path = dir.File("tone.wav");
    WriteSinkTone(path, 3.0);
    int channels = 0;
    const std::vector<float> file = DecodeWave(path, channels);
    NoticeRecorder notices;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    const std::uint32_t length = Status(id, MCI_STATUS_LENGTH);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, notices.Handle()), 0u);
    PlayPast(id, 0, 300);
    const std::string input = server.Pactl("list short sink-inputs");
    ASSERT_FALSE(input.empty());
    ASSERT_FALSE(server.Pactl("move-sink-input " + input.substr(0, input.find('\t')) + " moved && echo ok").empty())
        << server.Log();
    const std::uint32_t atMove = Status(id, MCI_STATUS_POSITION);
    PlayPast(id, atMove, 300);
    notices.PumpFor(std::chrono::milliseconds(1));
    EXPECT_TRUE(notices.Notices().empty()) << "the move ended the play";
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    EXPECT_FALSE(WithoutSilentFrames(moved.Read(), channels).empty()) << "nothing plays on the new sink";

    ASSERT_TRUE(notices.PumpUntil(1)) << "no notice at the end";
    EXPECT_EQ(notices.Notices()[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
    const std::vector<float> heard = WithoutSilentFrames(moved.Read(), channels);
    ASSERT_LE(heard.size(), file.size());
    EXPECT_GE(FramesToMs(heard.size()), 1000u) << "the new sink did not get the rest of the file";
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), file.end() - std::ptrdiff_t(heard.size())))
        << "the new sink did not play the file on to its end";
}

enum class Loss { ServerKilled, SinkRemoved };

struct LostCase {
    const char* name;
    bool midi;
    Loss loss;
};

class LostServer : public testing::TestWithParam<LostCase> { };

// The play ends with a failure notice, the device is stopped where the sound had got to and
// ready; with the server back, Play opens a new stream and plays on from there.
TEST_P(LostServer, EndsThePlayAndPlayOpensTheOutputAgain)
{
    const LostCase& c = GetParam();
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    TempDir dir;
    const std::string path = dir.File(c.midi ? "tune.mid" : "tone.wav");
    if (c.midi)
        WriteMelody(path, 40);
    else
        WriteSinkTone(path, 10.0);
    NoticeRecorder notices;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, notices.Handle()), 0u);
    PlayPast(id, 0, 500);
    if (c.loss == Loss::ServerKilled)
        server.Kill();
    else
        ASSERT_TRUE(server.RemoveSink());
    ASSERT_TRUE(notices.PumpUntil(1)) << "no notice after the output went away";
    EXPECT_EQ(notices.Notices()[0].wParam, MCI_NOTIFY_FAILURE);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    EXPECT_EQ(Status(id, MCI_STATUS_READY), 1u);
    const std::uint32_t at = Status(id, MCI_STATUS_POSITION);
    EXPECT_GE(at, 500u);
    EXPECT_LT(at, 1500u) << "the position counts sound that was never heard";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Status(id, MCI_STATUS_POSITION), at);

    ASSERT_TRUE(server.Restart());
    ASSERT_EQ(Send(id, MCI_PLAY), 0u);
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    PlayPast(id, at, 300);
    EXPECT_FALSE(server.Pactl("list short sink-inputs").empty());
    ASSERT_EQ(Send(id, MCI_STOP), 0u);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);
}

INSTANTIATE_TEST_SUITE_P(Losses, LostServer,
    testing::Values(LostCase { "wave_server_killed", false, Loss::ServerKilled },
        LostCase { "midi_server_killed", true, Loss::ServerKilled },
        LostCase { "wave_sink_removed", false, Loss::SinkRemoved },
        LostCase { "midi_sink_removed", true, Loss::SinkRemoved }),
    [](const testing::TestParamInfo<LostCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace corvane::test
