#include "MediaTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace corvane::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-media-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : name_(name)
{
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_)
        old_ = old;
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

CaptureSink::CaptureSink(const std::string& path, const char* delayMs)
    : path_(path)
    , driver_("SDL_AUDIODRIVER", "disk")
    , file_("SDL_DISKAUDIOFILE", path.c_str())
    , delay_("SDL_DISKAUDIODELAY", delayMs)
{
    if (::mkfifo(path_.c_str(), 0600) != 0)
        ADD_FAILURE() << "mkfifo " << path_ << " failed";
    // Opened for reading and writing, which Linux allows for a pipe without waiting: a device that
    // opens it for writing then finds a reader, and a device that closes it is no end of the pipe.
    reader_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0)
        ADD_FAILURE() << "cannot open " << path_;
    thread_ = std::thread([this] { Pump(); });
}

CaptureSink::~CaptureSink()
{
    done_.store(true);
    thread_.join();
    if (reader_ >= 0)
        ::close(reader_);
}

void CaptureSink::Drain() const
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = reader_ < 0 ? -1 : ::read(reader_, buffer, sizeof buffer);
        if (got <= 0)
            return; // EAGAIN: empty for now
        bytes_.insert(bytes_.end(), buffer, buffer + got);
    }
}

void CaptureSink::Pump()
{
    // Keeps the pipe from filling, which would hold up the device's writes; ends with the sink.
    while (!done_.load()) {
        pollfd ready { reader_, POLLIN, 0 };
        if (::poll(&ready, 1, 20) > 0) {
            std::lock_guard lock(mutex_);
            Drain();
        }
    }
}

std::vector<float> CaptureSink::Read() const
{
    std::lock_guard lock(mutex_);
    // What a closed device wrote is in the pipe by now; take the rest before counting.
    Drain();
    std::vector<float> samples(bytes_.size() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes_.data(), samples.size() * sizeof(float));
    return samples;
}

bool WriteWave(const std::string& path, int format, int channels, int rate, std::int64_t frames,
    const std::function<float(std::int64_t, int)>& sample)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> block(static_cast<std::size_t>(4096 * channels));
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t count = std::min<std::int64_t>(4096, frames - done);
        for (std::int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                block[static_cast<std::size_t>(i * channels + c)] = sample(done + i, c);
        sf_writef_float(file, block.data(), count);
        done += count;
    }
    return sf_close(file) == 0;
}

std::vector<float> DecodeWave(const std::string& path, int& channels)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    channels = info.channels;
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    samples.resize(static_cast<std::size_t>(sf_readf_float(file, samples.data(), info.frames) * info.channels));
    sf_close(file);
    return samples;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<float> WithoutSilentFrames(const std::vector<float>& samples, int channels)
{
    std::vector<float> kept;
    const std::size_t width = static_cast<std::size_t>(channels);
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

NoticeRecorder::~NoticeRecorder() { TheMessageQueue().Unregister(handle_); }

void NoticeRecorder::HandleMessage(const Message& message)
{
    if (message.id == MM_MCINOTIFY)
        notices_.push_back(message);
}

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
