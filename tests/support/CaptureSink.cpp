#include "tests/support/CaptureSink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace corvane::test {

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

} // namespace corvane::test
