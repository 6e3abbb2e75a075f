// What the gauge reads against what the output was really given, and what the player does while
// paused and stopped:
//   bench_truth FILE SINK
// plays the WAV FILE through SDL's disk driver into SINK, in real time, with the player's window
// on the headless backend. SINK grows by exactly the frames handed to the output, so comparing
// the gauge with SINK's length shows how far the reported position is from the truth. Prints one
// "name value" line a figure; exits 1 when something could not be measured.
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "bench/inprocess/PlayerHarness.h"

using namespace corvane;
using corvane::bench::PlayerHarness;
using Clock = std::chrono::steady_clock;

namespace {

long long SinkBytes(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

struct Idle {
    long long outputBytesPerSecond;
    int positionChangeMs;
    double repaintsPerSecond;
};

// Leaves the player as it is for one second of real time (what reaches the output), then runs
// ten seconds of the headless clock (what the timer ticks repaint).
Idle Watch(PlayerHarness& player, const std::string& sink)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let the last buffer land
    player.Run(200);
    const long long bytes = SinkBytes(sink);
    const int position = player.Form().MediaPlayer1->Position();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Idle idle { SinkBytes(sink) - bytes, player.Form().MediaPlayer1->Position() - position, 0 };
    player.TakeInvalidations();
    player.Run(10000);
    idle.repaintsPerSecond = static_cast<double>(player.TakeInvalidations()) / 10.0;
    return idle;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE SINK\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1], sink = argv[2];
    SF_INFO info {};
    SNDFILE* probe = sf_open(file.c_str(), SFM_READ, &info);
    if (probe == nullptr) {
        std::fprintf(stderr, "bench_truth: %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return 2;
    }
    sf_close(probe);
    // The device is opened at the file's own rate and channels, in 32-bit floats.
    const double bytesPerMs = 4.0 * info.channels * info.samplerate / 1000.0;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", sink.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY"); // paced near real time, like a sound card

    PlayerHarness player;
    std::string error;
    if (!player.Open(file, error)) {
        std::fprintf(stderr, "bench_truth: %s\n", error.c_str());
        return 1;
    }
    TForm1& form = player.Form();
    const int length = form.Gauge1->MaxValue();
    // What the output took before Play (SDL may feed a paused device silence) is not the sound.
    const long long before = SinkBytes(sink);
    player.Play();
    double worst = 0;
    long long lastBytes = before;
    std::map<long long, int> steps; // how often the output grew by so many bytes at once
    int samples = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(length + 10000);
    while (form.MediaPlayer1->Mode() == TMPModes::mpPlaying && Clock::now() < deadline) {
        player.Tick();
        const int gauge = form.Gauge1->Progress();
        const long long bytes = SinkBytes(sink);
        worst = std::max(worst, std::abs(static_cast<double>(bytes - before) / bytesPerMs - gauge));
        if (bytes > lastBytes)
            ++steps[bytes - lastBytes];
        lastBytes = bytes;
        ++samples;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player.Run(300); // the completion notice and a last tick
    if (form.MediaPlayer1->Mode() == TMPModes::mpPlaying || samples == 0) {
        std::fprintf(stderr, "bench_truth: the play did not end in time\n");
        return 1;
    }
    std::printf("position_samples %d\n", samples);
    std::printf("position_max_error_ms %.2f\n", worst);
    // The output takes one buffer at a time, so its usual step is the buffer's size.
    const auto usual = std::max_element(
        steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const long long step = usual == steps.end() ? 0 : usual->first;
    std::printf("output_buffer_ms %.2f\n", static_cast<double>(step) / bytesPerMs);
    std::printf("output_buffer_frames %lld\n", step / (4LL * info.channels));
    std::printf("end_gauge_minus_length_ms %d\n", form.Gauge1->Progress() - length);
    std::printf("end_percent %d\n", form.Gauge1->PercentDone());
    // Frames of the file that never reached the output; the output may hold more (the last
    // buffer is padded, and a stopped device may be fed silence), never fewer.
    const long long delivered = (SinkBytes(sink) - before) / (4LL * info.channels);
    std::printf("end_frames_missing %lld\n", std::max(0LL, static_cast<long long>(info.frames) - delivered));

    player.Play(); // from the start again: the device rewinds at the end
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    player.Pause();
    const Idle paused = Watch(player, sink);
    std::printf("paused_output_bytes_per_s %lld\n", paused.outputBytesPerSecond);
    std::printf("paused_position_change_ms %d\n", paused.positionChangeMs);
    std::printf("paused_repaints_per_s %.2f\n", paused.repaintsPerSecond);
    player.Stop();
    const Idle stopped = Watch(player, sink);
    std::printf("stopped_output_bytes_per_s %lld\n", stopped.outputBytesPerSecond);
    std::printf("stopped_repaints_per_s %.2f\n", stopped.repaintsPerSecond);
    return 0;
}
