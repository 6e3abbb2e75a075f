#pragma once

// A sound server of the test's own: PulseAudio with a null sink (paced by the clock, 44.1 kHz
// float stereo, so that a stream in that format reaches the sink's monitor bit for bit; it never
// takes back what it has mixed ahead, so that its monitor shows exactly what it played), in a
// short private folder under /tmp with its own home and runtime folders, reached through
// PULSE_SERVER for as long as it lives. Nothing else on the machine is used or touched: no
// autospawn, no user configuration, no other server; only its own process is ever ended. On any
// failure to start, the server's log goes into the test's failure message.

#include <sys/types.h>

#include <memory>
#include <string>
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
    // Runs pactl against this server and returns its standard output; empty on failure.
    std::string Pactl(const std::string& arguments) const;
    // The server's log so far.
    std::string Log() const;
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

private:
    bool Start();

    std::string dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// Records what the server's sink plays (its monitor) as 32-bit floats at the sink's rate and
// channels, from construction until Stop.
class SinkRecorder {
public:
    explicit SinkRecorder(const SoundServer& server, const std::string& file);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;
    // True once the recorder is connected and the monitor delivers.
    bool Ready() const { return ready_; }
    // The floats recorded so far.
    std::vector<float> Read() const;
    void Stop();

private:
    std::string file_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace corvane::test
