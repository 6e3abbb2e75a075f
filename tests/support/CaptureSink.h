#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScopedEnv.h"

namespace corvane::test {

// Points SDL at its disk driver writing to `path`, unpaced (or paced with `delayMs` per buffer,
// or near real time with nullptr). The driver reads these at each device open, and opens its
// file afresh (emptying it) each time; since a device opens at every play, `path` is a pipe whose
// reader keeps everything that every device wrote, in order.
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

} // namespace corvane::test
