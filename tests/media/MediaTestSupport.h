#pragma once

// Helpers for the media tests on top of the shared ones (temporary folders, sound files, the SDL
// disk driver as a capture sink, environment overrides): shorthands for the media commands, the
// trimming of captured silence, and a notice receiver pumped with a time-out guard.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/Mci.h"
#include "platform/media/MciErrors.h"
#include "platform/system/MessageQueue.h"
#include "tests/support/CaptureSink.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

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
