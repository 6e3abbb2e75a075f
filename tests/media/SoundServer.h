#pragma once

// A sound server of the test's own: PulseAudio with a null sink (paced by the clock, 44.1 kHz
// float stereo), in a short private folder under /tmp with its own home and runtime folders,
// reached through PULSE_SERVER for as long as it lives. Nothing else on the machine is used or
// touched: no autospawn, no user configuration, no other server; only its own process is ever
// ended. On any failure to start, the server's log goes into the test's failure message. What a
// test plays is read back through a pipe sink (below).

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"

namespace corvane::test {

class SoundServer {
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // True once the server answers and its sink exists; otherwise the test has failed already.
    bool Ready() const { return ready_; }
    // Kills the server (SIGKILL, as a crash would) and waits until it is gone.
    void Kill();
    // Starts it again on the same socket, with a fresh sink; true once the sink exists.
    bool Restart();
    // Removes the sink (its module), so that the streams on it have nowhere to go.
    bool RemoveSink();
    // Starts a silent stream asking for a 5-ms latency on the default sink, as any low-latency
    // program beside the player would (the sink then runs at that latency); true once it plays.
    // It ends with the server.
    bool AddLowLatencyStream();
    // Stops the server (SIGSTOP): its socket stays and takes connections, but nothing answers
    // until Wake (SIGCONT).
    void Hang();
    void Wake();
    // Runs pactl against this server and returns its standard output; empty on failure.
    std::string Pactl(const std::string& arguments) const;
    // The server's log so far.
    std::string Log() const;
    // A path in the server's private folder.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

private:
    bool Start();

    std::string dir_;
    pid_t pid_ = -1;
    pid_t lowLatency_ = -1;
    bool ready_ = false;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A sink of the server's own that writes every frame it plays, as 32-bit floats in its format, into
// a pipe that this object reads: nothing between the stream and the test is dropped, and a stream
// in the sink's format (channels in a WAVE file's order) arrives bit for bit, since nothing is
// resampled, remixed or scaled. The sink plays only as fast as the pipe is read, which is `speed`
// times the clock (a little slower when the machine is busy: nothing is lost, the sink just waits),
// so that a test that only checks samples need not wait for them in real time. It is made the
// server's default sink, for the streams that come after it, and removed at the end.
class PipeSink {
public:
    // With `keep` false, what the sink plays is read and dropped (Read gives nothing), so that a
    // long run's memory stays flat.
    PipeSink(
        SoundServer& server, const std::string& name, int rate, int channels, double speed = 1.0, bool keep = true);
    ~PipeSink();
    PipeSink(const PipeSink&) = delete;
    PipeSink& operator=(const PipeSink&) = delete;
    // True once the sink exists and is the default; otherwise the test has failed already.
    bool Ready() const { return ready_; }
    const std::string& Name() const { return name_; }
    // From now on the sink plays `speed` times faster than the clock.
    void SetSpeed(double speed);
    // The floats the sink has played so far, silence included: everything it had taken from the
    // streams when this is called (what it still held then is waited for).
    std::vector<float> Read() const;

private:
    void Pump();

    SoundServer& server_;
    std::string name_;
    std::string module_;
    double secondBytes_;
    std::atomic<double> bytesPerSecond_;
    bool keep_;
    int reader_ = -1;
    bool ready_ = false;
    mutable std::mutex mutex_;
    std::vector<char> bytes_;
    std::atomic<std::size_t> taken_ { 0 };
    std::atomic<std::size_t> empty_ { 0 }; // times the pipe was found empty when it could be read
    std::atomic<bool> done_ { false };
    std::thread thread_;
};

// A server of the test's own whose default sink is a pipe sink in the sound's own format, so that
// what the test plays is read back exactly, at `speed` times the clock.
struct ServerCapture {
    ServerCapture(int rate, int channels, double speed)
        : sink(server, "capture", rate, channels, speed)
    {
    }
    bool Ready() const { return server.Ready() && sink.Ready(); }
    std::vector<float> Read() const { return sink.Read(); }

    SoundServer server;
    PipeSink sink;
};

} // namespace corvane::test
