#pragma once

// Helpers for the media tests: temporary folders, WAVE files written with libsndfile, the SDL
// disk driver as a capture sink, environment overrides, and a notice receiver pumped with a
// time-out guard.

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Mci.h"
#include "platform/media/MciErrors.h"
#include "platform/system/MessageQueue.h"

namespace corvane::test {

// A folder made with mkdtemp and removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or, with nullptr, unsets) an environment variable and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// Points SDL at its disk driver writing to `path`, unpaced (or paced with `delayMs` per buffer).
// The driver reads these at each device open, and opens its file afresh (emptying it) each time;
// since a device opens at every play, `path` is a pipe whose reader keeps everything that every
// device wrote, in order.
class CaptureSink {
public:
    explicit CaptureSink(const std::string& path, const char* delayMs = "0");
    ~CaptureSink();
    CaptureSink(const CaptureSink&) = delete;
    CaptureSink& operator=(const CaptureSink&) = delete;
    const std::string& Path() const { return path_; }
    // The floats captured so far; whole once the devices that wrote them are closed.
    std::vector<float> Read() const;

private:
    void Drain() const; // takes what the pipe holds; with mutex_ held
    void Pump();

    std::string path_;
    ScopedEnv driver_;
    ScopedEnv file_;
    ScopedEnv delay_;
    int reader_ = -1;
    mutable std::mutex mutex_;
    mutable std::vector<char> bytes_;
    std::atomic<bool> done_ { false };
    std::thread thread_;
};

// Writes `frames` frames of `channels` channels at `rate` in libsndfile `format`; sample i of
// channel c is `sample(i, c)`. False when libsndfile refuses.
bool WriteWave(const std::string& path, int format, int channels, int rate, std::int64_t frames,
    const std::function<float(std::int64_t, int)>& sample);
// All frames of a file as libsndfile decodes them to floats.
std::vector<float> DecodeWave(const std::string& path, int& channels);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Drops the frames in which every channel is exactly zero.
std::vector<float> WithoutSilentFrames(const std::vector<float>& samples, int channels);
// Drops leading and trailing frames that are all zero.
std::vector<float> Trimmed(const std::vector<float>& samples, int channels, bool leading = true);

// MCI shorthands that fail the test on an unexpected error code.
MCIERROR OpenFile(const std::string& path, MCIDEVICEID& id, WindowHandle callback = kNoWindow);
std::uint32_t Status(MCIDEVICEID id, std::uint32_t item);
MCIERROR Send(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags = 0, WindowHandle callback = kNoWindow);
std::string ErrorText(MCIERROR error);

// The frames that `ms` whole milliseconds at `rate` take at least.
inline std::uint64_t FramesAt(std::uint32_t ms, std::uint64_t rate) { return std::uint64_t { ms } * rate / 1000; }
// Lets the device play until its position is `ms` past `from`; fails the test if it gets nowhere.
void PlayPast(MCIDEVICEID id, std::uint32_t from, std::uint32_t ms);

// Polls `done` every millisecond until it holds or `timeout` passes; false on time-out.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A window stand-in registered with the GUI queue that records the MM_MCINOTIFY notices it gets.
class NoticeRecorder final : public MessageReceiver {
public:
    NoticeRecorder();
    ~NoticeRecorder() override;
    WindowHandle Handle() const { return handle_; }
    void HandleMessage(const Message& message) override;
    // Pumps the queue until `count` notices have come or `timeout` passes; false on time-out.
    bool PumpUntil(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Pumps for `span` more, to see that nothing else arrives.
    void PumpFor(std::chrono::milliseconds span);
    const std::vector<Message>& Notices() const { return notices_; }

private:
    WindowHandle handle_;
    std::vector<Message> notices_;
};

} // namespace corvane::test
