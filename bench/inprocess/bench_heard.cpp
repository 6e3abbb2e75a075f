// The gauge against what the listener hears, through the sound server:
//   bench_heard FOLDER [SOURCE]
// writes a 10-second 44.1 kHz stereo WAV into FOLDER whose samples spell each frame's number,
// plays it through the player's own output (the sound server that PULSE_SERVER names) with the
// player's window on the headless backend, and records the sink's monitor SOURCE (default: the
// default sink's monitor) on a stream of its own. The server's timing of that recording, less the
// sink's own latency, says which recorded frame the sink plays at any moment, and that frame's
// samples say which frame of the file it is: the position heard. Silence is the keep-alive stream
// alone (paused, or before and after the play); there the position heard is the last frame played.
//
// The play is paused and resumed three times and then runs to its end; every few milliseconds
// the gauge is updated as the timer does it and compared with the position heard. At each Pause
// press the sink's frame is taken, and after it the first frame from which the sink stays silent.
// Prints one "name value" line a figure; exits 1 when something could not be measured.
#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/inprocess/PlayerHarness.h"

using namespace corvane;
using corvane::bench::PlayerHarness;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Records a source as 16-bit stereo at the sink's rate.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const char* source)
    {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0)
            return;
        Locked lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "bench_heard");
        pa_context_set_state_callback(context_, &MonitorRecorder::Signal, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        WaitWhile([this] { return pa_context_get_state(context_) < PA_CONTEXT_READY; });
        if (pa_context_get_state(context_) != PA_CONTEXT_READY)
            return;
        const pa_sample_spec format { PA_SAMPLE_S16LE, kRate, kChannels };
        stream_ = pa_stream_new(context_, "bench_heard monitor", &format, nullptr);
        pa_stream_set_state_callback(stream_, &MonitorRecorder::SignalStream, this);
        pa_stream_set_read_callback(stream_, &MonitorRecorder::OnRead, this);
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &format));
        if (pa_stream_connect_record(stream_, source, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
            return;
        WaitWhile([this] { return pa_stream_get_state(stream_) < PA_STREAM_READY; });
        ready_ = pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    ~MonitorRecorder()
    {
        if (loop_ == nullptr)
            return;
        pa_threaded_mainloop_stop(loop_);
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_free(loop_);
    }

    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool Ready() const { return ready_; }

    // The recorded frame that the sink plays now, from a fresh timing of the recording: the
    // frames the server has recorded and the source's latency, less the sink's own latency (the
    // monitor has a frame as soon as the sink mixes it). -1 when the server gives no timing.
    std::int64_t PlayingNow()
    {
        Locked lock(loop_);
        pa_operation* update = pa_stream_update_timing_info(stream_, &MonitorRecorder::SignalDone, this);
        if (update == nullptr)
            return -1;
        WaitWhile([update] { return pa_operation_get_state(update) == PA_OPERATION_RUNNING; });
        pa_operation_unref(update);
        pa_usec_t usec = 0;
        if (pa_stream_get_time(stream_, &usec) < 0)
            return -1;
        return static_cast<std::int64_t>(usec * kRate / 1'000'000);
    }

    // The recorded samples, from the first recorded frame on, the channels interleaved.
    std::vector<std::int16_t> Samples()
    {
        Locked lock(loop_);
        return samples_;
    }

    // Frames the server left out of the recording (counted as silence).
    std::size_t HoleFrames()
    {
        Locked lock(loop_);
        return holeFrames_;
    }

private:
    struct Locked {
        explicit Locked(pa_threaded_mainloop* mainLoop)
            : loop(mainLoop)
        {
            pa_threaded_mainloop_lock(loop);
        }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    template <typename Pending> void WaitWhile(Pending pending)
    {
        while (pending())
            pa_threaded_mainloop_wait(loop_);
    }

    static void Signal(pa_context*, void* self)
    {
        pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
    }
    static void SignalStream(pa_stream*, void* self)
    {
        pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
    }
    static void SignalDone(pa_stream*, int, void* self)
    {
        pa_threaded_mainloop_signal(static_cast<MonitorRecorder*>(self)->loop_, 0);
    }

    static void OnRead(pa_stream* stream, std::size_t, void* self)
    {
        auto& samples = static_cast<MonitorRecorder*>(self)->samples_;
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            const std::size_t count = bytes / sizeof(std::int16_t);
            if (data == nullptr) {
                // A hole in the recording: nothing was played.
                samples.insert(samples.end(), count, 0);
                static_cast<MonitorRecorder*>(self)->holeFrames_ += count / kChannels;
            } else {
                const auto* from = static_cast<const std::int16_t*>(data);
                samples.insert(samples.end(), from, from + count);
            }
            pa_stream_drop(stream);
        }
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<std::int16_t> samples_;
    std::size_t holeFrames_ = 0;
    bool ready_ = false;
};

// A frame's number in its samples: the left channel counts blocks of 64 frames, the right one
// the frame within its block, both in steps of 4 so that a conversion that is off by one on the
// way through the server still reads right, and neither is ever 0 (the sink's silence).
constexpr int kBlock = 64;
constexpr std::int64_t kFrames = 10 * kRate; // under 8000 blocks
std::int16_t LeftOf(std::int64_t frame) { return static_cast<std::int16_t>((frame / kBlock) * 4 - 15998); }
std::int16_t RightOf(std::int64_t frame) { return static_cast<std::int16_t>((frame % kBlock) * 4 + 1002); }
// The file's frame in the sink's samples, or -1 for silence or samples that are not the file's.
std::int64_t FrameOf(std::int16_t left, std::int16_t right)
{
    if (left == 0 && right == 0)
        return -1;
    const long block = std::lround((left + 15998) / 4.0), within = std::lround((right - 1002) / 4.0);
    if (block < 0 || within < 0 || within >= kBlock)
        return -1;
    return block * kBlock + within;
}

std::string WriteFile(const std::string& path)
{
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return sf_strerror(nullptr);
    std::vector<std::int16_t> samples(kFrames * kChannels);
    for (std::int64_t i = 0; i < kFrames; ++i) {
        samples[static_cast<std::size_t>(2 * i)] = LeftOf(i);
        samples[static_cast<std::size_t>(2 * i + 1)] = RightOf(i);
    }
    const bool written = sf_writef_short(file, samples.data(), kFrames) == kFrames;
    return sf_close(file) == 0 && written ? "" : "the file could not be written";
}

struct Sample {
    int gauge; // ms
    std::int64_t sinkFrame; // the recorded frame the sink played then
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [SOURCE]\n", argv[0]);
        return 2;
    }
    const std::string file = std::string(argv[1]) + "/heard.wav";
    if (const std::string error = WriteFile(file); !error.empty()) {
        std::fprintf(stderr, "bench_heard: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }

    MonitorRecorder recorder(argc == 3 ? argv[2] : "@DEFAULT_MONITOR@");
    if (!recorder.Ready()) {
        std::fprintf(stderr, "bench_heard: the sink's monitor cannot be recorded\n");
        return 1;
    }
    // The recording's timing comes right once the server has sent some of it.
    for (int i = 0; i < 100 && recorder.PlayingNow() < kRate / 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (recorder.PlayingNow() < kRate / 4) {
        std::fprintf(stderr, "bench_heard: the recording of the sink's monitor does not move\n");
        return 1;
    }
    PlayerHarness player;
    std::string error;
    if (!player.Open(file, error)) {
        std::fprintf(stderr, "bench_heard: %s\n", error.c_str());
        return 1;
    }
    TForm1& form = player.Form();
    const int length = form.Gauge1->MaxValue();

    std::vector<Sample> samples;
    auto sample = [&] {
        const std::int64_t frame = recorder.PlayingNow();
        player.Tick();
        if (frame >= 0)
            samples.push_back({ form.Gauge1->Progress(), frame });
    };
    auto sampleFor = [&](int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    };

    std::vector<std::int64_t> pressedAt; // the sink's frame at each Pause press
    player.Play();
    sampleFor(1500);
    const std::size_t beforePauses = samples.size();
    for (int i = 0; i < 3; ++i) {
        pressedAt.push_back(recorder.PlayingNow());
        player.Pause();
        sampleFor(400);
        player.Play();
        sampleFor(900);
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(length + 10000);
    while (form.MediaPlayer1->Mode() == TMPModes::mpPlaying && Clock::now() < deadline)
        sampleFor(20);
    sampleFor(1000); // the end, and the sink's monitor catching up
    if (form.MediaPlayer1->Mode() == TMPModes::mpPlaying) {
        std::fprintf(stderr, "bench_heard: the play did not end in time\n");
        return 1;
    }

    // The position heard at each recorded frame: the file's frame played there, plus one; where
    // the sink is silent, where the last frame played had got to.
    const std::vector<std::int16_t> recorded = recorder.Samples();
    const std::size_t frames = recorded.size() / kChannels;
    std::vector<std::int64_t> heard(frames + 1, 0);
    std::vector<std::uint8_t> sound(frames, 0);
    std::int64_t played = 0, previous = -1, jumps = 0, foreign = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t left = recorded[2 * i], right = recorded[2 * i + 1];
        const std::int64_t at = FrameOf(left, right);
        if (at < 0 && (left != 0 || right != 0))
            ++foreign;
        if (at >= 0) {
            sound[i] = 1;
            if (previous >= 0 && at != previous + 1)
                ++jumps; // frames skipped or played again
            previous = at;
            played = at + 1;
        }
        heard[i + 1] = played;
    }
    if (played < kFrames * 9 / 10 || foreign > 0) {
        std::fprintf(stderr,
            "bench_heard: the sink played up to frame %lld of the file's %lld, and %lld frames not of it\n",
            static_cast<long long>(played), static_cast<long long>(kFrames), static_cast<long long>(foreign));
        return 1;
    }
    double worst = 0, worstBeforePauses = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (s.sinkFrame >= static_cast<std::int64_t>(frames))
            continue; // not recorded yet when the recording was read
        const double heardMs = 1000.0 * static_cast<double>(heard[static_cast<std::size_t>(s.sinkFrame)]) / kRate;
        worst = std::max(worst, std::abs(s.gauge - heardMs));
        if (i < beforePauses)
            worstBeforePauses = worst;
        ++counted;
    }
    // Pause to silence: from the sink's frame at the press to the first frame from which the sink
    // plays 100 ms of silence.
    double worstSilence = -1;
    for (const std::int64_t at : pressedAt) {
        if (at < 0 || at >= static_cast<std::int64_t>(frames))
            continue;
        std::size_t quiet = static_cast<std::size_t>(at), run = 0;
        for (std::size_t i = quiet; i < frames && run < kRate / 10; ++i) {
            if (sound[i] != 0) {
                run = 0;
                quiet = i + 1;
            } else {
                ++run;
            }
        }
        worstSilence
            = std::max(worstSilence, 1000.0 * static_cast<double>(quiet - static_cast<std::size_t>(at)) / kRate);
    }
    if (counted < 100 || worstSilence < 0) {
        std::fprintf(stderr, "bench_heard: too few samples (%zu) or no pause measured\n", counted);
        return 1;
    }
    std::printf("heard_samples %zu\n", counted);
    std::printf("heard_max_error_ms %.2f\n", worst);
    std::printf("heard_max_error_before_pauses_ms %.2f\n", worstBeforePauses);
    std::printf("pause_to_silence_ms %.2f\n", worstSilence);
    std::printf("end_gauge_minus_length_ms %d\n", form.Gauge1->Progress() - length);
    // Places where the sink went on from another frame than the next one: frames skipped or
    // played again (a pause and its resume may each make one).
    std::printf("heard_jumps %lld\n", static_cast<long long>(jumps));
    std::printf("monitor_hole_frames %zu\n", recorder.HoleFrames());
    return 0;
}
