// The position and the end against the sound the sink plays, with the player alone on a real
// PulseAudio sink: no other stream on it, so that the sink mixes as far ahead as the player's
// buffer allows (about 1.9 s), and beside a low-latency stream, which holds the sink at 5 ms. The
// null sink plays in real time: once a sound is heard, the frame heard is the time it has played
// since, less its pause. The sound starts within the sink's own period of Play (what the sink had
// mixed ahead is played first) and goes on within it of a resume; from there, at every moment the
// position is within a tick (100 ms) of the frame heard, and the end notice comes within 100 ms of
// the last frame heard, for sounds far shorter than the buffer too, as the sink's latency changes,
// when the stream is moved to another sink while it plays, and across a pause near the end. An
// hour-long sound is followed for its first two seconds and stopped: its end is an hour away.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "MediaTestSupport.h"
#include "SoundServer.h"
#include "tests/support/SparseWave.h"

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// What happens while the sound plays.
enum class During {
    Nothing,
    PauseNearTheEnd, // paused 300 ms before the end, for 300 ms
    LatencyDrops, // a low-latency stream comes onto the sink a second in
    MovedToAnotherSink, // the stream is moved to a second sink a second in, as the desktop's sound
                        // settings move it
    StoppedTwoSecondsIn, // an hour-long sound, whose end is an hour away: stopped after two seconds
};

struct HeardCase {
    const char* name;
    std::int64_t frames;
    bool beside; // a low-latency stream on the sink from the start
    During during;
};

constexpr double kTickMs = 100.0;

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// What the server's sink has mixed and not yet played, in ms; -1 when pactl does not say.
double SinkLatencyMs(const SoundServer& server)
{
    const std::string sinks = server.Pactl("list sinks");
    const std::size_t at = sinks.find("\tLatency: ");
    return at == std::string::npos ? -1.0 : std::stod(sinks.substr(at + 10)) / 1000.0;
}

// One reading of the position, and when.
struct Reading {
    Clock::time_point at;
    double position;
};

class HeardPosition : public testing::TestWithParam<HeardCase> { };

TEST_P(HeardPosition, FollowsTheSinkAndEndsWhenTheLastFrameIsHeard)
{
    const HeardCase& c = GetParam();
    SoundServer server;
    ASSERT_TRUE(server.Ready());
    if (c.beside) {
        ASSERT_TRUE(server.AddLowLatencyStream());
        // What the sink had mixed ahead before that stream came is played out first.
        ASSERT_TRUE(WaitFor([&] { return SinkLatencyMs(server) < 30; }));
    }
    TempDir dir;
    const std::string path = dir.File("tone.wav");
    if (c.during == During::StoppedTwoSecondsIn) {
        // Sixteen-bit stereo like the tone, made of holes, so that it takes no disk space.
        WriteSparseWave(path, std::uint64_t(c.frames) * 4, WaveSizes::Riff);
    } else {
        ASSERT_TRUE(WriteWave(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, SoundServer::kRate, c.frames,
            [](std::int64_t i, int) { return 0.2f * float(std::sin(0.05 * double(i))); }));
    }
    NoticeRecorder notices;
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenFile(path, id), 0u);
    const std::uint32_t length = Status(id, MCI_STATUS_LENGTH);
    const double lengthMs = 1000.0 * double(c.frames) / SoundServer::kRate;
    EXPECT_EQ(length, std::uint32_t(1000 * c.frames / SoundServer::kRate));

    std::vector<Reading> readings;
    auto read = [&] {
        const double position = Status(id, MCI_STATUS_POSITION);
        readings.push_back({ Clock::now(), position });
    };
    std::optional<Clock::time_point> ended, pausedAt, resumedAt;
    double pausedPosition = 0;
    std::size_t endings = 1; // the notices that end the play: a pause aborts the first play's
    bool joined = false;
    const auto pressed = Clock::now();
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, notices.Handle()), 0u);
    const auto deadline = pressed + std::chrono::milliseconds(length + 10000);
    while (!ended && Clock::now() < deadline) {
        read();
        if (notices.PumpUntil(endings, std::chrono::milliseconds(2)))
            ended = Clock::now();
        const double position = readings.back().position;
        if (c.during == During::PauseNearTheEnd && !pausedAt && !ended && position + 300 >= length) {
            ASSERT_EQ(Send(id, MCI_PAUSE), 0u);
            pausedAt = Clock::now();
            pausedPosition = Status(id, MCI_STATUS_POSITION);
            while (Clock::now() < *pausedAt + std::chrono::milliseconds(300)) {
                read();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Played on from where it was paused, as the window's Play does.
            ++endings;
            resumedAt = Clock::now();
            ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, notices.Handle()), 0u);
        }
        if (c.during == During::LatencyDrops && !joined && position >= 1000) {
            joined = true;
            ASSERT_TRUE(server.AddLowLatencyStream());
        }
        if (c.during == During::StoppedTwoSecondsIn && !ended && position >= 2000) {
            ASSERT_EQ(Send(id, MCI_STOP), 0u);
            ended = Clock::now();
            read(); // where it stopped, which is final
        }
        if (c.during == During::MovedToAnotherSink && !joined && position >= 1000) {
            joined = true;
            ASSERT_FALSE(
                server.Pactl("load-module module-null-sink sink_name=other format=float32le rate=44100 channels=2")
                    .empty());
            // The player is the only stream on the server.
            const std::string inputs = server.Pactl("list short sink-inputs");
            ASSERT_FALSE(inputs.empty());
            ASSERT_FALSE(
                server.Pactl("move-sink-input " + inputs.substr(0, inputs.find('\t')) + " other && echo ok").empty());
            // Where it plays now: its line's second field is the sink's index, the first of the
            // new sink's line.
            const std::string sinks = server.Pactl("list short sinks");
            const std::size_t line = sinks.rfind('\n', sinks.find("\tother\t")) + 1;
            const std::string sink = sinks.substr(line, sinks.find('\t', line) - line);
            const std::string moved = server.Pactl("list short sink-inputs");
            EXPECT_EQ(moved.substr(moved.find('\t'), sink.size() + 2), "\t" + sink + "\t")
                << "the stream is not on the new sink:\n"
                << sinks << moved;
        }
    }
    ASSERT_TRUE(ended) << "no end notice";
    const bool toTheEnd = c.during != During::StoppedTwoSecondsIn;
    if (toTheEnd) {
        EXPECT_EQ(notices.Notices().back().wParam, MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(Status(id, MCI_STATUS_POSITION), length);
    }
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    ASSERT_EQ(Send(id, MCI_CLOSE), 0u);

    // Where the sound was first heard, after the press and after the resume: the first reading
    // that has moved, less how far it has moved. A sound too short to move the position in whole
    // milliseconds is heard as it ends.
    auto heardFrom = [&](Clock::time_point after, double from) -> std::optional<Clock::time_point> {
        for (const Reading& r : readings) {
            if (r.at > after && r.position > from)
                return r.at
                    - std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double, std::milli>(r.position - from));
        }
        return std::nullopt;
    };
    const Clock::time_point started = heardFrom(pressed, 0).value_or(*ended);
    const std::optional<Clock::time_point> resumed = resumedAt ? heardFrom(*resumedAt, pausedPosition) : std::nullopt;
    EXPECT_LE(Ms(started - pressed), 2 * kTickMs) << "the sound did not start at once";
    if (resumedAt) {
        ASSERT_TRUE(resumed) << "the sound did not go on after the resume";
        EXPECT_LE(Ms(*resumed - *resumedAt), 2 * kTickMs) << "the sound did not go on at once after the resume";
    }
    auto heardMs = [&](Clock::time_point at) {
        double played = Ms(at - started);
        if (pausedAt && at >= *pausedAt)
            played = Ms(*pausedAt - started) + (resumed && at >= *resumed ? Ms(at - *resumed) : 0.0);
        return std::clamp(played, 0.0, lengthMs);
    };
    double worst = 0;
    for (const Reading& r : readings)
        worst = std::max(worst, std::abs(r.position - heardMs(r.at)));
    const double pausedMs = resumed ? Ms(*resumed - *pausedAt) : 0.0;
    const double lagMs = Ms(*ended - started) - pausedMs - lengthMs;
    std::printf("%s: started %.1f ms after Play, worst error %.1f ms, ", c.name, Ms(started - pressed), worst);
    if (toTheEnd)
        std::printf("end %.1f ms after the last frame heard\n", lagMs);
    else
        std::printf("stopped %.1f ms in\n", heardMs(*ended));
    EXPECT_LE(worst, kTickMs) << "the position strayed from the frame heard";
    if (toTheEnd) {
        EXPECT_LE(std::abs(lagMs), kTickMs) << "the end notice is not when the last frame was heard";
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, HeardPosition,
    testing::Values(HeardCase { "five_frames_alone", 5, false, During::Nothing },
        HeardCase { "35_ms_alone", SoundServer::kRate * 35 / 1000, false, During::Nothing },
        HeardCase { "1430_ms_alone", SoundServer::kRate * 1430 / 1000, false, During::Nothing },
        HeardCase { "10_s_alone", SoundServer::kRate * 10, false, During::Nothing },
        HeardCase { "1430_ms_beside_a_low_latency_stream", SoundServer::kRate * 1430 / 1000, true, During::Nothing },
        HeardCase { "1430_ms_paused_near_the_end", SoundServer::kRate * 1430 / 1000, false, During::PauseNearTheEnd },
        HeardCase { "3_s_as_the_sinks_latency_drops", SoundServer::kRate * 3, false, During::LatencyDrops },
        HeardCase { "3_s_moved_to_another_sink", SoundServer::kRate * 3, false, During::MovedToAnotherSink },
        HeardCase { "an_hour_alone", std::int64_t { SoundServer::kRate } * 3600, false, During::StoppedTwoSecondsIn }),
    [](const testing::TestParamInfo<HeardCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace corvane::test
