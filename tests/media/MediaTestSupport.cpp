/*
 * Sends media commands for the tests, cleans up captured sound and collects notices. The command
 * helpers fill a parameter block and pass it to mciSendCommandA; Status reports an error as a test
 * failure, while OpenFile and Send hand the code back to the caller. Everything that waits goes
 * through WaitFor, which polls on the calling thread, so notices are dispatched only while a test
 * is pumping.
 */
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane::test {

std::vector<float> WithoutSilentFrames(const std::vector<float>& samples, int channels)
{
    std::vector<float> kept;
    const std::size_t width = static_cast<std::size_t>(channels);
    // The step is one frame, so channels must be at least 1; an incomplete frame at the end is
    // dropped.
    for (std::size_t i = 0; i + width <= samples.size(); i += width) {
        bool silent = true;
        for (std::size_t c = 0; c < width; ++c)
            silent = silent && samples[i + c] == 0.0f;
        if (!silent)
            kept.insert(kept.end(), samples.begin() + static_cast<std::ptrdiff_t>(i),
                samples.begin() + static_cast<std::ptrdiff_t>(i + width));
    }
    return kept;
}

// With two channels, 0 0 0.5 0 0 0 becomes 0.5 0: a frame stays if any of its channels sounds.
// Without `leading`, the silence in front is kept and frame positions still count from the start.
std::vector<float> Trimmed(const std::vector<float>& samples, int channels, bool leading)
{
    const std::size_t width = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / width;
    auto silent = [&](std::size_t frame) {
        for (std::size_t c = 0; c < width; ++c)
            if (samples[frame * width + c] != 0.0f)
                return false;
        return true;
    };
    std::size_t first = 0, last = frames;
    while (leading && first < last && silent(first))
        ++first;
    // Stopping at `first` makes wholly silent input give an empty result.
    while (last > first && silent(last - 1))
        --last;
    return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first * width),
        samples.begin() + static_cast<std::ptrdiff_t>(last * width));
}

MCIERROR OpenFile(const std::string& path, MCIDEVICEID& id, WindowHandle callback)
{
    MciOpenParams params;
    params.callback = callback;
    params.elementName = path.c_str();
    const MCIERROR error = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, &params);
    // Written even when the open fails, so the returned error has to be checked before the id is
    // used.
    id = params.deviceId;
    return error;
}

std::uint32_t Status(MCIDEVICEID id, std::uint32_t item)
{
    MciStatusParams params;
    params.item = item;
    const MCIERROR error = mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, &params);
    EXPECT_EQ(error, 0u) << ErrorText(error);
    return params.value;
}

MCIERROR Send(MCIDEVICEID id, std::uint32_t command, std::uint32_t flags, WindowHandle callback)
{
    MciGenericParams params;
    params.callback = callback;
    return mciSendCommandA(id, command, flags, &params);
}

std::string ErrorText(MCIERROR error)
{
    char buffer[512];
    mciGetErrorStringA(error, buffer, sizeof buffer);
    return buffer;
}

// The condition is tested before the clock, so it runs at least once even with a zero time-out.
// The steady clock keeps changes of the system time out of the wait.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PlayPast(MCIDEVICEID id, std::uint32_t from, std::uint32_t ms)
{
    EXPECT_TRUE(WaitFor([&] { return Status(id, MCI_STATUS_POSITION) >= from + ms; })) << "no progress";
}

NoticeRecorder::NoticeRecorder()
    : handle_(TheMessageQueue().Register(this))
{
}

// The queue was given a pointer to this object, so it has to be unregistered before the object
// goes.
NoticeRecorder::~NoticeRecorder() { TheMessageQueue().Unregister(handle_); }

void NoticeRecorder::HandleMessage(const Message& message)
{
    if (message.id == MM_MCINOTIFY)
        notices_.push_back(message);
}

// The count covers all notices since construction, not only new ones. Messages for other receivers
// are dispatched too.
bool NoticeRecorder::PumpUntil(std::size_t count, std::chrono::milliseconds timeout)
{
    return WaitFor(
        [&] {
            Message message;
            while (TheMessageQueue().Peek(message))
                TheMessageQueue().Dispatch(message);
            return notices_.size() >= count;
        },
        timeout);
}

void NoticeRecorder::PumpFor(std::chrono::milliseconds span)
{
    WaitFor(
        [&] {
            Message message;
            while (TheMessageQueue().Peek(message))
                TheMessageQueue().Dispatch(message);
            // Holding the condition false makes WaitFor run for the whole span; its time-out
            // result is expected and ignored.
            return false;
        },
        span);
}

} // namespace corvane::test

#if defined(__SANITIZE_THREAD__)
// FluidSynth loads a SoundFont's samples in an OpenMP loop. libgomp is not built for the thread
// sanitizer, which then cannot see its barriers and reports races between its own threads.
extern "C" const char* __tsan_default_suppressions() { return "race:libgomp.so\n"; }
#endif
